#pragma once
// Sprites that images name in Image::sprite, drawn by code into RGBA pixels: "white" (a
// plain box), "circle" (a disc with a soft edge), "rounded" (a box with rounded corners,
// buttons and panels), "arrow" (pointing up, navigation hints), the on-screen controls
// ("steering_wheel", "joystick_base", "joystick_knob") and "arrow_stripes" (a tiling
// texture). Rows run bottom to top, as GL textures do. The GL backend uploads each sprite once, on
// first use.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, bottom row first

    // Alpha at a pixel (0 outside the image).
    std::uint8_t alphaAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return rgba[std::size_t(y * width + x) * 4 + 3];
    }
};

class SpriteLibrary {
public:
    static constexpr int kSize = 64; // pixels per side of the procedural sprites

    // Holds the procedural sprites from the start.
    SpriteLibrary();

    // Adds or replaces a sprite; one whose pixel count does not match its size is refused
    // with a log line.
    bool add(std::string name, SpriteImage image);
    // The sprite by name, or null.
    const SpriteImage* find(std::string_view name) const;

private:
    std::map<std::string, SpriteImage, std::less<>> sprites_;
};

} // namespace kb
