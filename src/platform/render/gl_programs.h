#pragma once
// The GL objects the backend's passes share: the two shader programs (built from the
// GLSL files in shaders/, embedded at build time) with the uniforms each pass sets, and
// textures made from pixels. GL's own types stay in the .cpp files; the numbers here are
// GL names and enums.

#include <cstdint>
#include <vector>

namespace kb::gl {

// The mesh program's uniforms, in the order OpenGlRenderBackend keeps their locations.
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
extern const char* const kMeshUniformNames[kMeshUniformCount];

enum UiUniform { kScreen, kUiTexture, kAlphaOnly, kRadial, kUiUniformCount };
extern const char* const kUiUniformNames[kUiUniformCount];

// A linked program, or 0 with a log line saying what does not compile or link.
unsigned meshProgram();
unsigned uiProgram();

// A 2D texture with linear filtering; `format` is GL_RGBA or GL_RED (one byte a pixel).
unsigned makeTexture(int width, int height, unsigned format, const void* pixels, bool repeat);

// The soft footprint the shadow pass draws under cars and people, RGBA, size x size.
std::vector<std::uint8_t> shadowBlobPixels(int size);

} // namespace kb::gl
