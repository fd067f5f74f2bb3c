#pragma once
// The font of the UI pass: one TrueType font rasterised once into an alpha atlas
// (printable ASCII and Latin-1), with text measuring and layout in a box. Sizes are in
// screen pixels (the em height); the atlas is baked at one size and scaled, which
// reads well from about half to twice that size.

#include "ui/rect_transform.h"
#include "ui/text.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace kb {

// One glyph placed on screen: a box in pixels (y up) and its atlas coordinates, (u0, v0)
// at the corner (x0, y0).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class GlyphAtlas {
public:
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasHeight = 512;
    static constexpr float kBakeSize = 48; // pixels

    // The font that ships in assets/fonts (KERBSIDE_ASSETS overrides the folder).
    static std::filesystem::path bundledFontPath();

    // Reads and rasterises a font file; false with a log line naming the file when it
    // cannot be read or is no font. A failed load keeps what was loaded before.
    bool load(const std::filesystem::path& fontFile);
    bool loaded() const { return !glyphs_.empty(); }

    // Whether the atlas holds a glyph for this code point.
    bool has(char32_t codePoint) const { return glyphFor(codePoint, false) != nullptr; }

    // The width of the widest line of `utf8` (lines split at '\n'), at this size.
    float measure(std::string_view utf8, float pixelSize) const;
    float lineHeight(float pixelSize) const { return lineHeight_ * pixelSize / kBakeSize; }

    // Lays `utf8` out in `box` at this size: lines split at '\n' and wrapped at spaces
    // to the box width, placed by the anchor. Appends to `out` (cleared first). Code
    // points the atlas lacks draw as '?'.
    void layout(std::string_view utf8, float pixelSize, const Rect& box, TextAnchor anchor,
                std::vector<GlyphQuad>& out) const;

    // The atlas: one alpha byte per pixel, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    struct Glyph {
        char32_t codePoint;
        float x0, y0, x1, y1; // from the pen at the baseline, bake pixels, y down
        float u0, v0, u1, v1;
        float advance;
    };
    struct Line {
        std::size_t begin, end; // into codes_
        float width;            // bake pixels
    };

    const Glyph* glyphFor(char32_t codePoint, bool fallback) const;
    void decode(std::string_view utf8) const;
    void breakLines(float maxWidth) const; // bake pixels; <= 0: no wrapping

    std::vector<Glyph> glyphs_; // sorted by code point
    std::vector<std::uint8_t> pixels_;
    float ascent_ = 0, lineHeight_ = 0; // bake pixels
    // Scratch of layout() and measure(), kept so steady frames do not allocate.
    mutable std::vector<char32_t> codes_;
    mutable std::vector<Line> lines_;
};

} // namespace kb
