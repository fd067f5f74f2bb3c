// The GL backend's 3D pass: for one camera, clears (colour on the first camera, depth on
// each), sets the view, the scene's sun, ambient light, fog and the nearest point lights,
// then draws every collected MeshRenderer, one draw per sub-mesh in the material of its
// index, and ends with the ground shadows of the meshes that stand on the ground.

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

void OpenGlRenderBackend::drawCamera(const Camera& camera, bool first,
                                     const LightingSettings& lighting) {
    const Color& bg = lighting.overrideSky ? lighting.skyColor : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    const float nearClip = std::max(camera.nearClip, 0.001f);
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const gl::Mat4 viewProjection =
        gl::perspective(camera.fieldOfView, float(width_) / float(height_), nearClip, farClip) *
        gl::viewOf(eye, ct.rotation());

    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_[gl::kViewProjection], 1, GL_FALSE, viewProjection.m);
    const Vec3 sun = lighting.sunDirection.normalized();
    const Color sunLight{lighting.sunColor.r * lighting.sunIntensity,
                         lighting.sunColor.g * lighting.sunIntensity,
                         lighting.sunColor.b * lighting.sunIntensity, 1};
    const Color& ambient = lighting.ambientColor;
    glUniform3f(meshUniforms_[gl::kSunDirection], sun.x, sun.y, sun.z);
    glUniform3f(meshUniforms_[gl::kSunColor], sunLight.r, sunLight.g, sunLight.b);
    glUniform3f(meshUniforms_[gl::kAmbient], ambient.r, ambient.g, ambient.b);
    glUniform3f(meshUniforms_[gl::kEye], eye.x, eye.y, eye.z);
    const float fogSpan = lighting.fogEndMetres - lighting.fogStartMetres;
    glUniform3f(meshUniforms_[gl::kFogColor], lighting.fogColor.r, lighting.fogColor.g,
                lighting.fogColor.b);
    glUniform2f(meshUniforms_[gl::kFog], lighting.fogStartMetres, fogSpan > 0 ? 1 / fogSpan : 0.0f);
    setPointLights(camera, lighting);
    glUniform1i(meshUniforms_[gl::kMeshTexture], 0);
    glActiveTexture(GL_TEXTURE0);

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
        const gl::Mat4 model = gl::pose(t.position(), q, s);
        // Normals go through the rotation and the inverse scale.
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1.0f / v : 1e6f; };
        const Vec3 axes[3] = {q.rotate({1, 0, 0}) * inv(s.x), q.rotate({0, 1, 0}) * inv(s.y),
                              q.rotate({0, 0, 1}) * inv(s.z)};
        const float normal[9] = {axes[0].x, axes[0].y, axes[0].z, axes[1].x, axes[1].y,
                                 axes[1].z, axes[2].x, axes[2].y, axes[2].z};
        glUniformMatrix4fv(meshUniforms_[gl::kModel], 1, GL_FALSE, model.m);
        glUniformMatrix3fv(meshUniforms_[gl::kNormalMatrix], 1, GL_FALSE, normal);
        glBindVertexArray(mesh->vao);
        for (std::size_t i = 0; i < mesh->subMeshes.size(); ++i) {
            const SubMesh& sub = mesh->subMeshes[i];
            if (sub.indexCount == 0) continue;
            // A renderer with fewer materials than sub-meshes draws the rest in its first.
            const Material& mat = r->materials.empty()      ? kDefault
                                  : i < r->materials.size() ? r->materials[i]
                                                            : r->materials.front();
            glUniform4f(meshUniforms_[gl::kUvTransform], mat.textureScale.x, mat.textureScale.y,
                        mat.textureOffset.x, mat.textureOffset.y);
            const Color c = sub.lamp ? sub.lampColor : mat.color;
            glUniform4f(meshUniforms_[gl::kMeshColor], c.r, c.g, c.b, c.a * mat.color.a);
            const float boost = lighting.emissionBoost;
            const Color e = sub.lamp ? (lighting.meshLampsOn ? sub.lampColor : Color::black())
                            : mat.isKeywordEnabled("_EMISSION") ? mat.emissionColor
                                                                : Color::black();
            glUniform3f(meshUniforms_[gl::kEmission], e.r * boost, e.g * boost, e.b * boost);
            glBindTexture(GL_TEXTURE_2D, textureFor(mat.texture));
            glDrawElements(
                GL_TRIANGLES, sub.indexCount, GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(std::size_t(sub.firstIndex) * sizeof(std::uint16_t)));
            ++stats_.drawCalls;
        }
        ++stats_.meshesDrawn;
    }
    drawShadows(lighting);
    glBindVertexArray(0);
}

void OpenGlRenderBackend::setPointLights(const Camera& camera, const LightingSettings& lighting) {
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    int count = 0;
    float lights[PointLight::kMaxPointLights * 4] = {};
    float colors[PointLight::kMaxPointLights * 3] = {};
    auto put = [&](Vec3 at, float range, Color c, float intensity) {
        lights[count * 4 + 0] = at.x;
        lights[count * 4 + 1] = at.y;
        lights[count * 4 + 2] = at.z;
        lights[count * 4 + 3] = std::max(range, 0.01f);
        colors[count * 3 + 0] = c.r * intensity;
        colors[count * 3 + 1] = c.g * intensity;
        colors[count * 3 + 2] = c.b * intensity;
        ++count;
    };
    if (lighting.viewLampRangeMetres > 0) {
        // Ahead of the camera and down near the road, where headlamps throw their light.
        Vec3 ahead = ct.forward();
        ahead.y = 0;
        ahead = ahead.normalized() * lighting.viewLampAheadMetres;
        put({eye.x + ahead.x, std::max(eye.y - 1.0f, 1.2f), eye.z + ahead.z},
            lighting.viewLampRangeMetres, lighting.viewLampColor, 1.4f);
    }
    // The nearest lamps light the view; far ones would add nothing the fog leaves.
    auto distance = [&](const PointLight* p) { return (p->transform().position() - eye).length(); };
    const std::size_t room = std::size_t(PointLight::kMaxPointLights - count);
    if (pointLights_.size() > room)
        std::partial_sort(
            pointLights_.begin(), pointLights_.begin() + std::ptrdiff_t(room), pointLights_.end(),
            [&](const PointLight* a, const PointLight* b) { return distance(a) < distance(b); });
    for (std::size_t i = 0; i < std::min(room, pointLights_.size()); ++i) {
        const PointLight& p = *pointLights_[i];
        put(p.transform().position(), p.rangeMetres, p.color, p.intensity);
    }
    stats_.pointLights = std::max(stats_.pointLights, count);
    glUniform1i(meshUniforms_[gl::kLightCount], count);
    glUniform4fv(meshUniforms_[gl::kLights], PointLight::kMaxPointLights, lights);
    glUniform3fv(meshUniforms_[gl::kLightColors], PointLight::kMaxPointLights, colors);
}

} // namespace kb
