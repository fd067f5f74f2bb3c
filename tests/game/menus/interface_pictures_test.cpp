// The driving interface's own pictures are painted through the sprite library and tell lit
// from unlit, left from right.

#include "menus/interface_pictures.h"
#include "render/sprite_library.h"
#include "support/picture_probe.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

const auto pixel = test::pixelAtFraction;

bool greenAt(const SpriteImage& img, float fx, float fy) {
    const std::uint8_t* p = pixel(img, fx, fy);
    return p[3] > 200 && p[1] > p[0] + 60 && p[1] > p[2] + 60;
}

TEST(InterfacePictures, EveryNameIsPaintedIntoTheLibrary) {
    registerInterfacePictures();
    const SpriteLibrary library;
    for (std::string_view name : kInterfacePictureNames) {
        SCOPED_TRACE(std::string(name));
        const SpriteImage* img = library.find(name);
        ASSERT_NE(img, nullptr);
        ASSERT_GT(img->width, 0);
        EXPECT_GT(pixel(*img, 0.5f, 0.5f)[3], 0) << "blank in the middle";
    }
    EXPECT_EQ(paintInterfacePicture("no_such_picture").width, 0);
}

TEST(InterfacePictures, IndicatorArrowsPointTheirWayAndLightUp) {
    const SpriteImage leftOn = paintInterfacePicture("indicator_left_on");
    const SpriteImage leftOff = paintInterfacePicture("indicator_left_off");
    const SpriteImage rightOn = paintInterfacePicture("indicator_right_on");
    // The head of the arrow is green on its own side only.
    EXPECT_TRUE(greenAt(leftOn, 0.25f, 0.5f));
    EXPECT_FALSE(greenAt(leftOn, 0.75f, 0.3f));
    EXPECT_TRUE(greenAt(rightOn, 0.75f, 0.5f));
    EXPECT_FALSE(greenAt(rightOn, 0.25f, 0.3f));
    // Unlit, nothing is green.
    for (float fx : {0.3f, 0.5f, 0.7f})
        EXPECT_FALSE(greenAt(leftOff, fx, 0.5f));
}

} // namespace
