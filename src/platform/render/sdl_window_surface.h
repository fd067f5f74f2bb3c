#pragma once
// The game's window: an SDL2 window, resizable, with an OpenGL ES 3 context and vsync,
// and the source of the game's window events (pointers, keys, text, quit, resizes),
// translated into WindowEvents so no SDL type leaves the render module. It owns SDL's
// video subsystem while it lives, and has text input on.

#include "render/gl_surface.h"
#include "render/window_events.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {

class SdlWindowSurface : public GlSurface, public WindowInput {
public:
    // Whether a window can be opened here (SDL finds a video driver and a display);
    // false with the reason.
    static bool displayAvailable(std::string& error);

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

    // Pointers come in the drawable size of the last Resized event (or of the opening).
    void pollEvents(std::vector<WindowEvent>& events) override;

    // Whether present() waits for the screen's refresh (false on a virtual display,
    // where the caller paces its frames itself).
    bool waitsForVsync() const;

private:
    SdlWindowSurface() = default;
    // SDL's window and GL context, kept opaque so this header needs no SDL.
    void* window_ = nullptr;
    void* context_ = nullptr;
    int eventWidth_ = 0, eventHeight_ = 0; // the drawable size pointers are scaled to
};

} // namespace kb
