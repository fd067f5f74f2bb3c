/*
 * Connects a game to a GL surface, in a window or offscreen, and drives it in real time. A surface
 * and its GL backend are wrapped into one renderer, which the game takes over only once it can
 * draw. The window loop then repeats three steps: drain the SDL events into the UI and the driving
 * keys, run one engine frame with a bounded time step, and pace the next frame if the swap does
 * not. The loop keeps a plain reference to the window inside that renderer, so the game must hold
 * on to the renderer while the loop runs. Frame timing is measured separately, by a system that
 * hooks into the engine's frames.
 */
#include "app/window_loop.h"

#include "app/game.h"
#include "core/core.h"
#include "physics/box_collider.h"
#include "render/egl_offscreen_surface.h"
#include "render/opengl_render_backend.h"
#include "render/scene_lighting.h"
#include "render/sdl_window_surface.h"
#include "ui/ui_system.h"
#include "vehicle/keyboard_driving.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

namespace kb {

namespace {

// A GL renderer that owns its surface: the surface (and its context) is declared
// first, so it goes after the backend that draws into it.
class SurfaceRenderer : public RenderBackend {
public:
    // The backend is built from the member, not the parameter, because the move has already
    // emptied the parameter. This relies on the surface being declared before the backend.
    SurfaceRenderer(std::unique_ptr<GlSurface> surface, UiSystem& ui)
        : surface_(std::move(surface)), gl_(*surface_, &ui) {}
    void drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) override {
        gl_.drawFrame(scene, persistent);
    }
    bool screenshot(const std::filesystem::path& file, std::string& error) override {
        return gl_.screenshot(file, error);
    }
    bool canDraw() const override { return gl_.canDraw(); }
    OpenGlRenderBackend& gl() { return gl_; }

private:
    std::unique_ptr<GlSurface> surface_;
    OpenGlRenderBackend gl_;
};

// Real frames can stall (a dragged window, a debugger); the game never steps more than
// this at once, so physics does not jump.
constexpr float kLongestFrame = 0.1f;

} // namespace

// Measures each frame between the engine's start and end calls and keeps running sums and maxima.
// It registers itself on construction and unregisters on destruction, so the game must outlive it.
struct FrameFigures::Recorder : EngineSystem {
    explicit Recorder(Game& g) : game(g) { game.engine().addSystem(*this); }
    ~Recorder() override { game.engine().removeSystem(*this); }

    // Looked up afresh on each call, so a renderer given to the game later is picked up. Any other
    // kind of renderer gives null, and its drawing counts as zero.
    OpenGlRenderBackend* gl() {
        auto* surface = dynamic_cast<SurfaceRenderer*>(&game.renderer());
        return surface ? &surface->gl() : nullptr;
    }
    void frameStart() override {
        began = std::chrono::steady_clock::now();
        if (OpenGlRenderBackend* g = gl()) g->finishEachFrame = true;
    }
    void endOfFrame() override {
        const double total =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count();
        double drawing = 0;
        int calls = 0;
        if (OpenGlRenderBackend* g = gl()) {
            drawing = g->lastFrame().cpuMilliseconds;
            calls = g->lastFrame().drawCalls;
        }
        // The backend times its drawing on its own, so the difference is kept from dropping below
        // zero. A frame of 16 ms with 4 ms of drawing counts as 12 ms of logic.
        const double logic = std::max(total - drawing, 0.0);
        ++frames;
        logicSum += logic;
        logicMax = std::max(logicMax, logic);
        drawingSum += drawing;
        drawingMax = std::max(drawingMax, drawing);
        callsSum += calls;
        callsMax = std::max(callsMax, calls);
    }

    Game& game;
    std::chrono::steady_clock::time_point began;
    long long frames = 0, callsSum = 0;
    int callsMax = 0;
    double logicSum = 0, logicMax = 0, drawingSum = 0, drawingMax = 0;
};

FrameFigures::FrameFigures(Game& game) : recorder_(std::make_unique<Recorder>(game)) {}

FrameFigures::~FrameFigures() {
    const Recorder& r = *recorder_;
    // With no frames recorded the divisor becomes 1, so the averages print as zero instead of
    // dividing by zero.
    const double n = double(std::max(r.frames, 1LL));
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame figures: %lld frames; game logic %.3f ms/frame (max %.3f); drawing "
                  "%.3f ms/frame (max %.3f); draw calls %.1f/frame (max %d)",
                  r.frames, r.logicSum / n, r.logicMax, r.drawingSum / n, r.drawingMax,
                  double(r.callsSum) / n, r.callsMax);
    std::cout << line << std::endl;
    Log::info(line);
}

void previewNightLook(Scene& scene) {
    applyNightLook(scene);
    // The checkpoints are gathered before any lamp is created, so the scene's roots are not being
    // walked while objects are added to it.
    std::vector<GameObject*> checkpoints;
    for (GameObject* root : scene.roots())
        for (BoxCollider* box : root->getComponentsInChildren<BoxCollider>())
            if (box->gameObject().tag == "checkpoint") checkpoints.push_back(&box->gameObject());
    GameObject& lamps = scene.createObject("StreetLamps");
    for (GameObject* cp : checkpoints) {
        const BoxCollider& box = *cp->getComponent<BoxCollider>();
        const Transform& t = cp->transform;
        // The foot stands 1.2 units beyond the box's side along the checkpoint's local x: a box 6
        // wide gives 3 + 1.2 = 4.2. Only x and z are used from this point; the height comes from
        // the checkpoint's own position, so a tilted checkpoint does not raise or sink its lamp.
        const Vec3 foot = t.transformPoint({box.size.x * 0.5f + 1.2f, 0, 0});
        // The arm reaches back over the road.
        addStreetLamp(scene, &lamps, {foot.x, t.position().y, foot.z}, t.eulerAngles().y - 90);
    }
}

bool useOffscreenRenderer(Game& game, int width, int height, std::string& error) {
    auto surface = EglOffscreenSurface::create(width, height, error);
    if (!surface) return false;
    auto renderer = std::make_unique<SurfaceRenderer>(std::move(surface), game.ui());
    if (!renderer->canDraw()) {
        error = "the GL renderer could not start (see the log)";
        return false;
    }
    // Handed over only after both checks have passed; on an earlier return the new renderer and
    // its surface are simply destroyed.
    game.useRenderer(std::move(renderer));
    return true;
}

bool WindowLoop::displayAvailable(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to its invisible drivers where no display server answers; a window
    // there shows nobody anything, unless SDL_VIDEODRIVER asked for one on purpose.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset or empty, landing on "dummy" means no window can be seen. With it
    // set, the same driver is accepted and only the display count decides.
    const bool invisible = (driver == "offscreen" || driver == "dummy") && !(chosen && *chosen);
    const bool ok = !invisible && SDL_GetNumVideoDisplays() > 0;
    if (!ok)
        error = invisible ? "no display server answered (is DISPLAY or WAYLAND_DISPLAY set?)"
                          : "no screen found";
    // Balances the init above. SDL counts subsystem users, so this probe does not shut down video
    // that was already in use elsewhere.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::unique_ptr<WindowLoop> WindowLoop::open(Game& game, int width, int height,
                                             std::string& error) {
    // Touch arrives as touch only: SDL's mouse copies of it would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    auto surface = SdlWindowSurface::create("Kerbside", width, height, error);
    if (!surface) return nullptr;
    // Taken before the surface is moved away. Moving the unique_ptr changes the owner but not the
    // object's address, so the reference stays good.
    SdlWindowSurface& window = *surface;
    auto renderer = std::make_unique<SurfaceRenderer>(std::move(surface), game.ui());
    if (!renderer->canDraw()) {
        error = "the GL renderer could not start in the window (see the log)";
        return nullptr;
    }
    game.useRenderer(std::move(renderer));
    std::unique_ptr<WindowLoop> loop(new WindowLoop(game, window));
    // The stored size starts at 0 x 0, so this first call passes the real size to the UI. It has
    // to come before any event, since pointer positions are scaled by the stored size.
    loop->syncScreenSize();
    SDL_StartTextInput();
    return loop;
}

void WindowLoop::syncScreenSize() {
    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    // A zero size is ignored, which keeps the last usable one for scaling pointers. An unchanged
    // size is not reported to the UI again.
    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
        width_ = w;
        height_ = h;
        game_.ui().setScreenSize(w, h);
    }
}

void WindowLoop::handleEvents(bool& quit) {
    // Mouse and touch positions come in window units, y down; the UI wants drawable
    // pixels, y up.
    int ww = 1, wh = 1;
    surface_.windowSize(ww, wh);
    // An 800 x 600 window with a 1600 x 1200 drawable gives a scale of 2 both ways, so a click at
    // (100, 50) reaches the UI at (200, 1100).
    const float sx = float(width_) / float(std::max(ww, 1));
    const float sy = float(height_) / float(std::max(wh, 1));
    auto fromWindow = [&](float x, float y) { return Vec2{x * sx, float(height_) - y * sy}; };
    auto fromTouch = [&](float x, float y) {
        // SDL gives touch positions as fractions of the window, so no window size is needed: y =
        // 0.25 on a drawable 1200 high becomes 900.
        return Vec2{x * float(width_), float(height_) * (1 - y)};
    };
    // Finger ids are large numbers; the UI tracks pointers 1..9 (0 is the mouse).
    auto fingerPointer = [](SDL_FingerID id) { return 1 + int(std::uint64_t(id) % 9); };

    UiSystem& ui = game_.ui();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreenSize();
            // The release of a held button or finger may go elsewhere once focus is lost, so open
            // presses are cancelled here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ui.cancelPointers();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                ui.pointerDown(0, fromWindow(float(e.button.x), float(e.button.y)));
            else
                ui.pointerUp(0, fromWindow(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Motion is passed on only while the left button is held; plain hovering never reaches
            // the UI.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                ui.pointerMove(0, fromWindow(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            // Down, motion and up map a finger's id the same way, so one finger keeps one pointer:
            // id 12 gives 1 + 12 % 9 = 4.
            ui.pointerDown(fingerPointer(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            ui.pointerMove(fingerPointer(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            ui.pointerUp(fingerPointer(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;
            const SDL_Keycode key = e.key.keysym.sym;
            // Only key presses are held back from driving. Releases still go through, so a driving
            // key held when a field gains focus does not stay pressed.
            if (down && ui.focusedInput()) {
                // An edited field takes the keys that edit it.
                if (key == SDLK_BACKSPACE) ui.deleteLastCharacter();
                if (key == SDLK_RETURN || key == SDLK_KP_ENTER) ui.submitText();
                break;
            }
            KeyboardDriving::key(game_.engine(), int(key), down);
            break;
        }
        case SDL_TEXTINPUT:
            if (ui.focusedInput()) ui.typeText(e.text.text);
            break;
        default:
            break;
        }
    }
}

int WindowLoop::run(const std::atomic<bool>& stop) {
    Log::info("window open at " + std::to_string(width_) + " x " + std::to_string(height_));
    auto last = std::chrono::steady_clock::now();
    bool quit = false;
    while (!quit && !stop) {
        handleEvents(quit);
        if (quit) break;
        const auto now = std::chrono::steady_clock::now();
        // After a 2 s stall the game steps 0.1 s, and the remaining time is dropped, not caught
        // up, because `last` moves on to `now`.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        last = now;
        // The lower bound keeps the step above zero even when two clock readings coincide.
        game_.engine().runFrame(std::max(dt, 0.0001f));
        // The swap waits for vsync where there is one; elsewhere (a virtual display)
        // frames are paced to 60 a second so the loop does not spin.
        if (SDL_GL_GetSwapInterval() == 0) {
            // Counted from the start of the frame, so the frame's own work is part of the
            // interval. If 5 ms were used, 11.667 ms are left, and the delay is cut to 11 whole
            // milliseconds.
            const auto due = now + std::chrono::microseconds(16667);
            const auto left = due - std::chrono::steady_clock::now();
            if (left.count() > 0)
                SDL_Delay(
                    Uint32(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        }
    }
    Log::info("window closed");
    return game_.commit() ? 0 : 1;
}

} // namespace kb
