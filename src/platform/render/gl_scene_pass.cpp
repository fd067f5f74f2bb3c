// The GL backend's 3D pass: for one camera, gathers every collected MeshRenderer's
// sub-meshes into draw items (opaque ones sorted by texture, mesh and sub-mesh; see-
// through ones far to near), writes their instances (pose, normal matrix, material) into
// one buffer, draws the sun's shadow map, clears (colour on the first camera, depth on
// each), sets the view, the sun, the sky's ambient light, fog and the nearest point
// lights, and draws: the opaque runs instanced, the painted sky, the see-through items,
// and the contact shadows of the meshes that stand on the ground.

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

const Material& defaultMaterial() {
    static const Material kDefault("Default");
    return kDefault;
}

// Authored colours are sRGB; the shader lights in linear light.
float toLinear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

} // namespace

void OpenGlRenderBackend::gatherItems(const Vec3& eye) {
    opaque_.clear();
    blended_.clear();
    shadowCasters_.clear();
    for (const MeshRenderer* r : renderers_) {
        if (r->mesh.empty()) continue;
        const GpuMesh* mesh = meshFor(r->mesh);
        if (!mesh) continue;
        if (mesh->groundShadow) shadowCasters_.push_back(r);
        const float distance = (r->transform().position() - eye).length();
        const Vec3 scale = r->transform().lossyScale();
        const bool mirrored = scale.x * scale.y * scale.z < 0;
        for (std::size_t i = 0; i < mesh->subMeshes.size(); ++i) {
            if (mesh->subMeshes[i].indexCount == 0) continue;
            // A renderer with fewer materials than sub-meshes draws the rest in its first.
            const Material& mat = r->materials.empty()      ? defaultMaterial()
                                  : i < r->materials.size() ? r->materials[i]
                                                            : r->materials.front();
            const MeshItem item{r, mesh, &mat, textureFor(mat.texture), int(i), distance, mirrored};
            (mat.color.a < 0.999f ? blended_ : opaque_).push_back(item);
        }
        ++stats_.meshesDrawn;
    }
    // Fewer state changes: texture first, then the mesh; ties keep the scene's order.
    std::sort(opaque_.begin(), opaque_.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.sub != b.sub) return a.sub < b.sub;
        if (a.mirrored != b.mirrored) return b.mirrored;
        return a.renderer < b.renderer;
    });
    std::sort(blended_.begin(), blended_.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.renderer < b.renderer;
    });
}

int OpenGlRenderBackend::writeInstances(const std::vector<MeshItem>& items,
                                        std::vector<Batch>& batches, bool merge,
                                        const LightingSettings& lighting) {
    batches.clear();
    const float boost = lighting.emissionBoost;
    for (const MeshItem& item : items) {
        const int index = int(instances_.size() / gl::kInstanceFloats);
        if (merge && !batches.empty()) {
            Batch& last = batches.back();
            if (last.mesh == item.mesh && last.sub == item.sub && last.texture == item.texture &&
                last.mirrored == item.mirrored)
                ++last.instances;
            else
                batches.push_back({item.mesh, item.sub, item.texture, item.mirrored, index, 1});
        } else {
            batches.push_back({item.mesh, item.sub, item.texture, item.mirrored, index, 1});
        }
        const Transform& t = item.renderer->transform();
        const Quat q = t.rotation();
        const Vec3 s = t.lossyScale();
        const gl::Mat4 model = gl::pose(t.position(), q, s);
        // Normals go through the rotation and the inverse scale.
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1.0f / v : 1e6f; };
        const Vec3 axes[3] = {q.rotate({1, 0, 0}) * inv(s.x), q.rotate({0, 1, 0}) * inv(s.y),
                              q.rotate({0, 0, 1}) * inv(s.z)};
        const Material& mat = *item.material;
        const SubMesh& sub = item.mesh->subMeshes[std::size_t(item.sub)];
        const Color c = sub.lamp ? sub.lampColor : mat.color;
        const Color e = sub.lamp ? (lighting.meshLampsOn ? sub.lampColor : Color::black())
                        : mat.isKeywordEnabled("_EMISSION") ? mat.emissionColor
                                                            : Color::black();
        const float surface[3] = {mat.metallic, mat.roughness, mat.clearcoat};
        float f[gl::kInstanceFloats];
        std::copy(model.m, model.m + 16, f);
        for (int a = 0; a < 3; ++a) {
            f[16 + a * 4 + 0] = axes[a].x;
            f[16 + a * 4 + 1] = axes[a].y;
            f[16 + a * 4 + 2] = axes[a].z;
            f[16 + a * 4 + 3] = surface[a];
        }
        const float rest[12] = {c.r,
                                c.g,
                                c.b,
                                c.a * mat.color.a,
                                e.r * boost,
                                e.g * boost,
                                e.b * boost,
                                0,
                                mat.textureScale.x,
                                mat.textureScale.y,
                                mat.textureOffset.x,
                                mat.textureOffset.y};
        std::copy(rest, rest + 12, f + 28);
        instances_.insert(instances_.end(), f, f + gl::kInstanceFloats);
    }
    return int(batches.size());
}

void OpenGlRenderBackend::uploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(float);
    if (bytes > instanceVboBytes_) {
        instanceVboBytes_ = std::max(bytes, instanceVboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceVboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void OpenGlRenderBackend::pointInstances(int firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = gl::kInstanceFloats * sizeof(float);
    const std::size_t base = std::size_t(firstInstance) * std::size_t(stride);
    for (int a = 0; a < gl::kInstanceAttributes; ++a)
        glVertexAttribPointer(GLuint(gl::kInstanceFirstAttribute + a), 4, GL_FLOAT, GL_FALSE,
                              stride, reinterpret_cast<const void*>(base + std::size_t(a) * 16));
}

void OpenGlRenderBackend::drawBatches(const std::vector<Batch>& batches, bool wholeMesh) {
    unsigned boundTexture = 0;
    // Closed meshes lose their back faces (half the triangles, and the pixels they would
    // shade before the front ones cover them); the shadow map keeps only the back faces,
    // which moves its depths off the lit side's surface.
    glCullFace(wholeMesh ? GL_FRONT : GL_BACK);
    for (const Batch& b : batches) {
        if (wholeMesh && !b.mesh->castsShadow) continue;
        // Each run of one mesh draws once per sub-mesh; the shadow map needs only the
        // first of them, whole.
        if (wholeMesh && b.sub != b.mesh->shadowSub) continue;
        if (b.mesh->closed) {
            glEnable(GL_CULL_FACE);
            // Meshes wind counter-clockwise seen from outside in the world's left-handed
            // axes, which come out clockwise on the screen.
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(b.mesh->vao);
        pointInstances(b.firstInstance);
        if (!wholeMesh && b.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        const SubMesh& sub = b.mesh->subMeshes[std::size_t(b.sub)];
        const int first = wholeMesh ? 0 : sub.firstIndex;
        const int count = wholeMesh ? b.mesh->indexCount : sub.indexCount;
        glDrawElementsInstanced(
            GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(std::size_t(first) * sizeof(std::uint16_t)), b.instances);
        ++stats_.drawCalls;
        if (wholeMesh) ++stats_.shadowMapDraws;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void OpenGlRenderBackend::drawCamera(const Camera& camera, bool first,
                                     const LightingSettings& lighting) {
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    gatherItems(eye);
    instances_.clear();
    writeInstances(opaque_, opaqueBatches_, true, lighting);
    writeInstances(blended_, blendedBatches_, false, lighting);
    writeContactShadows(lighting);
    uploadInstances();

    gl::Mat4 shadowMatrix;
    drawShadowMap(camera, lighting, shadowMatrix);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    const Color& bg = lighting.overrideSky ? lighting.skyColor : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    const float nearClip = std::max(camera.nearClip, 0.001f);
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const gl::Mat4 viewProjection =
        gl::perspective(camera.fieldOfView, float(width_) / float(height_), nearClip, farClip) *
        gl::viewOf(eye, ct.rotation());

    // Point lights and fog only where the light has them: the variant without is much
    // cheaper in software.
    const float fogSpan = lighting.fogEndMetres - lighting.fogStartMetres;
    const bool lamps = lighting.viewLampRangeMetres > 0 || !pointLights_.empty() || fogSpan > 0;
    meshProgram_ = meshPrograms_[lamps ? 1 : 0];
    meshUniforms_ = meshUniformSets_[lamps ? 1 : 0];
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_[gl::kViewProjection], 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(meshUniforms_[gl::kShadowMatrix], 1, GL_FALSE, shadowMatrix.m);
    const Vec3 sun = lighting.sunDirection.normalized();
    const Color& sc = lighting.sunColor;
    const float si = lighting.sunIntensity;
    const Color& ambient = lighting.ambientColor;
    glUniform3f(meshUniforms_[gl::kSunDirection], sun.x, sun.y, sun.z);
    glUniform3f(meshUniforms_[gl::kSunColor], toLinear(sc.r) * si, toLinear(sc.g) * si,
                toLinear(sc.b) * si);
    glUniform3f(meshUniforms_[gl::kAmbient], toLinear(ambient.r), toLinear(ambient.g),
                toLinear(ambient.b));
    // What glossy surfaces mirror: the sky above (dimmer than the painted sky looks, so
    // glass stays dark and paint keeps its colour), the ground below.
    glUniform3f(meshUniforms_[gl::kSkyReflect], toLinear(bg.r) * 0.4f, toLinear(bg.g) * 0.4f,
                toLinear(bg.b) * 0.4f);
    glUniform3f(meshUniforms_[gl::kGroundReflect], toLinear(ambient.r) * 0.35f,
                toLinear(ambient.g) * 0.35f, toLinear(ambient.b) * 0.35f);
    glUniform3f(meshUniforms_[gl::kEye], eye.x, eye.y, eye.z);
    glUniform3f(meshUniforms_[gl::kFogColor], lighting.fogColor.r, lighting.fogColor.g,
                lighting.fogColor.b);
    glUniform2f(meshUniforms_[gl::kFog], lighting.fogStartMetres, fogSpan > 0 ? 1 / fogSpan : 0.0f);
    const float shadowStrength =
        shadowFramebuffer_ ? std::clamp(lighting.shadowStrength, 0.0f, 1.0f) : 0.0f;
    glUniform3f(meshUniforms_[gl::kShadow], shadowStrength, 1.0f / float(kShadowMapSize),
                lighting.exposure);
    // About two shadow-map texels: enough that a lit face does not shade itself.
    glUniform1f(meshUniforms_[gl::kShadowNormalOffset], 0.09f);
    setPointLights(camera, lighting);
    glUniform1i(meshUniforms_[gl::kMeshTexture], 0);
    glUniform1i(meshUniforms_[gl::kShadowMap], 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    drawBatches(opaqueBatches_, false);
    if (lighting.paintedSky) {
        drawSky(camera, lighting);
        glUseProgram(meshProgram_);
    }
    drawBatches(blendedBatches_, false);
    drawShadows();
    glBindVertexArray(0);
}

void OpenGlRenderBackend::setPointLights(const Camera& camera, const LightingSettings& lighting) {
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    int count = 0;
    float lights[PointLight::kMaxPointLights * 4] = {};
    float colors[PointLight::kMaxPointLights * 3] = {};
    float spots[PointLight::kMaxPointLights * 4] = {};
    auto put = [&](Vec3 at, float range, Color c, float intensity, Vec3 aim = {},
                   float spotAngle = 0) {
        const bool spot = spotAngle > 0 && spotAngle < 180 && aim.length() > 1e-4f;
        const Vec3 dir = spot ? aim.normalized() : Vec3{0, -1, 0};
        spots[count * 4 + 0] = dir.x;
        spots[count * 4 + 1] = dir.y;
        spots[count * 4 + 2] = dir.z;
        spots[count * 4 + 3] = spot ? std::cos(spotAngle * 0.5f * kDegToRad) : -2.0f;
        lights[count * 4 + 0] = at.x;
        lights[count * 4 + 1] = at.y;
        lights[count * 4 + 2] = at.z;
        lights[count * 4 + 3] = std::max(range, 0.01f);
        colors[count * 3 + 0] = toLinear(c.r) * intensity;
        colors[count * 3 + 1] = toLinear(c.g) * intensity;
        colors[count * 3 + 2] = toLinear(c.b) * intensity;
        ++count;
    };
    if (lighting.viewLampRangeMetres > 0) {
        // Ahead of the camera and down near the road, where headlamps throw their light:
        // below a car's roof, so the chased car's roof and rear window never mirror it.
        Vec3 ahead = ct.forward();
        ahead.y = 0;
        ahead = ahead.normalized() * lighting.viewLampAheadMetres;
        put({eye.x + ahead.x, std::clamp(eye.y - 1.0f, 0.6f, 1.2f), eye.z + ahead.z},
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
        put(p.transform().position(), p.rangeMetres, p.color, p.intensity, p.transform().forward(),
            p.spotAngleDegrees);
    }
    stats_.pointLights = std::max(stats_.pointLights, count);
    glUniform1i(meshUniforms_[gl::kLightCount], count);
    glUniform4fv(meshUniforms_[gl::kLights], PointLight::kMaxPointLights, lights);
    glUniform3fv(meshUniforms_[gl::kLightColors], PointLight::kMaxPointLights, colors);
    glUniform4fv(meshUniforms_[gl::kLightSpots], PointLight::kMaxPointLights, spots);
}

} // namespace kb
