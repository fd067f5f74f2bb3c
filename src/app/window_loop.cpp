/*
 * Drives the game in real time from a window: each pass handles the queued window events, measures
 * the time since the last pass, runs one engine frame and, without vsync, sleeps off the rest of
 * the frame. The renderer is handed to the game, while the loop keeps a plain reference to it, so
 * the game must not change renderers while the loop is in use. Beside the loop are a per-frame
 * timing recorder, a night preview for day scenes and the switch to offscreen drawing.
 */
#include "app/window_loop.h"

#include "app/game.h"
#include "core/core.h"
#include "physics/box_collider.h"
#include "render/render_module.h"
#include "render/scene_lighting.h"
#include "ui/ui_system.h"
#include "vehicle/keyboard_driving.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace kb {

namespace {

// Real frames can stall (a dragged window, a debugger); the game never steps more than
// this at once, so physics does not jump.
constexpr float kLongestFrame = 0.1f;

} // namespace

// Times the span between its two engine hooks and takes the renderer's own drawing time out of it.
// The renderer is looked up anew in each hook because the game can be given another one during the
// run; with one that is not a GlRenderer, drawing and calls count as 0.
struct FrameFigures::Recorder : EngineSystem {
    explicit Recorder(Game& g) : game(g) { game.engine().addSystem(*this); }
    ~Recorder() override { game.engine().removeSystem(*this); }

    GlRenderer* gl() { return dynamic_cast<GlRenderer*>(&game.renderer()); }
    void frameStart() override {
        began = std::chrono::steady_clock::now();
        if (GlRenderer* g = gl()) g->setFinishEachFrame(true);
    }
    void endOfFrame() override {
        const double total =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count();
        double drawing = 0;
        int calls = 0;
        if (GlRenderer* g = gl()) {
            const GlFrameFigures f = g->lastFrame();
            drawing = f.cpuMilliseconds;
            calls = f.drawCalls;
        }
        // The two times are measured separately, so the difference is held at zero: a total of 5.0
        // ms with 5.2 ms of drawing gives 0, not -0.2.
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
    // A run without frames divides by 1, so its averages print as 0. The recorder is still alive
    // here, as members are destroyed after this body, and it leaves the engine then.
    const double n = double(std::max(r.frames, 1LL));
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame figures: %lld frames; game logic %.3f ms/frame (max %.3f); drawing "
                  "%.3f ms/frame (max %.3f); draw calls %.1f/frame (max %d)",
                  r.frames, r.logicSum / n, r.logicMax, r.drawingSum / n, r.drawingMax,
                  double(r.callsSum) / n, r.callsMax);
    // Printed once for the person who asked, and kept in the log file without echoing it.
    std::cout << line << std::endl;
    Log::record(LogLevel::Info, line);
}

void previewNightLook(Scene& scene) {
    applyNightLook(scene);
    // Gathered before any lamp is created, so the walk over the roots does not run while the scene
    // is gaining objects.
    std::vector<GameObject*> checkpoints;
    for (GameObject* root : scene.roots())
        for (BoxCollider* box : root->getComponentsInChildren<BoxCollider>())
            if (box->gameObject().tag == "checkpoint") checkpoints.push_back(&box->gameObject());
    GameObject& lamps = scene.createObject("StreetLamps");
    for (GameObject* cp : checkpoints) {
        // Safe to dereference: the object is in the list because a BoxCollider was found on it.
        const BoxCollider& box = *cp->getComponent<BoxCollider>();
        const Transform& t = cp->transform;
        // A point on the checkpoint's local x axis, 1.2 past half the box width: a box 6 wide puts
        // it at x = 4.2 before the transform is applied.
        const Vec3 foot = t.transformPoint({box.size().x * 0.5f + 1.2f, 0, 0});
        // The arm reaches back over the road.
        addStreetLamp(scene, &lamps, {foot.x, t.position().y, foot.z}, t.eulerAngles().y - 90);
    }
}

bool useOffscreenRenderer(Game& game, int width, int height, std::string& error) {
    auto renderer = RenderModule::get().openOffscreen(width, height, game.ui(), error);
    if (!renderer) return false;
    game.useRenderer(std::move(renderer));
    return true;
}

bool WindowLoop::displayAvailable(std::string& error) {
    return RenderModule::get().displayAvailable(error);
}

std::unique_ptr<WindowLoop> WindowLoop::open(Game& game, int width, int height,
                                             std::string& error) {
    auto renderer = RenderModule::get().openWindow("Kerbside", width, height, game.ui(), error);
    if (!renderer) return nullptr;
    // Taken before the move empties the pointer; the renderer itself stays where it is, now owned
    // by the game.
    WindowRenderer& window = *renderer;
    game.useRenderer(std::move(renderer));
    std::unique_ptr<WindowLoop> loop(new WindowLoop(game, window));
    // The drawable can differ from the size asked for, so the UI gets the real one before the
    // first frame.
    loop->syncScreenSize();
    return loop;
}

void WindowLoop::syncScreenSize() {
    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    // A size of zero or less is ignored, and an unchanged one does not reach the UI again.
    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
        width_ = w;
        height_ = h;
        game_.ui().setScreenSize(w, h);
    }
}

void WindowLoop::handleEvents(bool& quit) {
    // Clearing keeps the vector's capacity. A quit event does not end the pass: the events after
    // it are still handled, and the caller then stops before running another frame.
    events_.clear();
    surface_.pollEvents(events_);
    UiSystem& ui = game_.ui();
    using Type = WindowEvent::Type;
    for (const WindowEvent& e : events_) {
        switch (e.type) {
        case Type::Quit:
            quit = true;
            break;
        case Type::Resized:
            width_ = e.width;
            height_ = e.height;
            ui.setScreenSize(e.width, e.height);
            break;
        case Type::FocusLost:
            ui.cancelPointers();
            break;
        case Type::PointerDown:
            ui.pointerDown(e.pointer, e.position);
            break;
        case Type::PointerMove:
            ui.pointerMove(e.pointer, e.position);
            break;
        case Type::PointerUp:
            ui.pointerUp(e.pointer, e.position);
            break;
        case Type::KeyDown:
        case Type::KeyUp: {
            const bool down = e.type == Type::KeyDown;
            // Only presses are held back from the driving keys. Releases still go through, so a
            // key held down when a field gains focus does not stay pressed.
            if (down && ui.focusedInput()) {
                // An edited field takes the keys that edit it.
                if (e.key == keys::kBackspace) ui.deleteLastCharacter();
                if (e.key == keys::kReturn || e.key == keys::kPadEnter) ui.submitText();
                break;
            }
            KeyboardDriving::key(game_.engine(), e.key, down);
            break;
        }
        case Type::Text:
            if (ui.focusedInput()) ui.typeText(e.text);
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
        // A stall of 2 s advances the game by 0.1 s, and the rest of that time is dropped rather
        // than caught up later.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        last = now;
        // The lower bound keeps the step above zero when two clock readings coincide.
        game_.engine().runFrame(std::max(dt, 0.0001f));
        // The swap waits for vsync where there is one; elsewhere (a virtual display)
        // frames are paced to 60 a second so the loop does not spin.
        if (!surface_.waitsForVsync()) {
            // Counted from the start of the pass, so the frame's own work is part of the 16.667
            // ms: after 5 ms of work 11.667 ms are left, cut to an 11 ms sleep. A frame that
            // overran does not sleep.
            const auto due = now + std::chrono::microseconds(16667);
            const auto left = due - std::chrono::steady_clock::now();
            if (left.count() > 0)
                std::this_thread::sleep_for(
                    std::chrono::duration_cast<std::chrono::milliseconds>(left));
        }
    }
    Log::info("window closed");
    // Reached both by closing the window and by the stop flag, so either way the store is
    // committed.
    return game_.commit() ? 0 : 1;
}

} // namespace kb
