#pragma once
// The game's window: an SDL2 window, resizable, with an OpenGL ES 3 context and vsync.
// It owns SDL's video subsystem while it lives. Events stay with the caller (the app's
// window loop), which reads them through SDL itself.

#include "render/gl_surface.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace kb {

class SdlWindowSurface : public GlSurface {
public:
    // Opens the window, or returns null with the reason (no display, no GLES 3).
    static std::unique_ptr<SdlWindowSurface> create(const std::string& title, int width, int height,
                                                    std::string& error);
    ~SdlWindowSurface() override;
    SdlWindowSurface(const SdlWindowSurface&) = delete;
    SdlWindowSurface& operator=(const SdlWindowSurface&) = delete;

    bool makeCurrent() override;
    void drawableSize(int& width, int& height) const override;
    bool presentsToScreen() const override { return true; }
    void present() override;

    SDL_Window* window() const { return window_; }
    // The window's size in the units of mouse events (differs from the drawable size on
    // high-density screens).
    void windowSize(int& width, int& height) const;

private:
    SdlWindowSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

} // namespace kb
