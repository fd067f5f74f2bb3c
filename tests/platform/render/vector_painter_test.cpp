// The vector painter: partial coverage at an edge, holes cut out, overlaps painted once,
// and clear pixels beside paint taking its colour.

#include "render/vector_painter.h"

#include "support/picture_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kb;

namespace {

using test::Rgba;

Rgba at(const SpriteImage& img, float ux, float uy) {
    return test::pixelAt(img, ux, uy);
}

// Partial coverage at an edge, holes cut out, overlaps painted once.
TEST(VectorCanvas, CoverageAtEdgesHolesAndOverlaps) {
    VectorCanvas canvas(100, 100); // one pixel per unit
    canvas.fill(VectorShape().add({{10, 10}, {30.5f, 10}, {30.5f, 30}, {10, 30}}),
                {1, 0, 0, 1}); // the right edge halves column 30
    canvas.fill(VectorShape().ring({70, 30}, 20, 10), {0, 0, 1, 1});
    VectorShape twice;
    twice.roundRect({10, 60}, {40, 90}, 0).roundRect({20, 60}, {50, 90}, 0);
    canvas.fill(twice, {0, 1, 0, 0.5f});
    const SpriteImage img = canvas.image();
    EXPECT_EQ(at(img, 20.5f, 20.5f).a, 255);
    EXPECT_NEAR(at(img, 30.5f, 20.5f).a, 128, 3);
    EXPECT_EQ(at(img, 31.5f, 20.5f).a, 0);
    EXPECT_EQ(at(img, 70.5f, 30.5f).a, 0);        // the hole
    EXPECT_EQ(at(img, 55.5f, 30.5f).a, 255);      // the ring
    EXPECT_NEAR(at(img, 30.5f, 75.5f).a, 128, 2); // both rectangles: still half
    EXPECT_NEAR(at(img, 12.5f, 75.5f).a, 128, 2);
    // Clear pixels next to paint take its colour, so filtering keeps the edge red.
    EXPECT_GT(at(img, 31.5f, 20.5f).r, 200);
}

} // namespace
