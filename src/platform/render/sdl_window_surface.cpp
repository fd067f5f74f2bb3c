// The game's window (sdl_window_surface.h): opening it with its GL context, presenting
// frames, and pumping SDL's events into WindowEvents (translated by sdl_events.cpp).

#include "render/sdl_window_surface.h"

#include "render/sdl_events.h"

#include <SDL.h>

#include <algorithm>

namespace kb {

namespace {

SDL_Window* sdlWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

} // namespace

bool SdlWindowSurface::displayAvailable(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to its invisible drivers where no display server answers; a window
    // there shows nobody anything, unless SDL_VIDEODRIVER asked for one on purpose.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = (driver == "offscreen" || driver == "dummy") && !(chosen && *chosen);
    const bool ok = !invisible && SDL_GetNumVideoDisplays() > 0;
    if (!ok)
        error = invisible ? "no display server answered (is DISPLAY or WAYLAND_DISPLAY set?)"
                          : "no screen found";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::unique_ptr<SdlWindowSurface> SdlWindowSurface::create(const std::string& title, int width,
                                                           int height, std::string& error) {
    // Touch arrives as touch only: SDL's mouse copies of it would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindowSurface> s(new SdlWindowSurface());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the backend draws into its own framebuffer
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    s->window_ = window;
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    s->context_ = SDL_GL_CreateContext(window);
    if (!s->context_) {
        error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1); // vsync where the driver offers it
    int w = 0, h = 0;
    s->drawableSize(w, h);
    if (w > 0 && h > 0) {
        s->eventWidth_ = w;
        s->eventHeight_ = h;
    }
    SDL_StartTextInput();
    return s;
}

SdlWindowSurface::~SdlWindowSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdlWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSurface::makeCurrent() {
    return SDL_GL_MakeCurrent(sdlWindow(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlWindowSurface::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(sdlWindow(window_), &width, &height);
}

void SdlWindowSurface::present() {
    SDL_GL_SwapWindow(sdlWindow(window_));
}

bool SdlWindowSurface::waitsForVsync() const {
    return SDL_GL_GetSwapInterval() != 0;
}

void SdlWindowSurface::pollEvents(std::vector<WindowEvent>& events) {
    // Mouse positions come in window units, which differ from drawable pixels on
    // high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(sdlWindow(window_), &ww, &wh);
    sdl::PointerScale scale{float(eventWidth_) / float(std::max(ww, 1)),
                            float(eventHeight_) / float(std::max(wh, 1)), eventWidth_,
                            eventHeight_};
    SDL_Event e;
    WindowEvent event;
    while (SDL_PollEvent(&e)) {
        if (!sdl::translate(e, scale, event)) continue;
        if (event.type == WindowEvent::Type::Resized) {
            int w = 0, h = 0;
            drawableSize(w, h);
            if (w <= 0 || h <= 0 || (w == eventWidth_ && h == eventHeight_)) continue;
            eventWidth_ = scale.width = event.width = w;
            eventHeight_ = scale.height = event.height = h;
        }
        events.push_back(std::move(event));
    }
}

} // namespace kb
