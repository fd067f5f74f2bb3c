#pragma once
// Where the GL backend's frames go: a window, or nothing but the backend's own
// framebuffer (offscreen runs). Each surface owns one OpenGL ES 3 context.

namespace kb {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Makes this surface's context current on the calling thread.
    virtual bool makeCurrent() = 0;
    // The size in pixels frames are drawn at.
    virtual void drawableSize(int& width, int& height) const = 0;
    // Whether present() shows frames on a screen (the backend then copies each frame
    // into the default framebuffer first).
    virtual bool presentsToScreen() const = 0;
    virtual void present() = 0;
};

} // namespace kb
