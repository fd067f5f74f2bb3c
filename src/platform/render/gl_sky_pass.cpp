// The GL backend's painted sky (shaders/sky.frag): drawn after a camera's opaque meshes,
// at the far plane, so it colours only the pixels they left. Its horizon is the sky
// colour (the scene's or the camera's background), its zenith a deeper shade of it; by
// day the sun sits where its light comes from, by night the moon does.

#include "core/engine.h"
#include "render/camera.h"
#include "render/gl_programs.h"
#include "render/opengl_render_backend.h"
#include "render/scene_lighting.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kb {

namespace {

// A hash of a lattice point, repeating every `period` cells.
float latticeHash(int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float valueNoise(float x, float y, int period) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = latticeHash(ix, iy, period), b = latticeHash(ix + 1, iy, period);
    const float c = latticeHash(ix, iy + 1, period), d = latticeHash(ix + 1, iy + 1, period);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

} // namespace

// Four octaves of value noise that tile at the texture's edge, one byte a texel.
std::vector<std::uint8_t> gl::cloudPixels(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = 0, weight = 0.5f;
            int period = 8;
            for (int octave = 0; octave < 4; ++octave, weight *= 0.5f, period *= 2) {
                const float scale = float(period) / float(size);
                n += weight * valueNoise(float(x) * scale, float(y) * scale, period);
            }
            px[std::size_t(y) * std::size_t(size) + std::size_t(x)] =
                std::uint8_t(std::clamp(n / 0.9375f, 0.0f, 1.0f) * 255 + 0.5f);
        }
    return px;
}

void OpenGlRenderBackend::drawSky(const Camera& camera, const LightingSettings& lighting) {
    const Transform& ct = camera.transform();
    const float tanY = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad * 0.5f);
    const float tanX = tanY * float(width_) / float(height_);
    const Vec3 forward = ct.forward();
    const Vec3 right = ct.right() * tanX;
    const Vec3 up = ct.up() * tanY;
    const Color& horizon = lighting.overrideSky ? lighting.skyColor : camera.backgroundColor;
    const bool night = lighting.sunIntensity < 0.5f;
    // Overhead the sky is deeper and bluer than at the horizon, where haze pales it.
    const Color zenith = night ? Color{horizon.r * 0.45f, horizon.g * 0.5f, horizon.b * 0.7f, 1}
                               : Color{horizon.r * 0.55f, horizon.g * 0.72f,
                                       std::min(horizon.b * 0.98f + 0.02f, 1.0f), 1};
    const Vec3 toward = (lighting.sunDirection * -1.0f).normalized();

    const int* skyUniforms_ = skyUniformSets_[night ? 1 : 0];
    glUseProgram(skyPrograms_[night ? 1 : 0]);
    glUniform3f(skyUniforms_[gl::kSkyForward], forward.x, forward.y, forward.z);
    glUniform3f(skyUniforms_[gl::kSkyRight], right.x, right.y, right.z);
    glUniform3f(skyUniforms_[gl::kSkyUp], up.x, up.y, up.z);
    glUniform3f(skyUniforms_[gl::kHorizon], horizon.r, horizon.g, horizon.b);
    glUniform3f(skyUniforms_[gl::kZenith], zenith.r, zenith.g, zenith.b);
    glUniform3f(skyUniforms_[gl::kSunToward], toward.x, toward.y, toward.z);
    glUniform3f(skyUniforms_[gl::kSunTint], lighting.sunColor.r, lighting.sunColor.g,
                lighting.sunColor.b);
    glUniform1i(skyUniforms_[gl::kClouds], 0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

} // namespace kb
