/*
 * Draws the active scene through OpenGL ES 3 into an offscreen framebuffer, then copies it to the
 * window if the surface has one. Each frame, drawFrame walks the object trees into lists of
 * cameras, renderers and lights, draws the meshes and shadows once per camera, and lays the UI on
 * top in batches. Meshes and textures are uploaded on first use and cached by name. The methods
 * lean on GL state left by their callers, such as the bound program, blending and depth mask, so
 * their order matters. Pixels are read back from the same framebuffer, once a frame has been
 * completed.
 */
#include "render/opengl_render_backend.h"

#include "core/engine.h"
#include "core/log.h"
#include "render/camera.h"
#include "render/gl_surface.h"
#include "render/mesh_renderer.h"
#include "render/scene_lighting.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace kb {

namespace {

// Column-major 4 x 4 matrices, as GL reads them.
struct Mat4 {
    // Starts as the identity. pose and viewOf fill only the top three rows and rely on the last
    // row staying 0, 0, 0, 1.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns lie one after another, so at(0, 3), the x translation, is m[12].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // The right-hand matrix acts on a point first, so a product reads from right to
                // left.
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
};

// Rotation and translation; column c of the rotation is the rotated axis c.
Mat4 pose(Vec3 p, Quat q, Vec3 s) {
    Mat4 r;
    // Each axis is scaled before it becomes a column, so scale applies in the object's own axes,
    // ahead of rotation. With no rotation and a scale of 2 in x, a vertex at x 0.5 lands at p.x +
    // 1.
    const Vec3 axes[3] = {q.rotate({1, 0, 0}) * s.x, q.rotate({0, 1, 0}) * s.y,
                          q.rotate({0, 0, 1}) * s.z};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = p.x;
    r.at(1, 3) = p.y;
    r.at(2, 3) = p.z;
    return r;
}

// World to GL eye space for a camera that looks along its +z with +x to the right:
// the inverse of its pose, then z mirrored, since GL's eye looks down -z.
Mat4 viewOf(Vec3 p, Quat q) {
    Mat4 v;
    const Vec3 axes[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
    for (int r = 0; r < 3; ++r) {
        const float sign = r == 2 ? -1.0f : 1.0f;
        // The axes go in as rows because the inverse of a rotation is its transpose, and the
        // position is undone by a dot product with each axis. For an unrotated camera at z -10,
        // the world origin gets eye z = 0 - 10 = -10, which is in front of GL's eye.
        v.at(r, 0) = axes[r].x * sign;
        v.at(r, 1) = axes[r].y * sign;
        v.at(r, 2) = axes[r].z * sign;
        v.at(r, 3) = -dot(axes[r], p) * sign;
    }
    return v;
}

Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    Mat4 m;
    // The clamp keeps the tangent positive and finite. At 90 degrees f is 1, so the view's top
    // edge lies as far up as the point is deep.
    const float f = 1.0f / std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * kDegToRad * 0.5f);
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    // These two terms map the near plane to depth -1 and the far plane to 1 after the divide by w.
    // With near 1 and far 3 they are -2 and -3: eye z -1 gives (2 - 3) / 1 = -1, and eye z -3
    // gives (6 - 3) / 3 = 1.
    m.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    m.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    // Puts the distance in front of the eye into w, which is what makes far things smaller. The
    // identity's 1 in the corner must be cleared for that.
    m.at(3, 2) = -1;
    m.at(3, 3) = 0;
    return m;
}

// The attribute locations 0, 1 and 2 must match the pointers set up in meshFor. The normal leaves
// here without unit length, and the fragment shader normalizes it after interpolation.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform; // scale xy, offset zw
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Point lights fall off as (1 - d / range)^2 and light faces turned toward them; fog
// blends toward its colour between the start and end distances from the eye.
const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDirection; // the way the light travels, unit length
uniform vec3 uSunColor;     // already times the intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start); y 0: no fog
uniform int uLightCount;
uniform vec4 uLights[8];      // position xyz, range w
uniform vec3 uLightColors[8]; // colour times intensity
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLights[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uLights[i].w, 0.0, 1.0);
        light += uLightColors[i] * fall * fall * max(dot(n, d / max(dist, 0.001)), 0.0);
    }
    vec3 rgb = base.rgb * light + uEmission;
    if (uFog.y > 0.0) {
        float f = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// Indexes both kMeshUniformNames and meshUniforms_, so a new entry goes at the same position in
// the enum and in the name table.
enum MeshUniform {
    kModel,
    kViewProjection,
    kNormalMatrix,
    kUvTransform,
    kMeshTexture,
    kMeshColor,
    kEmission,
    kSunDirection,
    kSunColor,
    kAmbient,
    kEye,
    kFogColor,
    kFog,
    kLightCount,
    kLights,
    kLightColors,
    kMeshUniformCount
};
// An array is looked up by its first element. That location lets one glUniform4fv or glUniform3fv
// call fill the entries that follow.
const char* kMeshUniformNames[] = {
    "uModel",    "uViewProjection", "uNormalMatrix", "uUvTransform",   "uTexture", "uColor",
    "uEmission", "uSunDirection",   "uSunColor",     "uAmbient",       "uEye",     "uFogColor",
    "uFog",      "uLightCount",     "uLights[0]",    "uLightColors[0]"};
// Catches a missing or extra name, but not two names in swapped order, which would send values to
// the wrong uniforms.
static_assert(sizeof kMeshUniformNames / sizeof *kMeshUniformNames == kMeshUniformCount);

// The soft footprint under cars and people: a rounded square, opaque in the middle and
// fading out toward its edge, white so the material colour tints it.
std::vector<std::uint8_t> blobPixels(int size) {
    // Everything starts as opaque white, and the loop then replaces only the alpha byte.
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from the middle of the texel, from 0 at the centre to nearly 1 at the
            // border. With size 64, x = 0 gives 0.984 and x = 31 gives 0.016.
            const float dx = std::abs((float(x) + 0.5f) / float(size) * 2 - 1);
            const float dy = std::abs((float(y) + 0.5f) / float(size) * 2 - 1);
            // The fourth-power distance is what squares the shape off: (0.9, 0) gives 0.9, still
            // inside, while (0.9, 0.9) gives about 1.07, which is outside and clear.
            const float r = std::pow(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.25f);
            // Fully opaque up to r = 0.5, then fading to nothing at 1. At r = 0.75 the alpha is
            // 0.5 to the power 1.5, about 0.35, stored as 90.
            const float a = std::pow(std::clamp((1 - r) / 0.5f, 0.0f, 1.0f), 1.5f);
            px[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4 + 3] =
                std::uint8_t(a * 255 + 0.5f);
        }
    return px;
}

// Positions arrive in UI pixels with y up and are mapped to -1..1 over the whole viewport. On a
// screen 1280 wide, x = 320 becomes -0.5.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Radial fills run clockwise from the top over the sprite's own 0..1 square.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
uniform float uRadial;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    if (uRadial >= 0.0) {
        vec2 d = vUv - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > uRadial * 6.2831853) discard;
    }
    fragColor = t * vColor;
}
)";

// Indexes kUiUniformNames and uiUniforms_, so the order here and in the names must stay the same.
enum UiUniform { kScreen, kUiTexture, kAlphaOnly, kRadial, kUiUniformCount };
const char* kUiUniformNames[] = {"uScreen", "uTexture", "uAlphaOnly", "uRadial"};

// Returns 0 after logging the driver's message, with the failed shader already deleted, so the
// caller has nothing to release for it.
unsigned compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::error(std::string("GL renderer: a shader does not compile: ") + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment) {
    // Both stages are compiled before either is checked, so errors in both reach the log in one
    // run.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint p = 0;
    if (vs && fs) {
        p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(p, sizeof info, nullptr, info);
            Log::error(std::string("GL renderer: a shader program does not link: ") + info);
            glDeleteProgram(p);
            p = 0;
        }
    }
    // A shader still attached to a program is only marked for deletion and goes when the program
    // does, so this is right after a successful link as well as a failed one.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return p;
}

// Needs a current context and leaves the new texture bound to the active unit. The pixels must be
// tightly packed, with one byte each for GL_RED and four for GL_RGBA.
unsigned makeTexture(int width, int height, GLenum format, const void* pixels, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL expects rows padded to 4 bytes by default, which would misread one-byte pixels at a width
    // that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // No mipmaps are made, and GL's default minifying filter needs them: without this line the
    // texture would count as incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating lets a material tile or scroll its texture past 0..1. Clamping keeps the opposite
    // border from bleeding in at the edges of the shadow blob and the font atlas.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

} // namespace

// ready_ is set at the end, once the programs and the framebuffer exist, and drawFrame and
// readPixels do nothing without it. A missing font does not stop the start: fontTexture_ is then
// not created, and drawUi skips the texts.
OpenGlRenderBackend::OpenGlRenderBackend(GlSurface& surface, UiSystem* ui)
    : surface_(surface), ui_(ui) {
    if (!surface_.makeCurrent()) {
        Log::error("GL renderer: cannot make the context current; nothing will be drawn");
        return;
    }
    if (!buildPrograms()) return;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Sampling white leaves the material or image colour unchanged, so untextured surfaces can use
    // the same shaders as textured ones.
    whiteTexture_ = makeTexture(1, 1, GL_RGBA, white, true);
    const int blobSize = 64;
    blobTexture_ = makeTexture(blobSize, blobSize, GL_RGBA, blobPixels(blobSize).data(), false);

    if (font_.load(GlyphAtlas::bundledFontPath()))
        fontTexture_ = makeTexture(GlyphAtlas::kAtlasWidth, GlyphAtlas::kAtlasHeight, GL_RED,
                                   font_.pixels().data(), false);
    else
        Log::warning("GL renderer: no font, texts are not drawn");

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // One UI vertex is x, y, u, v, r, g, b, a, in the order addQuad writes them: 32 bytes, with
    // the uv at byte 8 and the colour at byte 16. The vertex array object remembers this layout
    // and its buffer.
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
    // A framebuffer with a zero-sized attachment is incomplete, so a window that has no area yet
    // starts with a target of at least 1 x 1.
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
    // Sprites that were not found are cached under the shared white texture, which is skipped here
    // and deleted by itself below.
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
    meshProgram_ = link(kMeshVertex, kMeshFragment);
    uiProgram_ = link(kUiVertex, kUiFragment);
    if (!meshProgram_ || !uiProgram_) return false;
    // A uniform the driver has optimised away gets location -1, and GL silently ignores values set
    // there, so the results need no check.
    for (int i = 0; i < kMeshUniformCount; ++i)
        meshUniforms_[i] = glGetUniformLocation(meshProgram_, kMeshUniformNames[i]);
    for (int i = 0; i < kUiUniformCount; ++i)
        uiUniforms_[i] = glGetUniformLocation(uiProgram_, kUiUniformNames[i]);
    return true;
}

void OpenGlRenderBackend::resizeTarget(int width, int height) {
    // Called every frame that has a drawable area, so an unchanged size must cost nothing.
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
        // With framebuffer_ at 0, drawFrame stops before it draws anything, and in the constructor
        // ready_ comes out false.
        framebuffer_ = 0;
        return;
    }
    width_ = width;
    height_ = height;
    // The new storage has undefined contents, so readPixels must refuse until another frame has
    // been drawn.
    drawnOnce_ = false;
}

// Walks depth first, parents before children, and that order is the drawing order of the
// renderers. An inactive object cuts off its whole subtree, while a disabled behaviour drops out
// alone. The lists borrow pointers into the scene and are rebuilt on each drawFrame.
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
    // An entry with no vertex array records a name that was not found. A name seen before is
    // answered from the cache, so replacing a mesh in the library does not reach the GPU through
    // this call.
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
    // The vertices are uploaded exactly as MeshVertex lies in memory. The stride and offsets below
    // come from the struct, but the component counts and float types must be changed by hand if
    // its members change.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array object, so it has to be made while
    // g.vao is bound, and the vertex array is unbound before other code can replace it.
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
    // A mesh without sub-meshes becomes one that covers all its indices, so the draw loop has a
    // single case.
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
    // Sprites are uploaded with repeat on because mesh materials share this cache and may scale or
    // scroll them.
    const unsigned t = makeTexture(img->width, img->height, GL_RGBA, img->rgba.data(), true);
    textures_.emplace(sprite, t);
    return t;
}

// Collects first, then draws the cameras in depth order, then the UI, and presents last. The
// viewport and blending set here serve both passes.
void OpenGlRenderBackend::drawFrame(const Scene& scene,
                                    const std::vector<GameObject*>& persistent) {
    if (!ready_ || !surface_.makeCurrent()) return;
    const auto began = std::chrono::steady_clock::now();
    stats_ = {};
    int w = 0, h = 0;
    surface_.drawableSize(w, h);
    // A window with no area, such as a minimised one, keeps the previous target, and the frame is
    // still drawn into it.
    if (w > 0 && h > 0) resizeTarget(w, h);
    if (!framebuffer_) return;

    cameras_.clear();
    renderers_.clear();
    pointLights_.clear();
    sceneLighting_ = nullptr;
    // The scene is walked before the persistent objects, and collect keeps the first SceneLighting
    // it meets, so the scene's own lighting wins.
    for (const GameObject* root : scene.roots())
        collect(*root);
    for (const GameObject* root : persistent)
        collect(*root);
    // Lower depths draw first and later cameras draw over them. The stable sort keeps cameras of
    // equal depth in collection order, so they do not swap between frames.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE); // the meshes are closed and cheap; mirrored scales stay visible
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque. Alpha 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Clearing is normally drawCamera's work. Without a camera the last frame would otherwise
    // remain under the UI.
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
        // Source and destination have the same size, so this is a plain copy and needs no
        // filtering.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        surface_.present();
    }
    // Waits for the GPU to finish, so cpuMilliseconds then covers the rendering too and not just
    // the issuing of commands.
    if (finishEachFrame) glFinish();
    drawnOnce_ = true;
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void OpenGlRenderBackend::drawCamera(const Camera& camera, bool first,
                                     const LightingSettings& lighting) {
    const Color& bg = lighting.overrideSky ? lighting.skyColor : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // Later cameras clear depth alone, so their meshes land on top of the earlier picture whatever
    // its distances were.
    glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    // The clip distances are forced to be positive and apart, because perspective divides by their
    // difference.
    const float nearClip = std::max(camera.nearClip, 0.001f);
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const Mat4 viewProjection =
        perspective(camera.fieldOfView, float(width_) / float(height_), nearClip, farClip) *
        viewOf(eye, ct.rotation());

    // Uniform calls go to the program in use, so setPointLights and drawShadows depend on this one
    // staying bound until they are done.
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_[kViewProjection], 1, GL_FALSE, viewProjection.m);
    const Vec3 sun = lighting.sunDirection.normalized();
    const Color sunLight{lighting.sunColor.r * lighting.sunIntensity,
                         lighting.sunColor.g * lighting.sunIntensity,
                         lighting.sunColor.b * lighting.sunIntensity, 1};
    const Color& ambient = lighting.ambientColor;
    glUniform3f(meshUniforms_[kSunDirection], sun.x, sun.y, sun.z);
    glUniform3f(meshUniforms_[kSunColor], sunLight.r, sunLight.g, sunLight.b);
    glUniform3f(meshUniforms_[kAmbient], ambient.r, ambient.g, ambient.b);
    glUniform3f(meshUniforms_[kEye], eye.x, eye.y, eye.z);
    const float fogSpan = lighting.fogEndMetres - lighting.fogStartMetres;
    glUniform3f(meshUniforms_[kFogColor], lighting.fogColor.r, lighting.fogColor.g,
                lighting.fogColor.b);
    // Sends the inverse of the span so the shader only multiplies. Fog from 20 to 120 metres sends
    // 0.01, and a point 70 metres away gets (70 - 20) * 0.01 = 0.5. An end at or before the start
    // sends 0, which turns fog off.
    glUniform2f(meshUniforms_[kFog], lighting.fogStartMetres, fogSpan > 0 ? 1 / fogSpan : 0.0f);
    setPointLights(camera, lighting);
    glUniform1i(meshUniforms_[kMeshTexture], 0);
    glActiveTexture(GL_TEXTURE0);

    // Refilled by the loop below for each camera; keeping the old entries would darken the shadows
    // again with every further camera.
    shadowCasters_.clear();
    static const Material kDefault("Default");
    for (const MeshRenderer* r : renderers_) {
        if (r->mesh.empty()) continue;
        const GpuMesh* mesh = meshFor(r->mesh);
        if (!mesh) continue;
        if (mesh->groundShadow) shadowCasters_.push_back(r);

        const Transform& t = r->transform();
        const Quat q = t.rotation();
        const Vec3 s = t.lossyScale();
        const Mat4 model = pose(t.position(), q, s);
        // Normals go through the rotation and the inverse scale.
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1.0f / v : 1e6f; };
        // Dividing by the scale keeps normals at right angles to stretched surfaces. With y scaled
        // by 2, the slope normal (1, 1, 0) becomes (1, 0.5, 0) before the shader normalizes it. A
        // scale near zero uses a large constant instead of a division by zero.
        const Vec3 axes[3] = {q.rotate({1, 0, 0}) * inv(s.x), q.rotate({0, 1, 0}) * inv(s.y),
                              q.rotate({0, 0, 1}) * inv(s.z)};
        const float normal[9] = {axes[0].x, axes[0].y, axes[0].z, axes[1].x, axes[1].y,
                                 axes[1].z, axes[2].x, axes[2].y, axes[2].z};
        glUniformMatrix4fv(meshUniforms_[kModel], 1, GL_FALSE, model.m);
        glUniformMatrix3fv(meshUniforms_[kNormalMatrix], 1, GL_FALSE, normal);
        glBindVertexArray(mesh->vao);
        for (std::size_t i = 0; i < mesh->subMeshes.size(); ++i) {
            const SubMesh& sub = mesh->subMeshes[i];
            if (sub.indexCount == 0) continue;
            // A renderer with fewer materials than sub-meshes draws the rest in its first.
            const Material& mat = r->materials.empty()      ? kDefault
                                  : i < r->materials.size() ? r->materials[i]
                                                            : r->materials.front();
            glUniform4f(meshUniforms_[kUvTransform], mat.textureScale.x, mat.textureScale.y,
                        mat.textureOffset.x, mat.textureOffset.y);
            const Color c = sub.lamp ? sub.lampColor : mat.color;
            glUniform4f(meshUniforms_[kMeshColor], c.r, c.g, c.b, c.a * mat.color.a);
            const float boost = lighting.emissionBoost;
            // Built-in lamps glow by the scene's lighting, whatever keywords the material has;
            // other surfaces need the keyword. The shader adds this after lighting, so it shows in
            // the dark too, though fog still covers it.
            const Color e = sub.lamp ? (lighting.meshLampsOn ? sub.lampColor : Color::black())
                            : mat.isKeywordEnabled("_EMISSION") ? mat.emissionColor
                                                                : Color::black();
            glUniform3f(meshUniforms_[kEmission], e.r * boost, e.g * boost, e.b * boost);
            glBindTexture(GL_TEXTURE_2D, textureFor(mat.texture));
            // The last argument is a byte offset into the bound index buffer. The lens of the
            // "lamp" mesh follows the 36 indices of its box, so it starts at byte 72.
            glDrawElements(
                GL_TRIANGLES, sub.indexCount, GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(std::size_t(sub.firstIndex) * sizeof(std::uint16_t)));
            ++stats_.drawCalls;
        }
        ++stats_.meshesDrawn;
    }
    // Shadows blend over what is already there, so they have to follow all the meshes, the road
    // included.
    drawShadows(lighting);
    glBindVertexArray(0);
}

void OpenGlRenderBackend::setPointLights(const Camera& camera, const LightingSettings& lighting) {
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    int count = 0;
    // Both arrays are sent whole, with zeros in the unused slots, and uLightCount tells the shader
    // where to stop. The shader's arrays and loop are fixed at 8, so raising kMaxPointLights means
    // changing them too.
    float lights[PointLight::kMaxPointLights * 4] = {};
    float colors[PointLight::kMaxPointLights * 3] = {};
    auto put = [&](Vec3 at, float range, Color c, float intensity) {
        lights[count * 4 + 0] = at.x;
        lights[count * 4 + 1] = at.y;
        lights[count * 4 + 2] = at.z;
        // The shader divides by the range, so it must not be zero.
        lights[count * 4 + 3] = std::max(range, 0.01f);
        colors[count * 3 + 0] = c.r * intensity;
        colors[count * 3 + 1] = c.g * intensity;
        colors[count * 3 + 2] = c.b * intensity;
        ++count;
    };
    if (lighting.viewLampRangeMetres > 0) {
        // Ahead of the camera and down near the road, where headlamps throw their light.
        Vec3 ahead = ct.forward();
        // Flattened so that looking up or down does not change how far ahead the light stands.
        ahead.y = 0;
        ahead = ahead.normalized() * lighting.viewLampAheadMetres;
        // Sits 1 below the eye but no lower than 1.2: an eye at 3 gives 2, and an eye at 1.5 gives
        // 1.2. It goes in first, so it keeps its slot however many lamps the scene has.
        put({eye.x + ahead.x, std::max(eye.y - 1.0f, 1.2f), eye.z + ahead.z},
            lighting.viewLampRangeMetres, lighting.viewLampColor, 1.4f);
    }
    // The nearest lamps light the view; far ones would add nothing the fog leaves.
    auto distance = [&](const PointLight* p) { return (p->transform().position() - eye).length(); };
    const std::size_t room = std::size_t(PointLight::kMaxPointLights - count);
    // When the lamps all fit, their order does not matter and sorting is skipped. Otherwise only
    // the nearest ones are brought to the front, in place, and the next camera sorts again from
    // its own eye.
    if (pointLights_.size() > room)
        std::partial_sort(
            pointLights_.begin(), pointLights_.begin() + std::ptrdiff_t(room), pointLights_.end(),
            [&](const PointLight* a, const PointLight* b) { return distance(a) < distance(b); });
    for (std::size_t i = 0; i < std::min(room, pointLights_.size()); ++i) {
        const PointLight& p = *pointLights_[i];
        put(p.transform().position(), p.rangeMetres, p.color, p.intensity);
    }
    // Keeps the highest count among the frame's cameras rather than a sum.
    stats_.pointLights = std::max(stats_.pointLights, count);
    glUniform1i(meshUniforms_[kLightCount], count);
    glUniform4fv(meshUniforms_[kLights], PointLight::kMaxPointLights, lights);
    glUniform3fv(meshUniforms_[kLightColors], PointLight::kMaxPointLights, colors);
}

// A soft dark footprint on the ground under each car and person: one quad each, drawn
// over the road without writing depth, nudged toward the sun's fall a little.
void OpenGlRenderBackend::drawShadows(const LightingSettings& lighting) {
    const GpuMesh* quad = meshFor("quad");
    if (!quad || shadowCasters_.empty()) return;
    // Shadows are still tested against depth but do not write it, so overlapping ones blend
    // instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the quads slightly toward the eye in the depth test, so they do not
    // flicker against the road they lie on.
    glPolygonOffset(-1, -4);
    glBindVertexArray(quad->vao);
    glBindTexture(GL_TEXTURE_2D, blobTexture_);
    // Uniforms keep the values of the last mesh drawn, so its tiling and glow have to be reset
    // here.
    glUniform4f(meshUniforms_[kUvTransform], 1, 1, 0, 0);
    glUniform3f(meshUniforms_[kEmission], 0, 0, 0);
    // Under the moon shadows are faint; the lamps make their own light.
    const float darkness = std::clamp(0.5f * lighting.sunIntensity + 0.1f, 0.15f, 0.55f);
    // With black as the colour, lighting has no effect and the blob's alpha times the darkness
    // does the work. A sun intensity of 0.5 gives 0.35; an intensity of 1 gives 0.6, held to 0.55.
    glUniform4f(meshUniforms_[kMeshColor], 0, 0, 0, darkness);
    const Vec3 sun = lighting.sunDirection.normalized();
    // A lower sun pushes the shadow further out, but near the horizon the division would throw it
    // far away, so the shift is dropped. For a sun direction of (0.6, -0.8, 0) lean is 0.3125, and
    // an object 1.6 high has its shadow moved 0.15 in x.
    const float lean = std::abs(sun.y) > 0.1f ? 0.25f / std::abs(sun.y) : 0;
    const float up[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(meshUniforms_[kNormalMatrix], 1, GL_FALSE, up);
    for (const MeshRenderer* r : shadowCasters_) {
        const Transform& t = r->transform();
        const Vec3 s = t.lossyScale();
        const Vec3 p = t.position();
        const float height = std::abs(s.y);
        Vec3 forward = t.forward();
        forward.y = 0;
        // An object facing straight up or down has no heading left once flattened, so +z stands
        // in.
        if (forward.length() < 1e-4f) forward = {0, 0, 1};
        const float yaw = std::atan2(forward.x, forward.z) * kRadToDeg;
        // Meshes are centred on their object, so half the height below the position is the ground.
        // The extra 0.02 lifts the quad just off it.
        const Vec3 foot{p.x + sun.x * lean * height * 0.5f, p.y - height * 0.5f + 0.02f,
                        p.z + sun.z * lean * height * 0.5f};
        // Takes the heading alone, so the shadow lies flat when the object tilts. It is larger
        // than the footprint so that its soft edge shows: an object 2 wide and 4 long gets a quad
        // of 2.8 by 4.9.
        const Mat4 model = pose(foot, Quat::yaw(yaw),
                                {std::abs(s.x) * 1.25f + 0.3f, 1, std::abs(s.z) * 1.15f + 0.3f});
        glUniformMatrix4fv(meshUniforms_[kModel], 1, GL_FALSE, model.m);
        glDrawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        ++stats_.shadowsDrawn;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void OpenGlRenderBackend::addQuad(float x0, float y0, float x1, float y1, float u0, float v0,
                                  float u1, float v1, const Color& c, unsigned texture,
                                  bool alphaOnly, float radial) {
    // Eight floats make a vertex, so this is the number of the first vertex about to be added, as
    // glDrawArrays counts them.
    const int first = int(uiVertices_.size() / 8);
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& k : corners)
        uiVertices_.insert(uiVertices_.end(), {k[0], k[1], k[2], k[3], c.r, c.g, c.b, c.a});
    // Neighbours with the same texture and no radial fill share one draw call.
    if (!uiBatches_.empty() && radial < 0) {
        // Looking at the last batch alone keeps the drawing order, and its vertices directly
        // precede the new ones, so a larger count is enough. Two images with one texture followed
        // by a text give a batch of 12 vertices and then one for the glyphs.
        UiBatch& last = uiBatches_.back();
        if (last.texture == texture && last.alphaOnly == alphaOnly && last.radial < 0) {
            last.count += 6;
            return;
        }
    }
    uiBatches_.push_back({texture, alphaOnly, radial, first, 6});
}

void OpenGlRenderBackend::drawUi() {
    uiVertices_.clear();
    uiBatches_.clear();
    const auto& items = ui_->drawList();
    stats_.uiItems = int(items.size());
    for (const DrawItem& item : items) {
        const Rect& r = item.rect;
        if (item.image) {
            const Image& img = *item.image;
            const float fill = img.clampedFill();
            float x1 = r.x + r.width, y1 = r.y + r.height, u1 = 1, v1 = 1, radial = -1;
            switch (img.fillMethod) {
            case FillMethod::None:
                break;
            case FillMethod::Horizontal:
                // The box and its uv are cut by the same share, so the picture is cropped and not
                // squeezed: 200 pixels at a fill of 0.25 draw 50 pixels showing the left quarter.
                x1 = r.x + r.width * fill;
                u1 = fill;
                break;
            case FillMethod::Vertical:
                y1 = r.y + r.height * fill;
                v1 = fill;
                break;
            case FillMethod::Radial360:
                // The quad keeps its full size here, and the shader discards what lies past the
                // angle. That needs a uniform per image, so radial fills do not share a batch.
                radial = fill;
                break;
            }
            // An empty fill would only add an invisible quad. Images without a fill method ignore
            // the amount and are drawn whole.
            if (fill <= 0 && img.fillMethod != FillMethod::None) continue;
            addQuad(r.x, r.y, x1, y1, 0, 0, u1, v1, item.color, textureFor(img.sprite), false,
                    radial);
        } else if (item.text && fontTexture_) {
            const float size = float(item.text->fontSize) * item.pixelScale;
            font_.layout(item.text->text, size, r, item.text->alignment, glyphs_);
            for (const GlyphQuad& g : glyphs_)
                addQuad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, item.color, fontTexture_,
                        true, -1);
        }
    }
    if (uiBatches_.empty()) return;

    // The UI overlaps by draw order alone; the depth left by the cameras would otherwise hide
    // parts of it.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(uiProgram_);
    const Vec2 screen = ui_->screenSize();
    glUniform2f(uiUniforms_[kScreen], screen.x, screen.y);
    glUniform1i(uiUniforms_[kUiTexture], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const std::size_t bytes = uiVertices_.size() * sizeof(float);
    // Grows to at least double, so a slowly growing UI does not reallocate each frame: from 1000
    // bytes, a need of 1200 allocates 2000. A smaller frame reuses the larger buffer.
    if (bytes > uiVboBytes_) {
        uiVboBytes_ = std::max(bytes, uiVboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), uiVertices_.data());
    for (const UiBatch& b : uiBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(uiUniforms_[kAlphaOnly], b.alphaOnly ? 1 : 0);
        // Negative means no radial cut. At 0.25 the shader keeps angles up to 90 degrees from the
        // top, which is the upper right quarter.
        glUniform1f(uiUniforms_[kRadial], b.radial);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

bool OpenGlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // On failure the output arguments are left as they were. A resize also clears drawnOnce_, so a
    // frame has to be drawn at the new size first.
    if (!ready_ || !drawnOnce_ || !surface_.makeCurrent()) return false;
    width = width_;
    height = height_;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; images run top to bottom.
    const std::size_t row = std::size_t(width) * 4;
    // Swaps rows from both ends toward the middle. With 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays; running the full height would turn the image back again.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(row * std::size_t(y)),
                         rgba.begin() + std::ptrdiff_t(row * std::size_t(y + 1)),
                         rgba.begin() + std::ptrdiff_t(row * std::size_t(height - 1 - y)));
    return true;
}

bool OpenGlRenderBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        error = ready_ ? "no frame has been drawn yet" : "the renderer could not start";
        return false;
    }
    // Screenshots are opaque, as the screen is.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    // stb returns 0 when the file cannot be written, for example because its folder does not
    // exist.
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace kb
