// The OpenGL ES 3 backend's owner (opengl_render_backend.h): it makes the GL objects
// (programs, textures, the frame's own framebuffer), uploads meshes and sprites on first
// use, and runs a frame: collect the scene's cameras, renderers and lights, then the 3D
// pass per camera (gl_scene_pass.cpp, with gl_shadow_pass.cpp), the UI pass
// (gl_ui_pass.cpp), and the copy to the screen. Screenshots: gl_screenshot.cpp.

#include "render/opengl_render_backend.h"

#include "core/engine.h"
#include "core/log.h"
#include "render/camera.h"
#include "render/gl_programs.h"
#include "render/gl_surface.h"
#include "render/mesh_renderer.h"
#include "render/scene_lighting.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>

namespace kb {

OpenGlRenderBackend::OpenGlRenderBackend(GlSurface& surface, UiSystem* ui)
    : surface_(surface), ui_(ui) {
    if (!surface_.makeCurrent()) {
        Log::error("GL renderer: cannot make the context current; nothing will be drawn");
        return;
    }
    if (!buildPrograms()) return;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = gl::makeTexture(1, 1, GL_RGBA, white, true);
    const int blobSize = 64;
    blobTexture_ =
        gl::makeTexture(blobSize, blobSize, GL_RGBA, gl::shadowBlobPixels(blobSize).data(), false);

    if (font_.load(GlyphAtlas::bundledFontPath()))
        fontTexture_ = gl::makeTexture(GlyphAtlas::kAtlasWidth, GlyphAtlas::kAtlasHeight, GL_RED,
                                       font_.pixels().data(), false);
    else
        Log::warning("GL renderer: no font, texts are not drawn");

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    resizeTarget(std::max(w, 1), std::max(h, 1));
    ready_ = framebuffer_ != 0;
    if (ready_)
        Log::info(std::string("GL renderer: ") +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

OpenGlRenderBackend::~OpenGlRenderBackend() {
    if (!surface_.makeCurrent()) return; // the context is gone, and its objects with it
    for (auto& [name, m] : gpuMeshes_) {
        if (!m.vao) continue; // a missing mesh
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [name, t] : textures_)
        if (t != whiteTexture_) glDeleteTextures(1, &t);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (blobTexture_) glDeleteTextures(1, &blobTexture_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

bool OpenGlRenderBackend::buildPrograms() {
    static_assert(std::size(decltype(meshUniforms_){}) == gl::kMeshUniformCount);
    static_assert(std::size(decltype(uiUniforms_){}) == gl::kUiUniformCount);
    meshProgram_ = gl::meshProgram();
    uiProgram_ = gl::uiProgram();
    if (!meshProgram_ || !uiProgram_) return false;
    for (int i = 0; i < gl::kMeshUniformCount; ++i)
        meshUniforms_[i] = glGetUniformLocation(meshProgram_, gl::kMeshUniformNames[i]);
    for (int i = 0; i < gl::kUiUniformCount; ++i)
        uiUniforms_[i] = glGetUniformLocation(uiProgram_, gl::kUiUniformNames[i]);
    return true;
}

void OpenGlRenderBackend::resizeTarget(int width, int height) {
    if (width == width_ && height == height_ && framebuffer_) return;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("GL renderer: the frame buffer is incomplete at " + std::to_string(width) +
                   " x " + std::to_string(height));
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
        return;
    }
    width_ = width;
    height_ = height;
    drawnOnce_ = false;
}

void OpenGlRenderBackend::collect(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& b : object.behaviours()) {
        if (!b->enabled()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(b.get()))
            renderers_.push_back(r);
        else if (auto* c = dynamic_cast<const Camera*>(b.get()))
            cameras_.push_back(c);
        else if (auto* p = dynamic_cast<const PointLight*>(b.get()))
            pointLights_.push_back(p);
        else if (auto* l = dynamic_cast<const SceneLighting*>(b.get()); l && !sceneLighting_)
            sceneLighting_ = l;
    }
    for (const GameObject* child : object.children())
        collect(*child);
}

const OpenGlRenderBackend::GpuMesh* OpenGlRenderBackend::meshFor(const std::string& name) {
    if (auto it = gpuMeshes_.find(name); it != gpuMeshes_.end())
        return it->second.vao ? &it->second : nullptr;
    const MeshData* data = meshes_.find(name);
    if (!data) {
        // Said once; the empty entry keeps later frames from asking again.
        Log::warning("GL renderer: no mesh named '" + name + "'");
        gpuMeshes_.emplace(name, GpuMesh{});
        return nullptr;
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data->indices.size() * sizeof(std::uint16_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    g.indexCount = int(data->indices.size());
    g.subMeshes = data->subMeshes;
    if (g.subMeshes.empty()) g.subMeshes.push_back({0, g.indexCount});
    g.groundShadow = data->groundShadow;
    return &gpuMeshes_.emplace(name, std::move(g)).first->second;
}

unsigned OpenGlRenderBackend::textureFor(const std::string& sprite) {
    if (sprite.empty()) return whiteTexture_;
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    const SpriteImage* img = sprites_.find(sprite);
    if (!img) {
        Log::warning("GL renderer: no sprite or texture named '" + sprite + "'; drawing it plain");
        textures_.emplace(sprite, whiteTexture_); // said once
        return whiteTexture_;
    }
    const unsigned t = gl::makeTexture(img->width, img->height, GL_RGBA, img->rgba.data(), true);
    textures_.emplace(sprite, t);
    return t;
}

void OpenGlRenderBackend::drawFrame(const Scene& scene,
                                    const std::vector<GameObject*>& persistent) {
    if (!ready_ || !surface_.makeCurrent()) return;
    const auto began = std::chrono::steady_clock::now();
    stats_ = {};
    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    if (w > 0 && h > 0) resizeTarget(w, h);
    if (!framebuffer_) return;

    cameras_.clear();
    renderers_.clear();
    pointLights_.clear();
    sceneLighting_ = nullptr;
    for (const GameObject* root : scene.roots())
        collect(*root);
    for (const GameObject* root : persistent)
        collect(*root);
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE); // the meshes are closed and cheap; mirrored scales stay visible
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (cameras_.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const LightingSettings& lighting = sceneLighting_ ? sceneLighting_->settings : defaultLighting;
    for (std::size_t i = 0; i < cameras_.size(); ++i)
        drawCamera(*cameras_[i], i == 0, lighting);
    if (ui_) drawUi();

    if (surface_.presentsToScreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        surface_.present();
    }
    if (finishEachFrame) glFinish();
    drawnOnce_ = true;
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

} // namespace kb
