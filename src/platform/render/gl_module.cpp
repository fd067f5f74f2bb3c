// The entry points of the render module (render_module.h): windows and offscreen
// surfaces with the GL renderer drawing into them, and the model-file reader. Built into
// kerbside-render.so, and into the tests that link the module's objects; either way it
// installs itself as it loads.

#include "render/egl_offscreen_surface.h"
#include "render/gltf_model.h"
#include "render/opengl_render_backend.h"
#include "render/render_module.h"
#include "render/sdl_window_surface.h"

namespace kb {

namespace {

// The surface (and its context) is declared first, so it goes after the backend that
// draws into it.
template <class Surface, class Base>
class SurfaceRenderer : public Base {
public:
    SurfaceRenderer(std::unique_ptr<Surface> surface, UiSystem& ui)
        : surface_(std::move(surface)), gl_(*surface_, &ui) {}
    void drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) override {
        gl_.drawFrame(scene, persistent);
    }
    bool screenshot(const std::filesystem::path& file, std::string& error) override {
        return gl_.screenshot(file, error);
    }
    bool canDraw() const override { return gl_.canDraw(); }
    void setFinishEachFrame(bool finish) override { gl_.finishEachFrame = finish; }
    GlFrameFigures lastFrame() const override {
        return {gl_.lastFrame().cpuMilliseconds, gl_.lastFrame().drawCalls};
    }

protected:
    std::unique_ptr<Surface> surface_;
    OpenGlRenderBackend gl_;
};

class Window final : public SurfaceRenderer<SdlWindowSurface, WindowRenderer> {
public:
    using SurfaceRenderer::SurfaceRenderer;
    void pollEvents(std::vector<WindowEvent>& events) override { surface_->pollEvents(events); }
    void drawableSize(int& width, int& height) const override {
        surface_->drawableSize(width, height);
    }
    bool waitsForVsync() const override { return surface_->waitsForVsync(); }
};

using Offscreen = SurfaceRenderer<EglOffscreenSurface, GlRenderer>;

std::unique_ptr<WindowRenderer> openWindow(const std::string& title, int width, int height,
                                           UiSystem& ui, std::string& error) {
    auto surface = SdlWindowSurface::create(title, width, height, error);
    if (!surface) return nullptr;
    auto window = std::make_unique<Window>(std::move(surface), ui);
    if (!window->canDraw()) {
        error = "the GL renderer could not start in the window (see the log)";
        return nullptr;
    }
    return window;
}

std::unique_ptr<GlRenderer> openOffscreen(int width, int height, UiSystem& ui, std::string& error) {
    auto surface = EglOffscreenSurface::create(width, height, error);
    if (!surface) return nullptr;
    auto renderer = std::make_unique<Offscreen>(std::move(surface), ui);
    if (!renderer->canDraw()) {
        error = "the GL renderer could not start (see the log)";
        return nullptr;
    }
    return renderer;
}

ModelLoad readModel(const std::string& path, bool withWheels) {
    return loadModelFile(path, withWheels);
}

const RenderModule kModule = [] {
    RenderModule m;
    m.displayAvailable = &SdlWindowSurface::displayAvailable;
    m.openWindow = &openWindow;
    m.openOffscreen = &openOffscreen;
    m.loadModelFile = &readModel;
    return m;
}();

const bool kInstalled = (RenderModule::install(kModule), true);

} // namespace

} // namespace kb
