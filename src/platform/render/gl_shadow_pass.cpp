// The GL backend's shadow pass: a soft dark blob on the ground under each mesh whose
// library entry stands on the ground (cars, people), drawn with the mesh program after
// a camera's meshes, and the blob's texture.

#include "core/engine.h"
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

// A soft dark footprint on the ground under each car and person: one quad each, drawn
// over the road without writing depth, nudged toward the sun's fall a little.
void OpenGlRenderBackend::drawShadows(const LightingSettings& lighting) {
    const GpuMesh* quad = meshFor("quad");
    if (!quad || shadowCasters_.empty()) return;
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glBindVertexArray(quad->vao);
    glBindTexture(GL_TEXTURE_2D, blobTexture_);
    glUniform4f(meshUniforms_[gl::kUvTransform], 1, 1, 0, 0);
    glUniform3f(meshUniforms_[gl::kEmission], 0, 0, 0);
    // Under the moon shadows are faint; the lamps make their own light.
    const float darkness = std::clamp(0.5f * lighting.sunIntensity + 0.1f, 0.15f, 0.55f);
    glUniform4f(meshUniforms_[gl::kMeshColor], 0, 0, 0, darkness);
    const Vec3 sun = lighting.sunDirection.normalized();
    const float lean = std::abs(sun.y) > 0.1f ? 0.25f / std::abs(sun.y) : 0;
    const float up[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(meshUniforms_[gl::kNormalMatrix], 1, GL_FALSE, up);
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
        glUniformMatrix4fv(meshUniforms_[gl::kModel], 1, GL_FALSE, model.m);
        glDrawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        ++stats_.shadowsDrawn;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

} // namespace kb
