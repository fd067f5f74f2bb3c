// The driving display's pictures are painted through the sprite library, none blank, and
// each shows what the display needs of it: the dial's ticks where the needle's calibration
// puts the speeds, a needle pointing up from the centre, a wheel whose top is marked so
// that its turn shows, pedals of their own shapes.

#include "core/math.h"
#include "play/dashboard_pictures.h"
#include "render/sprite_library.h"
#include "support/picture_probe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kb;

namespace {

const auto pixel = test::pixelAtFraction;

bool whiteAt(const SpriteImage& img, float fx, float fy) {
    const std::uint8_t* p = pixel(img, fx, fy);
    return p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// A point on the square dial at a speed and a radius (fractions of the picture).
struct DialPoint {
    float x, y;
};
DialPoint onDial(float kmh, float radius) {
    const float a = (kDialSweepDegrees * kmh / kDialTopKmh - kDialZeroDegrees) * kDegToRad;
    return {0.5f + radius * std::sin(a), 0.5f - radius * std::cos(a)};
}

TEST(DashboardPictures, EveryNameIsPaintedIntoTheLibraryAndNoneIsBlank) {
    registerDashboardPictures();
    const SpriteLibrary library;
    for (std::string_view name : kDashboardPictureNames) {
        SCOPED_TRACE(std::string(name));
        const SpriteImage* img = library.find(name);
        ASSERT_NE(img, nullptr);
        ASSERT_GT(img->width, 0);
        // Shown at about this size on a 2400 x 1080 screen: not blown up from a thumbnail.
        EXPECT_GE(img->height, 120);
        std::size_t opaque = 0, clear = 0;
        for (std::size_t i = 3; i < img->rgba.size(); i += 4) {
            opaque += img->rgba[i] > 200 ? 1 : 0;
            clear += img->rgba[i] < 20 ? 1 : 0;
        }
        const std::size_t pixels = img->rgba.size() / 4;
        EXPECT_GT(opaque, pixels / 100) << "next to nothing painted";
        EXPECT_GT(clear, pixels / 50) << "a plain box, not a shape";
    }
    EXPECT_EQ(paintDashboardPicture("no_such_picture").width, 0);
}

TEST(DashboardPictures, TheDialsTicksLieWhereTheNeedlePointsForTheirSpeeds) {
    const SpriteImage dial = paintDashboardPicture("dash_dial");
    ASSERT_EQ(dial.width, dial.height);
    // A long tick every 20 km/h from 0 to the top, in white.
    for (float kmh = 0; kmh <= kDialTopKmh; kmh += 20) {
        const DialPoint p = onDial(kmh, 0.41f);
        EXPECT_TRUE(whiteAt(dial, p.x, p.y)) << kmh << " km/h";
    }
    // Between the ticks and beyond the top speed, the face: no tick.
    for (float kmh : {5.0f, 115.0f, kDialTopKmh + 15}) {
        const DialPoint p = onDial(kmh, 0.41f);
        EXPECT_FALSE(whiteAt(dial, p.x, p.y)) << kmh << " km/h";
    }
}

TEST(DashboardPictures, TheNeedlePointsUpAndTheWheelsTopIsMarked) {
    const SpriteImage needle = paintDashboardPicture("dash_needle");
    for (float fy : {0.12f, 0.3f, 0.45f})
        EXPECT_GT(pixel(needle, 0.5f, fy)[3], 200) << "no needle at " << fy;
    for (const DialPoint p : {DialPoint{0.5f, 0.8f}, DialPoint{0.2f, 0.5f}, DialPoint{0.8f, 0.5f}})
        EXPECT_LT(pixel(needle, p.x, p.y)[3], 20) << p.x << "," << p.y;

    // The mark is orange at the top of the rim, and the rim elsewhere is not.
    const SpriteImage wheel = paintDashboardPicture("control_wheel");
    auto orange = [&](float fx, float fy) {
        const std::uint8_t* p = pixel(wheel, fx, fy);
        return p[3] > 200 && p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 80;
    };
    EXPECT_TRUE(orange(0.5f, 0.06f));
    for (const DialPoint p :
         {DialPoint{0.5f, 0.94f}, DialPoint{0.06f, 0.5f}, DialPoint{0.94f, 0.5f}}) {
        EXPECT_FALSE(orange(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_GT(pixel(wheel, p.x, p.y)[3], 200) << "no rim at " << p.x << "," << p.y;
    }
}

// The brake is a wide pad, the gas a tall one: told apart by shape as well as caption.
TEST(DashboardPictures, ThePedalsHaveTheirOwnShapes) {
    struct Row {
        const char* name;
        bool wide;
    };
    for (const Row r : {Row{"control_brake", true}, Row{"control_gas", false}}) {
        const SpriteImage img = paintDashboardPicture(r.name);
        // The pad's extent along the middle row and the middle column.
        int across = 0, down = 0;
        for (int i = 0; i < img.width; ++i)
            across += img.alphaAt(i, img.height / 2) > 200 ? 1 : 0;
        for (int i = 0; i < img.height; ++i)
            down += img.alphaAt(img.width / 2 + img.width / 8, i) > 200 ? 1 : 0;
        EXPECT_EQ(across > down, r.wide) << r.name << ": " << across << " across, " << down;
    }
}

} // namespace
