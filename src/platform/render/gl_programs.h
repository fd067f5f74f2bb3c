#pragma once
// The GL objects the backend's passes share: the shader programs (built from the GLSL
// files in shaders/, embedded at build time) with the uniforms each pass sets, the
// layout of a mesh instance, and textures made from pixels. GL's own types stay in the .cpp files;
// the numbers here are GL names and enums.

#include <cstdint>
#include <vector>

namespace kb::gl {

// The mesh program's uniforms, in the order OpenGlRenderBackend keeps their locations.
enum MeshUniform {
    kViewProjection,
    kShadowMatrix,
    kShadowNormalOffset,
    kMeshTexture,
    kShadowMap,
    kSunDirection,
    kSunColor,
    kAmbient,
    kSkyReflect,
    kGroundReflect,
    kEye,
    kFogColor,
    kFog,
    kShadow,
    kLightCount,
    kLights,
    kLightColors,
    kLightSpots,
    kMeshUniformCount
};
extern const char* const kMeshUniformNames[kMeshUniformCount];

enum SkyUniform {
    kSkyForward,
    kSkyRight,
    kSkyUp,
    kHorizon,
    kZenith,
    kSunToward,
    kSunTint,
    kClouds,
    kSkyUniformCount
};
extern const char* const kSkyUniformNames[kSkyUniformCount];

// A mesh instance as the mesh and depth programs read it, floats in this order: the
// pose (4 columns), the normal matrix (3 columns of 3, each followed by metallic,
// roughness and clear coat), colour, emission (rgb, then 1 for unlit), texture tiling
// (scale xy, offset zw).
inline constexpr int kInstanceFloats = 40;
inline constexpr int kInstanceFirstAttribute = 3; // after position, normal and uv
inline constexpr int kInstanceAttributes = 10;    // vec4 each

enum UiUniform { kScreen, kUiTexture, kAlphaOnly, kRadial, kUiUniformCount };
extern const char* const kUiUniformNames[kUiUniformCount];

// A linked program, or 0 with a log line saying what does not compile or link. The mesh
// and sky programs come in two variants each, since a software rasteriser runs every
// branch and loop a shader holds: with and without point lights and fog, by day and by
// night.
unsigned meshProgram(bool lampsAndFog);
unsigned uiProgram();
unsigned skyProgram(bool night);
unsigned depthProgram(); // the shadow map's: uViewProjection only

// A 2D texture with linear filtering; `format` is GL_RGBA or GL_RED (one byte a pixel).
unsigned makeTexture(int width, int height, unsigned format, const void* pixels, bool repeat);

// The soft footprint the shadow pass draws under cars and people, RGBA, size x size.
std::vector<std::uint8_t> shadowBlobPixels(int size);

// The painted sky's clouds: soft noise that tiles, one byte a pixel, size x size.
std::vector<std::uint8_t> cloudPixels(int size);

} // namespace kb::gl
