// The OpenGL ES 3 backend's owner (opengl_render_backend.h): it makes the GL objects
// (programs, textures, the frame's multisampled framebuffer and its single-sample
// resolve, the sun's shadow map, the instance buffer), uploads meshes and sprites on
// first use, and runs a frame: collect the scene's cameras, renderers and lights, then
// the 3D pass per camera (gl_scene_pass.cpp, with gl_shadow_pass.cpp and
// gl_sky_pass.cpp), the UI pass (gl_ui_pass.cpp), the resolve and the copy to the
// screen. Screenshots: gl_screenshot.cpp.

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
#include <array>
#include <chrono>
#include <cstddef>
#include <iterator>

namespace kb {

// Builds the fixed GL objects in dependency order: programs, textures, vertex arrays, shadow map,
// then the frame target. A failed context or program build returns early, before `ready_` is set
// at the end, and `drawFrame` returns at once while it is false.
OpenGlRenderBackend::OpenGlRenderBackend(GlSurface& surface, UiSystem* ui)
    : surface_(surface), ui_(ui) {
    if (!surface_.makeCurrent()) {
        Log::error("GL renderer: cannot make the context current; nothing will be drawn");
        return;
    }
    if (!buildPrograms()) return;
    // One opaque white texel: `textureFor` gives it out for an empty or unknown sprite name, so
    // those draw in their plain colour without a special case.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = gl::makeTexture(1, 1, GL_RGBA, white, true);
    const int blobSize = 64;
    blobTexture_ =
        gl::makeTexture(blobSize, blobSize, GL_RGBA, gl::shadowBlobPixels(blobSize).data(), false);
    const int cloudSize = 128;
    cloudTexture_ =
        gl::makeTexture(cloudSize, cloudSize, GL_RED, gl::cloudPixels(cloudSize).data(), true);

    if (font_.load(GlyphAtlas::bundledFontPath()))
        fontTexture_ = gl::makeTexture(GlyphAtlas::kAtlasWidth, GlyphAtlas::kAtlasHeight, GL_RED,
                                       font_.pixels().data(), false);
    else
        Log::warning("GL renderer: no font, texts are not drawn");

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // One UI vertex is 8 floats, 32 bytes: two floats at byte 0, two at byte 8 and four at byte
    // 16. Code that fills `uiVbo_` has to keep this layout.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    // Unbound so that later attribute calls cannot change the UI's vertex array by accident.
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_); // the sky's triangle is made from gl_VertexID

    // The sun's shadow map: depth compared in the lookup, filtered between texels.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits span the map's 240 m of depth in 4 mm steps, and are cheaper to fill.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes where the reference depth is at most the stored one, so a surface at exactly
    // the stored depth counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // This framebuffer has depth only, so colour writes and reads are both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Losing the shadow map is not fatal: the framebuffer id goes back to 0 and set-up carries on.
    // The texture stays and the destructor frees it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("GL renderer: no shadow map here; the sun casts no shadows");
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        shadowFramebuffer_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Starts at 1 so that a query that writes nothing still gives a usable count. The clamp then
    // turns 16 into 4, leaves 2 as it is and raises 0 to 1. It must come before `resizeTarget`,
    // which allocates with `samples_`.
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::clamp(int(maxSamples), 1, 4);

    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    // The surface may report a zero size at start, and a renderbuffer with no area cannot make a
    // complete framebuffer, so each side is at least 1.
    resizeTarget(std::max(w, 1), std::max(h, 1));
    ready_ = framebuffer_ != 0;
    if (ready_)
        Log::info(std::string("GL renderer: ") +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// Frees whatever was made, including after a constructor that stopped early: each id is tested, 0
// meaning never made. GL deletes act on the current context, so it has to be made current first.
OpenGlRenderBackend::~OpenGlRenderBackend() {
    if (!surface_.makeCurrent()) return; // the context is gone, and its objects with it
    for (auto& [name, m] : gpuMeshes_) {
        if (!m.vao) continue; // a missing mesh
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // Several missing sprites can share the white texture in this map, so it is passed over here
    // and deleted once below.
    for (auto& [name, t] : textures_)
        if (t != whiteTexture_) glDeleteTextures(1, &t);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (blobTexture_) glDeleteTextures(1, &blobTexture_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (resolveBuffer_) glDeleteRenderbuffers(1, &resolveBuffer_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    for (unsigned p : meshPrograms_)
        if (p) glDeleteProgram(p);
    for (unsigned p : skyPrograms_)
        if (p) glDeleteProgram(p);
    if (cloudTexture_) glDeleteTextures(1, &cloudTexture_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
}

// Links the programs and looks up their uniform locations by position in the name tables. On
// failure it returns false and leaves the programs already linked in their members, for the
// destructor to delete.
bool OpenGlRenderBackend::buildPrograms() {
    // The uniform sets are filled by index from the name tables, so a set and its table must have
    // the same length. Adding a uniform to only one of them stops the build here.
    static_assert(sizeof(meshUniformSets_[0]) / sizeof(int) == gl::kMeshUniformCount);
    static_assert(std::size(decltype(uiUniforms_){}) == gl::kUiUniformCount);
    static_assert(sizeof(skyUniformSets_[0]) / sizeof(int) == gl::kSkyUniformCount);
    // Both programs come in two variants: slot 0 is built with false and slot 1 with true, and the
    // uniform sets use the same slot numbers.
    for (int v = 0; v < 2; ++v) {
        meshPrograms_[v] = gl::meshProgram(v == 1);
        skyPrograms_[v] = gl::skyProgram(v == 1);
        if (!meshPrograms_[v] || !skyPrograms_[v]) return false;
        // A name the linked program does not use gives location -1, which GL ignores when a value
        // is set.
        for (int i = 0; i < gl::kMeshUniformCount; ++i)
            meshUniformSets_[v][i] =
                glGetUniformLocation(meshPrograms_[v], gl::kMeshUniformNames[i]);
        for (int i = 0; i < gl::kSkyUniformCount; ++i)
            skyUniformSets_[v][i] = glGetUniformLocation(skyPrograms_[v], gl::kSkyUniformNames[i]);
    }
    uiProgram_ = gl::uiProgram();
    depthProgram_ = gl::depthProgram();
    if (!uiProgram_ || !depthProgram_) return false;
    depthViewProjection_ = glGetUniformLocation(depthProgram_, "uViewProjection");
    for (int i = 0; i < gl::kUiUniformCount; ++i)
        uiUniforms_[i] = glGetUniformLocation(uiProgram_, gl::kUiUniformNames[i]);
    return true;
}

// Gives the multisampled target and its single-sample resolve new storage of the given size. The
// object ids are made once and kept over later resizes. On failure `framebuffer_` is 0, which
// callers test.
void OpenGlRenderBackend::resizeTarget(int width, int height) {
    // The `framebuffer_` test matters after a failure: the same size is then tried again rather
    // than taken as done.
    if (width == width_ && height == height_ && framebuffer_) return;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
        glGenFramebuffers(1, &resolveFramebuffer_);
        glGenRenderbuffers(1, &resolveBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    // Colour and depth need the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveBuffer_);
    // The same RGBA8 format as the multisampled colour buffer, because GLES 3 resolves only
    // between matching formats.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              resolveBuffer_);
    const bool resolveComplete =
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (!resolveComplete || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("GL renderer: the frame buffer is incomplete at " + std::to_string(width) +
                   " x " + std::to_string(height) + " with " + std::to_string(samples_) +
                   " samples");
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
        return;
    }
    // The size is recorded only once the target is complete, so `width_` and `height_` describe
    // storage that was really made.
    width_ = width;
    height_ = height;
    // New storage has undefined content, so there is no drawn frame until `drawFrame` finishes
    // one.
    drawnOnce_ = false;
}

// Averages the samples into the single-sample buffer. GLES 3 wants equal source and destination
// rectangles for this, so no scaling can happen here. It leaves the read and draw framebuffer
// bindings changed.
void OpenGlRenderBackend::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// Walks the object tree depth first and sorts behaviours into the frame's lists. An inactive
// object drops its whole subtree, while a disabled behaviour drops only itself. The first enabled
// `SceneLighting` met wins and later ones are ignored. The lists hold plain pointers, so
// `drawFrame` refills them each frame.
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

namespace {

// Whether every edge of the mesh's triangles is met by another triangle running it the
// other way (positions compared to a tenth of a millimetre, since faces keep their own
// vertices for their own normals): a closed, consistently wound surface, whose back faces
// can be culled.
bool isClosed(const MeshData& mesh) {
    // No triangles, or a count that is not a multiple of 3, is reported as open, which only means
    // its back faces are not culled. It also keeps the loop below from reading past the last
    // index.
    if (mesh.indices.empty() || mesh.indices.size() % 3) return false;
    using Point = std::array<long, 3>;
    // Rounds to whole steps of 0.0001, so 0.5 becomes 5000 and two corners that differ by float
    // noise usually compare equal.
    auto point = [&](std::uint16_t i) {
        const Vec3& p = mesh.vertices[i].position;
        return Point{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    // Each directed edge goes in one list as it runs and in the other turned round.
    std::vector<std::pair<Point, Point>> edges, reversed;
    edges.reserve(mesh.indices.size());
    reversed.reserve(mesh.indices.size());
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // With k at 0, 1 and 2 the edges run from corner 0 to 1, 1 to 2 and 2 back to 0.
            const Point a = point(mesh.indices[t + std::size_t(k)]);
            const Point b = point(mesh.indices[t + std::size_t((k + 1) % 3)]);
            if (a == b) continue; // a degenerate corner
            edges.emplace_back(a, b);
            reversed.emplace_back(b, a);
        }
    // Sorted, the lists are equal only if each edge occurs as often one way as the other. In a
    // box, neighbouring faces run their shared edge in opposite directions, so they match. A flat
    // square's four border edges have no partner, so it is open.
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    return edges == reversed;
}

} // namespace

// Returns the uploaded mesh, uploading it on first use, or null for a name the library lacks.
// Entries are cached by name, so replacing a mesh in the library after its upload does not change
// what is drawn.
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
    // The index buffer binding is stored in the vertex array, so this must happen while `g.vao` is
    // bound.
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
    // The instance attributes read the instance buffer; each batch points them at its
    // own instances (GLES 3.0 has no base instance).
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 0; a < gl::kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(GLuint(gl::kInstanceFirstAttribute + a));
        // Divisor 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(GLuint(gl::kInstanceFirstAttribute + a), 1);
    }
    glBindVertexArray(0);
    // Bounds of the vertices, starting from the first one rather than the origin, which may lie
    // outside the mesh. A mesh with no vertices gets a zero-sized box.
    Vec3 lo = data->vertices.empty() ? Vec3{} : data->vertices.front().position, hi = lo;
    for (const MeshVertex& v : data->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    // A mesh flat along an axis casts no sun shadow: the ground plane measures 10 x 0 x 10, so its
    // thinnest side is 0.
    const float thinnest = std::min({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    g.castsShadow = thinnest > 1e-4f;
    g.closed = isClosed(*data);
    g.indexCount = int(data->indices.size());
    g.subMeshes = data->subMeshes;
    // Gives the drawing code at least one run to loop over: a mesh of 36 indices with no
    // sub-meshes becomes the run 0 to 35.
    if (g.subMeshes.empty()) g.subMeshes.push_back({0, g.indexCount});
    // Steps past empty leading sub-meshes, so index counts of 0, 36 and 12 move it from 0 to 1. It
    // stops at the last sub-mesh even if that one is empty, so the index stays in range.
    while (g.shadowSub + 1 < int(g.subMeshes.size()) &&
           g.subMeshes[std::size_t(g.shadowSub)].indexCount == 0)
        ++g.shadowSub;
    g.groundShadow = data->groundShadow;
    return &gpuMeshes_.emplace(name, std::move(g)).first->second;
}

// Returns a usable texture for any name, uploading a sprite on first use. Callers must not delete
// the result, since it may be the shared white texture.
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

// Draws one frame in a fixed order: collect, cameras by rising depth, UI, resolve, then the copy
// to the screen.
void OpenGlRenderBackend::drawFrame(const Scene& scene,
                                    const std::vector<GameObject*>& persistent) {
    if (!ready_ || !surface_.makeCurrent()) return;
    const auto began = std::chrono::steady_clock::now();
    stats_ = {};
    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    // A surface with no area, such as a minimised window, keeps the last target and its size.
    if (w > 0 && h > 0) resizeTarget(w, h);
    if (!framebuffer_) return;

    cameras_.clear();
    renderers_.clear();
    pointLights_.clear();
    sceneLighting_ = nullptr;
    // The scene's roots go before the persistent ones, so the scene's own lighting wins, and at
    // equal depth its cameras draw first.
    for (const GameObject* root : scene.roots())
        collect(*root);
    for (const GameObject* root : persistent)
        collect(*root);
    // By depth, equal depths in tree order: an insertion sort, since std::stable_sort
    // takes a buffer from the heap each time and there are only a few cameras.
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE); // on for closed meshes only, per batch
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 1 x 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no camera to draw, the target is cleared here, so the UI does not land on the previous
    // frame.
    if (cameras_.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const LightingSettings& lighting = sceneLighting_ ? sceneLighting_->settings : defaultLighting;
    for (std::size_t i = 0; i < cameras_.size(); ++i)
        drawCamera(*cameras_[i], i == 0, lighting);
    // Drawn into the multisampled target after the last camera and before the resolve, so the UI
    // lies on top and appears in the resolved image too.
    if (ui_) drawUi();
    resolve();

    // The resolved image stays in its own framebuffer after this copy, whether or not the surface
    // shows anything on a screen.
    if (surface_.presentsToScreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        surface_.present();
    }
    // Waits for the GPU before the clock is read, so with this set the time below includes the
    // GPU's work and not only the issuing of commands.
    if (finishEachFrame) glFinish();
    drawnOnce_ = true;
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

} // namespace kb
