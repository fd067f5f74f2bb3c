// The bundled font's glyph atlas: coverage of the printable characters, measuring,
// and laying text out in a box.

#include "core/core.h"
#include "render/glyph_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kb;

namespace {

struct GlyphAtlasFixture : ::testing::Test {
    static void SetUpTestSuite() {
        atlas = new GlyphAtlas();
        ASSERT_TRUE(atlas->load(GlyphAtlas::bundledFontPath()))
            << GlyphAtlas::bundledFontPath().string();
    }
    static void TearDownTestSuite() { delete atlas; }
    static GlyphAtlas* atlas;
    std::vector<GlyphQuad> quads;
};
GlyphAtlas* GlyphAtlasFixture::atlas = nullptr;

TEST_F(GlyphAtlasFixture, HoldsEveryPrintableAsciiGlyphAndLatinLetters) {
    for (char32_t c = 32; c < 127; ++c)
        EXPECT_TRUE(atlas->has(c)) << int(c);
    for (char32_t c : {U'é', U'ü', U'ß', U'Ø'})
        EXPECT_TRUE(atlas->has(c)) << int(c);
    EXPECT_FALSE(atlas->has(U'\t'));
    EXPECT_FALSE(atlas->has(U'€'));
    // The atlas holds ink: a good share of its pixels are set.
    const auto& px = atlas->pixels();
    ASSERT_EQ(px.size(), std::size_t(GlyphAtlas::kAtlasWidth * GlyphAtlas::kAtlasHeight));
    EXPECT_GT(std::count_if(px.begin(), px.end(), [](std::uint8_t a) { return a > 128; }), 20000);
}

TEST_F(GlyphAtlasFixture, MeasuresTheWidestLineInProportionToSize) {
    EXPECT_EQ(atlas->measure("", 32), 0);
    const float w = atlas->measure("Kerbside", 32);
    EXPECT_GT(w, 32 * 3);
    EXPECT_LT(w, 32 * 6);
    EXPECT_NEAR(atlas->measure("Kerbside", 64), 2 * w, 0.01f);
    EXPECT_LT(atlas->measure("iiii", 32), atlas->measure("WWWW", 32));
    EXPECT_FLOAT_EQ(atlas->measure("ab\nKerbside\nc", 32), w);
    // A character the font lacks measures as '?', as it is drawn.
    EXPECT_FLOAT_EQ(atlas->measure("a\xE2\x82\xAC", 32), atlas->measure("a?", 32));
    EXPECT_FLOAT_EQ(atlas->measure("a\xE2", 32), atlas->measure("a?", 32)); // cut-off UTF-8
    EXPECT_GT(atlas->lineHeight(32), 32);
}

TEST_F(GlyphAtlasFixture, LaysOutByAnchorAndWrapsAtSpaces) {
    const Rect box{100, 200, 400, 100};
    struct Case {
        TextAnchor anchor;
        float left, right, top, bottom; // expected ink bounds, within a few pixels
    };
    const float w = atlas->measure("Go", 40);
    const float line = atlas->lineHeight(40);
    auto bounds = [&](float& l, float& r, float& t, float& b) {
        l = 1e9f, r = -1e9f, t = -1e9f, b = 1e9f;
        for (const GlyphQuad& q : quads) {
            l = std::min(l, q.x0);
            r = std::max(r, q.x1);
            t = std::max(t, q.y1);
            b = std::min(b, q.y0);
        }
    };
    for (const Case c :
         {Case{TextAnchor::UpperLeft, 100, 100 + w, 300, 300 - line},
          Case{TextAnchor::MiddleCenter, 300 - w / 2, 300 + w / 2, 250 + line / 2, 250 - line / 2},
          Case{TextAnchor::LowerRight, 500 - w, 500, 200 + line, 200}}) {
        SCOPED_TRACE(int(c.anchor));
        atlas->layout("Go", 40, box, c.anchor, quads);
        ASSERT_EQ(quads.size(), 2u);
        float l, r, t, b;
        bounds(l, r, t, b);
        EXPECT_NEAR(l, c.left, 6);
        EXPECT_NEAR(r, c.right, 6);
        EXPECT_LE(t, c.top + 1); // ink stays inside the line box
        EXPECT_GE(b, c.bottom - 1);
        EXPECT_GT(t - b, 40 * 0.5f);
        for (const GlyphQuad& q : quads)
            EXPECT_GT(q.v0, q.v1); // atlas rows run top first
    }

    // Words that do not fit the box's width go to the next line; spaces are not drawn.
    atlas->layout("one two three four", 40, Rect{0, 0, atlas->measure("one two", 40) + 1, 500},
                  TextAnchor::UpperLeft, quads);
    ASSERT_EQ(quads.size(), 15u);
    float top = -1e9f, bottom = 1e9f;
    for (const GlyphQuad& q : quads) {
        top = std::max(top, q.y1);
        bottom = std::min(bottom, q.y0);
        EXPECT_LE(q.x1, atlas->measure("one two", 40) + 2);
    }
    EXPECT_GT(top - bottom, line * 2); // three lines: "one two", "three", "four"
    EXPECT_LT(top - bottom, line * 3);
}

TEST(GlyphAtlas, ABadFontFileIsRefusedWithItsName) {
    LogCapture log;
    GlyphAtlas atlas;
    EXPECT_FALSE(atlas.load("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.contains("/nonexistent/font.ttf"));
    EXPECT_FALSE(atlas.loaded());
    std::vector<GlyphQuad> quads{{}};
    atlas.layout("text", 20, Rect{0, 0, 100, 100}, TextAnchor::MiddleCenter, quads);
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(atlas.measure("text", 20), 0);
}

} // namespace
