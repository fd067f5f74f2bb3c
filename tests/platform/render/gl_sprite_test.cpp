// The procedural sprites: white pixels shaped by alpha, rows bottom first.

#include "core/core.h"
#include "render/sprite_library.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

constexpr int N = SpriteLibrary::kSize;

TEST(SpriteLibrary, ProceduralShapes) {
    SpriteLibrary lib;
    struct Probe {
        const char* sprite;
        int x, y;
        bool opaque;
    };
    const Probe probes[] = {
        {"white", 0, 0, true},
        {"white", N - 1, N - 1, true},
        {"circle", N / 2, N / 2, true},
        {"circle", 0, 0, false},
        {"circle", N - 1, N / 2, true},
        {"circle", N - 2, N - 2, false},
        {"rounded", N / 2, 1, true},
        {"rounded", 0, 0, false},
        {"rounded", 1, N / 2, true},
        {"rounded", N - 1, N - 1, false},
        // The arrow points up: a wide head near the top, a narrow shaft below.
        {"arrow", N / 2, N - 6, true},
        {"arrow", N / 8, N / 2 + 2, true},
        {"arrow", N / 8, N / 4, false},
        {"arrow", N / 2, N / 4, true},
        {"arrow", N / 8, N - 6, false},
        // The wheel: rim and hub, open between them above the spokes.
        {"steering_wheel", N / 2, N - 3, true},
        {"steering_wheel", N / 2, N / 2, true},
        {"steering_wheel", N / 2, N * 3 / 4 - 2, false},
        {"steering_wheel", 0, 0, false},
        {"joystick_base", N / 2, N / 2, false},
        {"joystick_base", N / 2, 2, true},
        {"joystick_knob", N / 2, N / 2, true},
    };
    for (const Probe& p : probes) {
        const SpriteImage* img = lib.find(p.sprite);
        ASSERT_NE(img, nullptr) << p.sprite;
        ASSERT_EQ(img->width, N);
        ASSERT_EQ(img->rgba.size(), std::size_t(N * N * 4));
        const std::uint8_t a = img->alphaAt(p.x, p.y);
        EXPECT_EQ(a > 200, p.opaque) << p.sprite << " at " << p.x << "," << p.y << ": " << int(a);
        EXPECT_EQ(a < 55, !p.opaque) << p.sprite << " at " << p.x << "," << p.y << ": " << int(a);
    }
    // Colour comes from the image's tint: every pixel is white.
    for (const char* name :
         {"white", "circle", "rounded", "arrow", "steering_wheel", "joystick_base"}) {
        const SpriteImage& img = *lib.find(name);
        for (std::size_t i = 0; i < img.rgba.size(); i += 4)
            ASSERT_EQ(img.rgba[i] & img.rgba[i + 1] & img.rgba[i + 2], 255) << name;
    }
}

TEST(SpriteLibrary, StripesAreOpaqueAndTile) {
    SpriteLibrary lib;
    const SpriteImage& img = *lib.find("arrow_stripes");
    auto grey = [&](int x, int y) { return img.rgba[std::size_t(y * N + x) * 4]; };
    bool light = false, dark = false;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            ASSERT_EQ(img.alphaAt(x, y), 255);
            light |= grey(x, y) == 255;
            dark |= grey(x, y) < 200;
        }
        // Along each diagonal the shade stays, across the wrap too, so no seam shows
        // where the texture repeats.
        for (int x = 0; x < N; ++x)
            ASSERT_EQ(grey(x, y), grey((x + 1) % N, (y + N - 1) % N)) << x << "," << y;
    }
    EXPECT_TRUE(light && dark);
}

TEST(SpriteLibrary, UnknownNamesAndBadImages) {
    LogCapture log;
    SpriteLibrary lib;
    EXPECT_EQ(lib.find("missing"), nullptr);
    EXPECT_FALSE(lib.add("short", SpriteImage{4, 4, std::vector<std::uint8_t>(15)}));
    EXPECT_EQ(lib.find("short"), nullptr);
    EXPECT_TRUE(log.contains("sprite 'short'"));
    EXPECT_TRUE(lib.add("dot", SpriteImage{1, 1, {1, 2, 3, 4}}));
    EXPECT_EQ(lib.find("dot")->alphaAt(0, 0), 4);
    EXPECT_EQ(lib.find("dot")->alphaAt(1, 0), 0); // outside
}

} // namespace
