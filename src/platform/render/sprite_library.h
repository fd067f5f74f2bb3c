#pragma once
// Sprites that images name in Image::sprite, drawn by code into RGBA pixels: "white" (a
// plain box), "circle" (a disc with a soft edge), "rounded" (a box with rounded corners,
// buttons and panels), "arrow" (pointing up, navigation hints), the on-screen controls
// ("steering_wheel", "joystick_base", "joystick_knob") and "arrow_stripes" (a tiling
// texture). Rows run bottom to top, as GL textures do. The GL backend uploads each sprite once, on
// first use.
//
// The game's own pictures come in as named painters: the game registers them at start-up
// and a library paints each one the first time it is looked up, so a run pays only for the
// pictures it shows, and a lookup after that neither paints nor allocates.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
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

// Paints one picture; called at most once per library and name.
using SpritePainter = std::function<SpriteImage()>;

class SpriteLibrary {
public:
    static constexpr int kSize = 64; // pixels per side of the procedural sprites

    // Holds the procedural sprites from the start.
    SpriteLibrary();

    // Adds or replaces a sprite; one whose pixel count does not match its size is refused
    // with a log line.
    bool add(std::string name, SpriteImage image);
    // The sprite by name, painted now if only its painter was there; null for a name that
    // is neither (or whose painter gave a wrong image, refused once with a log line).
    const SpriteImage* find(std::string_view name) const;

    // Registers (or replaces) the painter of `name` for every library, those made before
    // as well as after: libraries live inside renderers the game does not build itself.
    // Register at start-up, before frames are drawn; a sprite a library already holds
    // under that name keeps its pixels.
    static void addPainter(std::string name, SpritePainter painter);

private:
    // Painted on lookup, so filled from a const find.
    mutable std::map<std::string, SpriteImage, std::less<>> sprites_;
    mutable std::set<std::string, std::less<>> refused_; // painters that failed
};

} // namespace kb
