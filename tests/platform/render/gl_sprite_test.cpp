// The procedural sprites: white pixels shaped by alpha, rows bottom first; and the
// painters a game hands over, painted once per library on first lookup.

#include "core/core.h"
#include "render/sprite_library.h"
#include "support/allocation_counter.h"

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

// Every frame looks its sprites up: after the first lookup a painted picture costs no
// paint and no allocation, in every library, and a bad painter is refused once.
TEST(SpriteLibrary, PaintersPaintOncePerLibraryOnFirstLookup) {
    LogCapture log;
    int painted = 0, badPainted = 0;
    SpriteLibrary::addPainter("test_painted", [&painted] {
        ++painted;
        return SpriteImage{2, 1, {9, 9, 9, 10, 9, 9, 9, 20}};
    });
    SpriteLibrary::addPainter("test_bad", [&badPainted] {
        ++badPainted;
        return SpriteImage{2, 2, std::vector<std::uint8_t>(3)};
    });

    const SpriteLibrary first; // made before use, as a renderer's is
    EXPECT_EQ(painted, 0);     // nothing painted until it is shown
    const SpriteImage* img = first.find("test_painted");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->alphaAt(1, 0), 20);
    EXPECT_EQ(first.find("test_bad"), nullptr);
    int same = 0, refused = 0;
    long allocations = 0;
    {
        test::AllocationWindow window;
        for (int frame = 0; frame < 10; ++frame) {
            same += first.find("test_painted") == img;
            refused += first.find("test_bad") == nullptr;
        }
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(same, 10);
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(badPainted, 1);
    EXPECT_TRUE(log.contains("painter of 'test_bad'"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);

    SpriteLibrary second; // a second renderer paints its own copy
    ASSERT_NE(second.find("test_painted"), nullptr);
    EXPECT_EQ(painted, 2);
    // A sprite the library holds already wins over a painter of that name.
    ASSERT_TRUE(second.add("test_held", SpriteImage{1, 1, {1, 2, 3, 4}}));
    SpriteLibrary::addPainter("test_held", [] { return SpriteImage{1, 1, {0, 0, 0, 99}}; });
    EXPECT_EQ(second.find("test_held")->alphaAt(0, 0), 4);
}

} // namespace
