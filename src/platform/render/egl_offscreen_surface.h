#pragma once
// An offscreen OpenGL ES 3 context through EGL, for `--headless --render` and the
// render tests: Mesa's surfaceless platform first (no display server needed), else the
// default display with a small pbuffer. Frames live only in the backend's framebuffer.

#include "render/gl_surface.h"

#include <memory>
#include <string>

namespace kb {

class EglOffscreenSurface : public GlSurface {
public:
    // A context for frames of width x height, or null with the reason in `error`.
    static std::unique_ptr<EglOffscreenSurface> create(int width, int height, std::string& error);
    ~EglOffscreenSurface() override;
    EglOffscreenSurface(const EglOffscreenSurface&) = delete;
    EglOffscreenSurface& operator=(const EglOffscreenSurface&) = delete;

    bool makeCurrent() override;
    void drawableSize(int& width, int& height) const override;
    bool presentsToScreen() const override { return false; }
    void present() override {}

private:
    EglOffscreenSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr; // the pbuffer, when surfaceless contexts are not offered
    int width_ = 0, height_ = 0;
};

} // namespace kb
