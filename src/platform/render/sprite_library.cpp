#include "render/sprite_library.h"

#include "core/log.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kb {

namespace {

std::map<std::string, SpritePainter, std::less<>>& painters() {
    static std::map<std::string, SpritePainter, std::less<>> registered;
    return registered;
}

bool wellFormed(const std::string& name, const SpriteImage& image) {
    return !name.empty() && image.width > 0 && image.height > 0 &&
           image.rgba.size() == std::size_t(image.width) * std::size_t(image.height) * 4;
}

// White pixels whose alpha is the coverage `inside` gives for a pixel centre (in
// 0..1 units across the sprite), so every procedural sprite tints cleanly.
SpriteImage draw(const std::function<float(float, float)>& inside) {
    const int n = SpriteLibrary::kSize;
    SpriteImage img{n, n, std::vector<std::uint8_t>(std::size_t(n * n * 4), 255)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float a = std::clamp(inside((x + 0.5f) / n, (y + 0.5f) / n), 0.0f, 1.0f);
            img.rgba[std::size_t(y * n + x) * 4 + 3] = std::uint8_t(std::lround(a * 255));
        }
    return img;
}

// Coverage from a signed distance in sprite units (negative inside), about one pixel
// of soft edge.
float edge(float distance) {
    return 0.5f - distance * SpriteLibrary::kSize;
}

float circle(float x, float y) {
    return edge(std::hypot(x - 0.5f, y - 0.5f) - 0.5f);
}

float rounded(float x, float y) {
    const float r = 0.25f; // corner radius
    const float qx = std::max(std::abs(x - 0.5f) - (0.5f - r), 0.0f);
    const float qy = std::max(std::abs(y - 0.5f) - (0.5f - r), 0.0f);
    return edge(std::hypot(qx, qy) - r);
}

// An arrow pointing up: a triangular head over a shaft.
float arrow(float x, float y) {
    const float cx = std::abs(x - 0.5f);
    if (y >= 0.5f) return edge(std::max(cx - (1.0f - y) * 0.9f, y - 0.95f)); // head
    return edge(std::max(cx - 0.15f, 0.05f - y));                            // shaft
}

// A ring between two radii (sprite units from the centre).
float ring(float x, float y, float inner, float outer) {
    const float r = std::hypot(x - 0.5f, y - 0.5f);
    return edge(std::max(r - outer, inner - r));
}

// A wheel rim with three spokes: left, right and down.
float steeringWheel(float x, float y) {
    const float rim = ring(x, y, 0.38f, 0.5f);
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::hypot(dx, dy);
    const float across = edge(std::abs(dy) - 0.05f) * (dx * dx < 0.16f ? 1.0f : 0.0f);
    const float down = edge(std::abs(dx) - 0.05f) * (dy < 0 && r < 0.4f ? 1.0f : 0.0f);
    const float hub = edge(r - 0.12f);
    return std::max({rim, std::min(across, 1.0f), std::min(down, 1.0f), hub});
}

// Opaque diagonal stripes, light and dark, that tile in both directions: the scrolling
// texture of the navigation arrow.
SpriteImage stripes() {
    const int n = SpriteLibrary::kSize;
    SpriteImage img{n, n, std::vector<std::uint8_t>(std::size_t(n * n * 4), 255)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::uint8_t v = ((x + y) / (n / 4)) % 2 ? 255 : 150;
            for (int c = 0; c < 3; ++c)
                img.rgba[std::size_t(y * n + x) * 4 + c] = v;
        }
    return img;
}

} // namespace

SpriteLibrary::SpriteLibrary() {
    add("white", draw([](float, float) { return 1.0f; }));
    add("circle", draw(circle));
    add("rounded", draw(rounded));
    add("arrow", draw(arrow));
    // The on-screen controls' pictures.
    add("steering_wheel", draw(steeringWheel));
    add("joystick_base", draw([](float x, float y) { return ring(x, y, 0.4f, 0.5f); }));
    add("joystick_knob", draw(circle));
    add("arrow_stripes", stripes());
}

bool SpriteLibrary::add(std::string name, SpriteImage image) {
    if (!wellFormed(name, image)) {
        Log::error("sprite library: sprite '" + name + "' has no name or a wrong pixel count");
        return false;
    }
    sprites_[std::move(name)] = std::move(image);
    return true;
}

const SpriteImage* SpriteLibrary::find(std::string_view name) const {
    if (auto it = sprites_.find(name); it != sprites_.end()) return &it->second;
    const auto painter = painters().find(name);
    if (painter == painters().end() || refused_.contains(name)) return nullptr;
    SpriteImage image = painter->second ? painter->second() : SpriteImage{};
    if (!wellFormed(painter->first, image)) {
        Log::error("sprite library: the painter of '" + painter->first +
                   "' gave no picture or a wrong pixel count");
        refused_.insert(painter->first);
        return nullptr;
    }
    return &sprites_.emplace(painter->first, std::move(image)).first->second;
}

void SpriteLibrary::addPainter(std::string name, SpritePainter painter) {
    painters()[std::move(name)] = std::move(painter);
}

} // namespace kb
