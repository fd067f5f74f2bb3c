#pragma once
// The vector painter: pictures drawn by code rather than loaded. Shapes are laid out in a
// space 100 units high (y down, as one draws on paper), so one painting function serves
// every resolution, and are filled with anti-aliased coverage over a transparent
// background; the canvas hands the result over as a sprite.

#include "core/math.h"
#include "render/sprite_library.h"

#include <string_view>
#include <vector>

namespace kb {

// Outlines to fill: closed contours in canvas units. Every contour added is turned to one
// orientation and every hole to the other, and a fill paints where the winding is not
// zero, so overlapping parts join (painted once) and a hole cuts through one layer.
struct VectorShape {
    std::vector<std::vector<Vec2>> contours;

    VectorShape& add(std::vector<Vec2> contour);  // a closed polygon (any orientation)
    VectorShape& hole(std::vector<Vec2> contour); // cut out of what it lies in
    VectorShape& circle(Vec2 centre, float radius);
    VectorShape& ring(Vec2 centre, float outer, float inner);
    // A convex polygon with its corners rounded off by `radius`, same outline otherwise.
    VectorShape& rounded(const std::vector<Vec2>& convex, float radius);
    VectorShape& roundRect(Vec2 min, Vec2 max, float radius);
    // A band of `width` just inside a convex outline (a border), corners rounded.
    VectorShape& border(const std::vector<Vec2>& convex, float width, float radius);
    // A thick line through the points: round joins; round or square-cut ends.
    VectorShape& line(const std::vector<Vec2>& points, float width, bool roundEnds = true);
    // A thick line ending in a triangular head at the last point, pointing along the line.
    VectorShape& arrow(const std::vector<Vec2>& points, float width, float headLength,
                       float headWidth);
    // Letters (lower case drawn as capitals), digits and a few marks in a stroke font,
    // centred on `centre`; `capHeight` is the letters' full height, strokes included. A
    // character the font lacks draws as '?'.
    VectorShape& text(std::string_view text, Vec2 centre, float capHeight, float stroke);
    static float textWidth(std::string_view text, float capHeight, float stroke);
};

class VectorCanvas {
public:
    // A transparent canvas of this many pixels; 100 units span its height.
    VectorCanvas(int widthPixels, int heightPixels);
    // Clears to transparent at a new size, keeping the memory (painting many pictures).
    void reset(int widthPixels, int heightPixels);

    float width() const { return 100.0f * float(width_) / float(height_); } // in units
    // Paints the shape over what is there (source over, colour alpha respected).
    void fill(const VectorShape& shape, Color color);
    // The picture as a sprite: straight alpha, rows bottom first. Fully transparent pixels
    // take a neighbour's colour so filtering does not darken the edges.
    SpriteImage image() const;

private:
    int width_ = 1, height_ = 1;
    float scale_ = 0.01f;       // pixels per unit
    std::vector<float> pixels_; // premultiplied RGBA, top row first
    std::vector<float> cover_;  // scratch: one row's coverage and its steps
};

// A convex polygon moved inward by `distance` on every edge (an inner outline).
std::vector<Vec2> insetConvex(const std::vector<Vec2>& convex, float distance);
// Points along a cubic curve, `from` excluded, `to` included (for curved arrows).
void appendCubic(std::vector<Vec2>& points, Vec2 from, Vec2 c1, Vec2 c2, Vec2 to, int steps = 16);
// Points along a circular arc, angles in degrees with y down (clockwise on screen).
void appendArc(std::vector<Vec2>& points, Vec2 centre, float radius, float fromDegrees,
               float toDegrees, int steps = 16);

} // namespace kb
