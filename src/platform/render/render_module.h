#pragma once
// The drawing half of the program, kept in the program module kerbside-render.so
// (core/program_module.h): SDL windows, the OpenGL ES backend, EGL offscreen contexts,
// the model-file reader and SDL sound. A headless run that never draws, never opens a
// window and never reads a model file never loads it, nor SDL, GL, EGL or the sound
// libraries. RenderModule::get() loads it on first need; a test that links the module's
// objects itself (the kb_render_gl object library) has it installed from the start.

#include "render/gltf_model.h"
#include "render/render_backend.h"
#include "render/window_events.h"

#include <memory>
#include <string>

namespace kb {

class UiSystem;

// What a GL renderer tells of its last frame (the backend's FrameStats, in part).
struct GlFrameFigures {
    double cpuMilliseconds = 0;
    int drawCalls = 0;
};

// A GL renderer that owns the surface it draws into. The executable reaches the GL
// backend only through these calls: it holds none of the backend's code.
class GlRenderer : public RenderBackend {
public:
    // OpenGlRenderBackend::finishEachFrame.
    virtual void setFinishEachFrame(bool finish) = 0;
    virtual GlFrameFigures lastFrame() const = 0;
};

// A GL renderer drawing into the game's window, and the window's events.
class WindowRenderer : public GlRenderer, public WindowInput {
public:
    virtual void drawableSize(int& width, int& height) const = 0;
    // Whether a frame's present waits for the screen's refresh.
    virtual bool waitsForVsync() const = 0;
};

struct RenderModule {
    static constexpr const char* kFile = "kerbside-render.so";

    // Whether a window can be opened here; false with the reason.
    bool (*displayAvailable)(std::string& error) = nullptr;
    // A window of width x height with its renderer, or null with the reason. `ui` must
    // outlive the renderer.
    std::unique_ptr<WindowRenderer> (*openWindow)(const std::string& title, int width, int height,
                                                  UiSystem& ui, std::string& error) = nullptr;
    // An offscreen renderer, or null with the reason.
    std::unique_ptr<GlRenderer> (*openOffscreen)(int width, int height, UiSystem& ui,
                                                 std::string& error) = nullptr;
    // gltf_model.h's loadModelFile.
    ModelLoad (*loadModelFile)(const std::string& path, bool withWheels) = nullptr;

    // The installed module, loading it first if need be (a module that cannot be loaded
    // ends the process with the file and the reason: core/program_module.h).
    static const RenderModule& get();
    // Whether it is installed already (nothing is loaded).
    static bool installed();
    // Called by the module as it loads.
    static void install(const RenderModule& module);
};

} // namespace kb
