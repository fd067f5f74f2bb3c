// The GL backend's shadows: the sun's shadow map over the ground round the camera
// (everything opaque with height casts: cars, people, buildings, props), and a soft dark
// contact shadow on the ground under each mesh whose library entry stands on the ground
// (cars, people), where the map's texels are too coarse to darken the gap beneath, with
// the contact shadow's texture.

#include "core/engine.h"
#include "render/camera.h"
#include "render/gl_matrices.h"
#include "render/gl_programs.h"
#include "render/mesh_renderer.h"
#include "render/opengl_render_backend.h"
#include "render/scene_lighting.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kb {

namespace {

// The shadow map spans this far round its centre, which sits this far ahead of the
// camera: most of what a chase camera sees, at about 4 cm a texel.
constexpr float kShadowHalfExtent = 30;
constexpr float kShadowAhead = 18;
constexpr float kShadowDepth = 120; // along the sun's rays, each way

} // namespace

// A rounded square, opaque in the middle and fading out toward its edge, white so
// the material colour tints it.
std::vector<std::uint8_t> gl::shadowBlobPixels(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = std::abs((float(x) + 0.5f) / float(size) * 2 - 1);
            const float dy = std::abs((float(y) + 0.5f) / float(size) * 2 - 1);
            const float r = std::pow(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.25f);
            const float a = std::pow(std::clamp((1 - r) / 0.5f, 0.0f, 1.0f), 1.5f);
            px[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4 + 3] =
                std::uint8_t(a * 255 + 0.5f);
        }
    return px;
}

void OpenGlRenderBackend::drawShadowMap(const Camera& camera, const LightingSettings& lighting,
                                        gl::Mat4& shadowMatrix) {
    const Transform& ct = camera.transform();
    Vec3 ahead = ct.forward();
    ahead.y = 0;
    ahead = ahead.length() > 1e-4f ? ahead.normalized() * kShadowAhead : Vec3{};
    const Vec3 centre{ct.position().x + ahead.x, 0, ct.position().z + ahead.z};
    shadowMatrix =
        gl::sunView(lighting.sunDirection, centre, kShadowHalfExtent, kShadowDepth, kShadowMapSize);
    if (!shadowFramebuffer_ || lighting.shadowStrength <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // A slope-scaled nudge away from the sun keeps lit faces out of their own shadow.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, shadowMatrix.m);
    drawBatches(opaqueBatches_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
}

// One flat quad under each car and person, nudged toward the sun's fall a little.
void OpenGlRenderBackend::writeContactShadows(const LightingSettings& lighting) {
    contactFirst_ = int(instances_.size() / gl::kInstanceFloats);
    contactCount_ = 0;
    // Under the moon shadows are faint; the lamps make their own light.
    const float darkness = std::clamp(0.4f * lighting.sunIntensity + 0.1f, 0.15f, 0.45f);
    const Vec3 sun = lighting.sunDirection.normalized();
    const float lean = std::abs(sun.y) > 0.1f ? 0.25f / std::abs(sun.y) : 0;
    for (const MeshRenderer* r : shadowCasters_) {
        const Transform& t = r->transform();
        const Vec3 s = t.lossyScale();
        const Vec3 p = t.position();
        const float height = std::abs(s.y);
        Vec3 forward = t.forward();
        forward.y = 0;
        if (forward.length() < 1e-4f) forward = {0, 0, 1};
        const float yaw = std::atan2(forward.x, forward.z) * kRadToDeg;
        const Vec3 foot{p.x + sun.x * lean * height * 0.5f, p.y - height * 0.5f + 0.02f,
                        p.z + sun.z * lean * height * 0.5f};
        const gl::Mat4 model = gl::pose(
            foot, Quat::yaw(yaw), {std::abs(s.x) * 1.25f + 0.3f, 1, std::abs(s.z) * 1.15f + 0.3f});
        float f[gl::kInstanceFloats] = {};
        std::copy(model.m, model.m + 16, f);
        f[16] = f[21] = f[26] = 1; // the normal matrix: up stays up
        f[31] = darkness;          // black at that alpha
        f[35] = 1;                 // unlit
        f[36] = f[37] = 1;         // the texture untiled
        instances_.insert(instances_.end(), f, f + gl::kInstanceFloats);
        ++contactCount_;
    }
}

// Drawn over the road without writing depth, all in one instanced call.
void OpenGlRenderBackend::drawShadows() {
    const GpuMesh* quad = meshFor("quad");
    stats_.shadowsDrawn = contactCount_;
    if (!quad || contactCount_ == 0) return;
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glBindVertexArray(quad->vao);
    pointInstances(contactFirst_);
    glBindTexture(GL_TEXTURE_2D, blobTexture_);
    glDrawElementsInstanced(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_SHORT, nullptr,
                            contactCount_);
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

} // namespace kb
