/*
 * Builds an OpenGL ES 3 context that needs no window. create() opens a display, picks a config,
 * makes the context, adds a pbuffer only when the display cannot bind a context without a surface,
 * and makes the result current. The object takes each handle as soon as it exists, so an early
 * return leaves the destructor to release the context and surface made so far. The frame size is
 * only recorded for drawableSize(); no EGL surface is sized from it.
 */
#include "render/egl_offscreen_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace kb {

namespace {

// Matches whole names in a space-separated list. A plain strstr would also accept a name that
// merely begins a longer one, such as EGL_KHR_image in EGL_KHR_image_base, so both ends must be a
// space or an edge of the string. A null list counts as having no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay openDisplay(bool& surfaceless) {
    surfaceless = false;
    // Client extensions are asked for without a display because they decide how one may be opened.
    // If any step of the surfaceless route fails, the default display is tried instead.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
                surfaceless = true;
                return d;
            }
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

} // namespace

std::unique_ptr<EglOffscreenSurface> EglOffscreenSurface::create(int width, int height,
                                                                 std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen size must be positive";
        return nullptr;
    }
    bool surfaceless = false;
    EGLDisplay display = openDisplay(surfaceless);
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display (is Mesa's libegl-mesa0 installed?)";
        return nullptr;
    }
    std::unique_ptr<EglOffscreenSurface> s(new EglOffscreenSurface());
    s->display_ = display;
    s->width_ = width;
    s->height_ = height;
    const bool noSurface = surfaceless || hasExtension(eglQueryString(display, EGL_EXTENSIONS),
                                                       "EGL_KHR_surfaceless_context");

    // A surface type mask of 0 accepts configs without pbuffer support, which a context bound
    // without a surface does not need.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_SURFACE_TYPE,
                                    noSurface ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        error = "no EGL configuration offers OpenGL ES 3";
        return nullptr; // the destructor terminates the display
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                     EGL_NONE};
    s->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s->context_ == EGL_NO_CONTEXT) {
        s->context_ = nullptr;
        error = "cannot create an OpenGL ES 3 context";
        return nullptr;
    }
    if (!noSurface) {
        // The size is nominal: the pbuffer only gives eglMakeCurrent something to bind, as frames
        // are drawn in the backend's framebuffer.
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        s->surface_ = eglCreatePbufferSurface(display, config, pbufferAttribs);
        if (s->surface_ == EGL_NO_SURFACE) {
            s->surface_ = nullptr;
            error = "cannot create an EGL pbuffer";
            return nullptr;
        }
    }
    if (!s->makeCurrent()) {
        error = "cannot make the offscreen context current";
        return nullptr;
    }
    return s;
}

EglOffscreenSurface::~EglOffscreenSurface() {
    if (!display_) return;
    // Unbinding comes first because EGL puts off destroying a context or surface that is still
    // current. It leaves the calling thread with no current context, so another surface needs
    // makeCurrent() before further GL calls there.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display is shared by every context of the process: Mesa keeps it until
    // exit, and terminating it here would pull it from under another live surface.
}

bool EglOffscreenSurface::makeCurrent() {
    EGLSurface surface = surface_ ? surface_ : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

void EglOffscreenSurface::drawableSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

} // namespace kb
