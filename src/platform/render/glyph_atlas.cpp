/*
 * Bakes a TrueType font into one 8-bit coverage bitmap at a fixed size and lays out UTF-8 text as
 * textured quads from it. load() replaces glyphs, metrics and pixels together at its end, so a
 * failed load leaves the earlier ones in place. measure() and layout() first decode text into
 * codes_, then breakLines() fills lines_ with index ranges into it. Both buffers are overwritten
 * by the next call, so calls on one atlas must not overlap. Line widths stay in bake-size units
 * until the caller scales them by pixelSize / kBakeSize.
 */
#include "render/glyph_atlas.h"

#include "core/log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace kb {

std::filesystem::path GlyphAtlas::bundledFontPath() {
    std::filesystem::path dir = KERBSIDE_ASSET_DIR;
    if (const char* env = std::getenv("KERBSIDE_ASSETS"); env && *env) dir = env;
    return dir / "fonts" / "DejaVuSans.ttf";
}

bool GlyphAtlas::load(const std::filesystem::path& fontFile) {
    std::ifstream in(fontFile, std::ios::binary);
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    stbtt_fontinfo info;
    if (!in.good() && !in.eof()) data.clear();
    if (data.empty() || stbtt_GetNumberOfFonts(data.data()) < 1 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::error("font: cannot read a TrueType font from " + fontFile.string());
        return false;
    }

    // Printable ASCII and the printable Latin-1 letters (player names, accents).
    static constexpr int kRanges[2][2] = {{32, 95}, {160, 96}};
    // Both ranges share this array: 95 entries for 32 to 126, then 96 for 160 to 255. Code point
    // 233 is thus at 95 + (233 - 160) = 168.
    std::vector<stbtt_packedchar> packed(95 + 96);
    std::vector<std::uint8_t> pixels(std::size_t(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pc;
    bool ok = stbtt_PackBegin(&pc, pixels.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr);
    if (ok) {
        stbtt_pack_range ranges[2] = {};
        for (int r = 0; r < 2; ++r) {
            ranges[r].font_size = STBTT_POINT_SIZE(kBakeSize); // an em of kBakeSize
            ranges[r].first_unicode_codepoint_in_range = kRanges[r][0];
            ranges[r].num_chars = kRanges[r][1];
            ranges[r].chardata_for_range = packed.data() + (r == 0 ? 0 : 95);
        }
        ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!ok) {
        Log::error("font: " + fontFile.string() + " does not fit the glyph atlas");
        return false;
    }

    // The ranges ascend without overlapping, so the glyphs end up sorted by code point, which the
    // binary search in glyphFor() relies on.
    std::vector<Glyph> glyphs;
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < kRanges[r][1]; ++i) {
            const char32_t cp = char32_t(kRanges[r][0] + i);
            // Code points the font lacks come out as its empty "missing" glyph: leave
            // them out so that they fall back to '?'.
            if (cp != U' ' && cp != 0xA0 && stbtt_FindGlyphIndex(&info, int(cp)) == 0) continue;
            const stbtt_packedchar& p = packed[std::size_t((r == 0 ? 0 : 95) + i)];
            glyphs.push_back({cp, p.xoff, p.yoff, p.xoff2, p.yoff2, float(p.x0) / kAtlasWidth,
                              float(p.y0) / kAtlasHeight, float(p.x1) / kAtlasWidth,
                              float(p.y1) / kAtlasHeight, p.xadvance});
        }

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The em mapping must match the size the glyphs were packed at, or line spacing would not fit
    // them. A font's descent is normally negative, so subtracting it below adds to the line
    // height.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
    ascent_ = float(ascent) * scale;
    lineHeight_ = float(ascent - descent + gap) * scale;
    glyphs_ = std::move(glyphs);
    pixels_ = std::move(pixels);
    return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyphFor(char32_t codePoint, bool fallback) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codePoint,
                               [](const Glyph& g, char32_t c) { return g.codePoint < c; });
    if (it != glyphs_.end() && it->codePoint == codePoint) return &*it;
    // The retry passes false, which ends the recursion when the font has no '?' either; the result
    // is then null and callers must check for it.
    return fallback && codePoint != U'?' ? glyphFor(U'?', false) : nullptr;
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits: 0xC3 0xA9
// has one, giving (0x03 << 6) | 0x29 = 0xE9. After a bad sequence only the lead byte is consumed,
// so a valid character that follows it is still decoded.
void GlyphAtlas::decode(std::string_view s) const {
    codes_.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0   ? b
                      : extra == 1 ? (b & 0x1F)
                      : extra == 2 ? (b & 0x0F)
                                   : (b & 0x07);
        if (extra < 0 || i + std::size_t(extra) >= s.size()) {
            codes_.push_back(U'?'); // a stray or cut-off byte
            ++i;
            continue;
        }
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c >> 6) != 2) good = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        codes_.push_back(good ? cp : U'?');
        i += good ? std::size_t(extra) + 1 : 1;
    }
}

// Splits codes_ into half-open ranges; a maxWidth of 0 or less turns wrapping off, leaving only
// newlines to break. A word wider than the limit runs over, since lines wrap only at spaces. With
// advances of 10 and a limit of 45, "ab cde" reaches 40 after 'c'; 'd' would make 50, so the line
// [0, 2) of width 20 is stored and the next starts at 'c' with its 10 counted again. Empty text
// still gives one empty line.
void GlyphAtlas::breakLines(float maxWidth) const {
    lines_.clear();
    std::size_t begin = 0;
    float width = 0;
    std::size_t lastSpace = std::size_t(-1);
    float widthAtSpace = 0;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const char32_t c = codes_[i];
        if (c == U'\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = std::size_t(-1);
            continue;
        }
        const Glyph* g = glyphFor(c, true);
        const float advance = g ? g->advance : 0;
        if (c == U' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        if (maxWidth > 0 && width + advance > maxWidth && c != U' ' &&
            lastSpace != std::size_t(-1) && lastSpace >= begin) {
            // Wrap at the last space: the space itself is dropped.
            lines_.push_back({begin, lastSpace, widthAtSpace});
            begin = lastSpace + 1;
            width = 0;
            for (std::size_t k = begin; k < i; ++k)
                if (const Glyph* h = glyphFor(codes_[k], true)) width += h->advance;
            lastSpace = std::size_t(-1);
        }
        width += advance;
    }
    lines_.push_back({begin, codes_.size(), width});
}

float GlyphAtlas::measure(std::string_view utf8, float pixelSize) const {
    if (!loaded()) return 0;
    decode(utf8);
    breakLines(0);
    float widest = 0;
    for (const Line& l : lines_)
        widest = std::max(widest, l.width);
    return widest * pixelSize / kBakeSize;
}

void GlyphAtlas::layout(std::string_view utf8, float pixelSize, const Rect& box, TextAnchor anchor,
                        std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!loaded() || pixelSize <= 0) return;
    const float s = pixelSize / kBakeSize;
    decode(utf8);
    breakLines(box.width / s);

    const int a = int(anchor);
    const int column = a % 3; // left, centre, right
    const int row = a / 3;    // upper, middle, lower
    const float block = float(lines_.size()) * lineHeight_ * s;
    // With box.y 0, a height of 100 and a block of 40, top is 100 for the upper row, 70 for the
    // middle and 40 for the lower. A block taller than the box overflows it.
    float top = box.y + box.height; // y up
    if (row == 1) top = box.y + (box.height + block) * 0.5f;
    if (row == 2) top = box.y + block;

    float baseline = top - ascent_ * s;
    for (const Line& line : lines_) {
        float pen = box.x;
        if (column == 1) pen = box.x + (box.width - line.width * s) * 0.5f;
        if (column == 2) pen = box.x + box.width - line.width * s;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = glyphFor(codes_[i], true);
            if (!g) continue;
            // A glyph without ink, such as a space, adds no quad but still moves the pen. Baked
            // offsets run downwards while the layout runs upwards, so y1 and v1 belong to the
            // quad's lower edge.
            if (g->x1 > g->x0)
                out.push_back({pen + g->x0 * s, baseline - g->y1 * s, pen + g->x1 * s,
                               baseline - g->y0 * s, g->u0, g->v1, g->u1, g->v0});
            pen += g->advance * s;
        }
        baseline -= lineHeight_ * s;
    }
}

} // namespace kb
