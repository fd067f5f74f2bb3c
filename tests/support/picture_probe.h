#pragma once
// Reading a painted picture back in the painter's own units, for the picture tests.

#include "render/sprite_library.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kb::test {

struct Rgba {
    int r, g, b, a;
};

// The pixel under a point given in canvas units (0..100 down the picture's height, y down).
inline Rgba pixelAt(const SpriteImage& img, float ux, float uy) {
    const float s = float(img.height) / 100.0f;
    const int x = std::clamp(int(ux * s), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - int(uy * s), 0, img.height - 1);
    const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel's RGBA bytes at a point given in fractions of the picture's size, y measured
// from the top.
inline const std::uint8_t* pixelAtFraction(const SpriteImage& img, float fx, float fyFromTop) {
    const int x = int(fx * float(img.width - 1));
    const int y = img.height - 1 - int(fyFromTop * float(img.height - 1));
    return &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
}

} // namespace kb::test
