#pragma once
// A material: how a mesh's surface looks. A plain value: a renderer holds its own
// copies, so changing one renderer's material never changes another's. Shader
// keywords switch shader features on and off by name; the game lights its traffic
// lamps with "_EMISSION", which makes the backend add emissionColor.

#include "core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Color tint = Color::white())
        : name(std::move(materialName)), color(tint) {}

    std::string name;
    Color color = Color::white();         // main colour, multiplies the texture
    std::string texture;                  // main texture name; empty: plain colour
    Vec2 textureOffset{};                 // main texture offset in texture widths (scrolls)
    Vec2 textureScale{1, 1};              // main texture tiling
    Color emissionColor = Color::black(); // added where "_EMISSION" is on
    float metallic = 0.0f;                // metal-roughness shading: 0 dielectric, 1 metal
    float roughness = 0.6f;               // 0 mirror-smooth, 1 fully rough
    float clearcoat = 0.0f;               // strength of a paint's lacquer highlight, 0..1

    // Keywords are case-sensitive names. Enabling one twice keeps one; disabling one
    // that is off is no change. An empty name is refused with a warning.
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& enabledKeywords() const { return keywords_; } // sorted
    // Room for this many keywords, so that switching them in play does not allocate.
    void reserveKeywords(std::size_t count) { keywords_.reserve(count); }

    bool operator==(const Material&) const = default;

private:
    std::vector<std::string> keywords_; // sorted, unique
};

} // namespace kb
