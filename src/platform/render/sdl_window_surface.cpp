/*
 * Opens an SDL window with an OpenGL ES context, one step at a time. The surface under
 * construction owns what exists so far, so an early return from create() lets the destructor undo
 * that much.
 */
#include "render/sdl_window_surface.h"

#include <SDL.h>

namespace kb {

std::unique_ptr<SdlWindowSurface> SdlWindowSurface::create(const std::string& title, int width,
                                                           int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Built only once the video subsystem is up, because the destructor's SDL_QuitSubSystem has to
    // balance a successful init.
    std::unique_ptr<SdlWindowSurface> s(new SdlWindowSurface());
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the backend draws into its own framebuffer
    s->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window_) {
        // The message is copied before the return destroys s, whose clean-up calls SDL again.
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    s->context_ = SDL_GL_CreateContext(s->window_);
    if (!s->context_) {
        error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1); // vsync where the driver offers it
    return s;
}

SdlWindowSurface::~SdlWindowSurface() {
    // The context goes before its window; either may be null after a failed create().
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSurface::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlWindowSurface::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindowSurface::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindowSurface::present() {
    SDL_GL_SwapWindow(window_);
}

} // namespace kb
