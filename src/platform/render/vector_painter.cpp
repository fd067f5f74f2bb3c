// The vector painter: outlines, thick lines, arrows and stroke-font text, filled with
// anti-aliased coverage into a canvas that becomes a sprite.
//
// [SECTION] Shapes: outlines, thick lines, arrows
// [SECTION] Stroke font
// [SECTION] Canvas: scanline coverage and compositing
#include "render/vector_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kb {

// =====================================================================================
// [SECTION] Shapes: outlines, thick lines, arrows
// =====================================================================================

namespace {

// Shoelace sum. With y down, a contour that runs clockwise on screen is positive: (0,0), (1,0),
// (1,1), (0,1) gives +1. The modulo closes the contour, so its first point need not be repeated.
float signedArea(const std::vector<Vec2>& c) {
    float a = 0;
    for (std::size_t i = 0, n = c.size(); i < n; ++i) {
        const Vec2 p = c[i], q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// A vector too short to have a direction becomes zero instead of dividing by almost nothing;
// line() tests for that zero to skip empty segments.
Vec2 normalised(Vec2 v) {
    const float l = v.length();
    return l > 1e-6f ? v / l : Vec2{0, 0};
}

// Segments for a full circle of this radius (units): fine enough at 256 pixels.
int circleSteps(float radius) {
    // Three segments per unit of radius: a radius of 10 gives 30, anything up to 4 gets the
    // minimum of 12, and about 67 upwards stays at 200.
    return std::clamp(int(radius * 3.0f), 12, 200);
}

std::vector<Vec2> circlePoints(Vec2 c, float r) {
    const int n = circleSteps(r);
    std::vector<Vec2> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The angle grows clockwise on screen, so the outline already has positive area. Point n
        // would equal point 0 and is left out.
        const float a = 2 * kPi * float(i) / float(n);
        pts[std::size_t(i)] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    return pts;
}

// The inward normal of edge i of a convex polygon with positive area (y down).
Vec2 inwardNormal(Vec2 a, Vec2 b) {
    const Vec2 e = normalised(b - a);
    // A quarter turn of the edge direction. The top edge of a box runs (1,0) and gives (0,1), down
    // into the box; with negative area the same turn would point outward, so callers pass outlines
    // through positive() first.
    return {-e.y, e.x};
}

// Reverses the order only when the area is negative; the points themselves do not change, and a
// contour of zero area stays as it is.
std::vector<Vec2> positive(std::vector<Vec2> c) {
    if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

// A convex polygon moved inward by d on every edge.
std::vector<Vec2> inset(const std::vector<Vec2>& convex, float d) {
    const std::vector<Vec2> p = positive(convex);
    const std::size_t n = p.size();
    std::vector<Vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a0 = p[(i + n - 1) % n], a1 = p[i], b1 = p[(i + 1) % n];
        const Vec2 na = inwardNormal(a0, a1), nb = inwardNormal(a1, b1);
        // The offset edges meet on the bisector, d / cos(half the turn) from the corner.
        const Vec2 bis = normalised(na + nb);
        // On a square corner the bisector is 45 degrees from each normal, so c is about 0.707 and
        // the corner moves 1.414 * d, which is d on both edges. The floor of 0.05 keeps a
        // needle-sharp corner from moving more than 20 * d.
        const float c = std::max(dot(bis, na), 0.05f);
        out[i] = a1 + bis * (d / c);
    }
    return out;
}

} // namespace

// Makes the file-local inset available to other files. The corners come back in positive order
// whichever way the input ran, and a negative distance grows the outline.
std::vector<Vec2> insetConvex(const std::vector<Vec2>& convex, float distance) {
    return inset(convex, distance);
}

void appendArc(std::vector<Vec2>& points, Vec2 c, float r, float from, float to, int steps) {
    // Starts at 1, so the start point is left to the caller: 0 to 90 degrees in 2 steps appends
    // the points at 45 and 90. When `to` is less than `from` the arc runs anticlockwise on screen.
    for (int i = 1; i <= steps; ++i) {
        const float a = (from + (to - from) * float(i) / float(steps)) * kDegToRad;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

void appendCubic(std::vector<Vec2>& points, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps) {
    for (int i = 1; i <= steps; ++i) {
        // The four Bernstein weights sum to 1. At the last step u is 0, so the curve lands on p3
        // itself and a following curve can start there without a gap or a doubled point.
        const float t = float(i) / float(steps), u = 1 - t;
        points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                         p3 * (t * t * t));
    }
}

VectorShape& VectorShape::add(std::vector<Vec2> contour) {
    // Fewer than three points enclose nothing and are dropped. Giving all the rest one orientation
    // makes overlapping contours add up in winding (1, 2, ...) instead of cancelling to 0, which
    // fill() would leave unpainted.
    if (contour.size() >= 3) contours.push_back(positive(std::move(contour)));
    return *this;
}

VectorShape& VectorShape::hole(std::vector<Vec2> contour) {
    if (contour.size() < 3) return *this;
    contour = positive(std::move(contour));
    // Runs against the added contours and so counts -1. Inside one contour the sum is 0 and the
    // area stays clear; where two overlap it is 2 - 1 = 1 and stays painted. A hole must lie
    // within an added contour, because -1 on its own is not zero either and would be filled.
    std::reverse(contour.begin(), contour.end());
    contours.push_back(std::move(contour));
    return *this;
}

VectorShape& VectorShape::circle(Vec2 c, float r) {
    return add(circlePoints(c, r));
}

VectorShape& VectorShape::ring(Vec2 c, float outer, float inner) {
    add(circlePoints(c, outer));
    return hole(circlePoints(c, inner));
}

namespace {

// The outline of a convex polygon with rounded corners: the polygon moved in by r, grown
// back out by r around each corner.
std::vector<Vec2> roundedPoints(const std::vector<Vec2>& convex, float r) {
    // With next to no radius the corners stay sharp; only the orientation is put right, as the
    // callers expect.
    if (r <= 0.01f) return positive(convex);
    const std::vector<Vec2> q = inset(convex, r);
    const std::size_t n = q.size();
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 prev = q[(i + n - 1) % n], cur = q[i], next = q[(i + 1) % n];
        // The outward normals of the two edges that meet at this corner are the directions in
        // which its arc starts and ends.
        const Vec2 n0 = -inwardNormal(prev, cur), n1 = -inwardNormal(cur, next);
        float a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
        // atan2 jumps from 180 to -180 degrees. Normals at 150 and -150 would sweep 300 degrees
        // backwards; adding a turn makes the end 210, and the arc covers the 60 degrees on the
        // outside of the corner.
        while (a1 < a0)
            a1 += 2 * kPi;
        // The corner gets its share of a full circle's segments: a right angle at radius 10 takes
        // a quarter of 30, cut to 7. At least 2 keeps a slight turn curved.
        const int steps = std::max(2, int((a1 - a0) / (2 * kPi) * float(circleSteps(r))));
        for (int s = 0; s <= steps; ++s) {
            const float a = a0 + (a1 - a0) * float(s) / float(steps);
            out.push_back({cur.x + r * std::cos(a), cur.y + r * std::sin(a)});
        }
    }
    return out;
}

} // namespace

VectorShape& VectorShape::rounded(const std::vector<Vec2>& convex, float radius) {
    return add(roundedPoints(convex, radius));
}

VectorShape& VectorShape::roundRect(Vec2 lo, Vec2 hi, float radius) {
    return rounded({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, radius);
}

VectorShape& VectorShape::border(const std::vector<Vec2>& convex, float width, float radius) {
    add(roundedPoints(convex, radius));
    // Taking the width off the radius gives the inner and outer arcs the same centres, so the band
    // is as wide round the corners as along the edges: radius 6 and width 2 leave an inner radius
    // of 4. A band wider than the radius has sharp inner corners.
    return hole(roundedPoints(inset(convex, width), std::max(radius - width, 0.0f)));
}

VectorShape& VectorShape::line(const std::vector<Vec2>& pts, float width, bool roundEnds) {
    const float h = width * 0.5f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        const Vec2 d = normalised(b - a);
        // Repeated points have no direction to build a rectangle from.
        if (d == Vec2{0, 0}) continue;
        const Vec2 n{-d.y * h, d.x * h};
        // Each segment is its own rectangle and overlaps its neighbours and the join discs. That
        // is harmless because add() gives them all the same orientation and fill() paints any
        // non-zero winding once.
        add({a + n, b + n, b - n, a - n});
    }
    // Joins (and ends, when round) are discs; a single point is a dot.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const bool end = i == 0 || i + 1 == pts.size();
        // Inner points always get a disc, which fills the wedge between two rectangles at a bend.
        // An empty list adds nothing.
        if (!end || roundEnds || pts.size() == 1) circle(pts[i], h);
    }
    return *this;
}

VectorShape& VectorShape::arrow(const std::vector<Vec2>& pts, float width, float headLength,
                                float headWidth) {
    // A single point gives the head no direction, so nothing is drawn.
    if (pts.size() < 2) return *this;
    // The shaft stops inside the head, headLength back from the tip along the line.
    std::vector<Vec2> shaft{pts.front()};
    float total = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        total += (pts[i + 1] - pts[i]).length();
    // The shaft runs a fifth of the head's length past the head's base, so the two overlap without
    // a seam. On a line of 50 with a head of 10 the base is at 40 and the shaft ends at 42. A line
    // shorter than that leaves no shaft.
    const float stop = std::max(total - headLength * 0.8f, 0.0f);
    float run = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const float len = (pts[i + 1] - pts[i]).length();
        // The segment that contains the stopping distance is cut there by interpolation; those
        // before it are copied whole. The test on len avoids dividing by zero on repeated points.
        if (run + len >= stop) {
            const float t = len > 0 ? (stop - run) / len : 0;
            shaft.push_back(pts[i] + (pts[i + 1] - pts[i]) * t);
            break;
        }
        shaft.push_back(pts[i + 1]);
        run += len;
    }
    // Square ends keep the tail flush with the first point; bends in between still get their round
    // joins.
    line(shaft, width, false);
    // The head points along the line's last headLength, not only its last segment.
    const Vec2 tip = pts.back();
    Vec2 back = pts.front();
    float walked = 0;
    // Walks back from the tip to the first point at least headLength away. A curve made of many
    // short segments thus aims its head along the chord of its final stretch, while a last segment
    // longer than the head decides the direction alone.
    for (std::size_t i = pts.size() - 1; i > 0; --i) {
        walked += (pts[i] - pts[i - 1]).length();
        back = pts[i - 1];
        if (walked >= headLength) break;
    }
    const Vec2 d = normalised(tip - back);
    const Vec2 base = tip - d * headLength;
    const Vec2 n{-d.y * headWidth * 0.5f, d.x * headWidth * 0.5f};
    return add({tip, base + n, base - n});
}

// =====================================================================================
// [SECTION] Stroke font
// =====================================================================================

namespace {

// Glyphs on a grid 6 high (y down), strokes separated by '|', each a list of x y pairs.
// Corners are cut, which with round joins reads like road-sign lettering.
struct Glyph {
    char ch;
    // Distance between the centre lines of the outermost strokes, not counting their thickness. It
    // may be 0, as for 'I', which then takes up one stroke width.
    float width; // grid units
    const char* strokes;
};

// A stroke of a single point, like the second one of '!', becomes a dot through line(). Keep the
// '?' entry: advance() and text() fall back to it and use the result without a null check.
constexpr Glyph kGlyphs[] = {
    {'0', 4, "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0"},
    {'1', 4, "0.9 1.3 2.3 0 2.3 6"},
    {'2', 4, "0 1 1 0 3 0 4 1 4 2.2 0 6 4 6"},
    {'3', 4, "0 1 1 0 3 0 4 1 4 2 3 3 4 4 4 5 3 6 1 6 0 5|1.6 3 3 3"},
    {'4', 4, "3 6 3 0 0 4.2 4 4.2"},
    {'5', 4, "4 0 0.3 0 0 2.8 3 2.8 4 3.8 4 5 3 6 1 6 0 5"},
    {'6', 4, "3.7 0.3 3 0 1 0 0 1 0 5 1 6 3 6 4 5 4 4 3 3 0 3"},
    {'7', 4, "0 0 4 0 1.4 6"},
    {'8', 4, "1 3 0 2 0 1 1 0 3 0 4 1 4 2 3 3 1 3 0 4 0 5 1 6 3 6 4 5 4 4 3 3"},
    {'9', 4, "4 3 1 3 0 2 0 1 1 0 3 0 4 1 4 5 3 6 1 6 0.3 5.7"},
    {'A', 4, "0 6 2 0 4 6|0.7 4 3.3 4"},
    {'B', 4, "0 3 3 3 4 4 4 5 3 6 0 6 0 0 3 0 4 1 4 2 3 3"},
    {'C', 4, "4 1 3 0 1 0 0 1 0 5 1 6 3 6 4 5"},
    {'D', 4, "0 0 2.5 0 4 1.5 4 4.5 2.5 6 0 6 0 0"},
    {'E', 3.6f, "3.6 0 0 0 0 6 3.6 6|0 3 3 3"},
    {'F', 3.6f, "3.6 0 0 0 0 6|0 3 3 3"},
    {'G', 4, "4 1 3 0 1 0 0 1 0 5 1 6 3 6 4 5 4 3.2 2.2 3.2"},
    {'H', 4, "0 0 0 6|4 0 4 6|0 3 4 3"},
    {'I', 0, "0 0 0 6"},
    {'J', 4, "4 0 4 5 3 6 1 6 0 5"},
    {'K', 4, "0 0 0 6|4 0 0 3.6|1.4 2.6 4 6"},
    {'L', 3.6f, "0 0 0 6 3.6 6"},
    {'M', 4.8f, "0 6 0 0 2.4 3.6 4.8 0 4.8 6"},
    {'N', 4, "0 6 0 0 4 6 4 0"},
    {'O', 4, "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0"},
    {'P', 4, "0 6 0 0 3 0 4 1 4 2 3 3 0 3"},
    {'Q', 4, "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0|2.5 4.5 4.2 6.2"},
    {'R', 4, "0 6 0 0 3 0 4 1 4 2 3 3 0 3|2 3 4 6"},
    {'S', 4, "4 1 3 0 1 0 0 1 0 2 1 3 3 3 4 4 4 5 3 6 1 6 0 5"},
    {'T', 4, "0 0 4 0|2 0 2 6"},
    {'U', 4, "0 0 0 5 1 6 3 6 4 5 4 0"},
    {'V', 4, "0 0 2 6 4 0"},
    {'W', 4.8f, "0 0 1.2 6 2.4 1.5 3.6 6 4.8 0"},
    {'X', 4, "0 0 4 6|4 0 0 6"},
    {'Y', 4, "0 0 2 3 4 0|2 3 2 6"},
    {'Z', 4, "0 0 4 0 0 6 4 6"},
    {'_', 4, "0 6 4 6"},
    {'-', 3, "0 3 3 3"},
    {'!', 0, "0 0 0 3.8|0 5.9"},
    {'?', 4, "0 1 1 0 3 0 4 1 4 2 2 3.2 2 4|2 5.9"},
};

// Only the letters a to z are folded to capitals. Null means the table has no such character,
// which includes the space; callers handle that one themselves.
const Glyph* glyphFor(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.ch == c) return &g;
    return nullptr;
}

// Grid units per canvas unit for a cap height (strokes included) and stroke width.
float gridScale(float capHeight, float stroke) {
    // Half a stroke sticks out above row 0 and below row 6, so one stroke comes off the height
    // first: cap height 14 with stroke 2 gives (14 - 2) / 6 = 2 units per grid step. The floor
    // keeps the scale positive when the stroke is as thick as the letter is high.
    return std::max(capHeight - stroke, 0.1f) / 6;
}

// The room a character takes, without the gap that follows. With g = 2 and stroke 2, a glyph 4
// wide takes 4 * 2 + 2 = 10 units.
float advance(char c, float g, float stroke, float capHeight) {
    if (c == ' ') return capHeight * 0.4f;
    const Glyph* glyph = glyphFor(c);
    if (!glyph) glyph = glyphFor('?');
    return glyph->width * g + stroke;
}

} // namespace

float VectorShape::textWidth(std::string_view text, float capHeight, float stroke) {
    const float g = gridScale(capHeight, stroke);
    float w = 0;
    // Gaps go between characters but not after the last, so text() centres what is drawn. "STOP"
    // at cap height 14 and stroke 2 is 4 * 10 + 3 * 1.96 = 45.88 units wide. The gap factor must
    // match the one text() steps by.
    for (std::size_t i = 0; i < text.size(); ++i)
        w += advance(text[i], g, stroke, capHeight) + (i + 1 < text.size() ? capHeight * 0.14f : 0);
    return w;
}

VectorShape& VectorShape::text(std::string_view text, Vec2 centre, float capHeight, float stroke) {
    const float g = gridScale(capHeight, stroke);
    float x = centre.x - textWidth(text, capHeight, stroke) * 0.5f;
    const float top = centre.y - capHeight * 0.5f + stroke * 0.5f; // grid row 0
    for (char c : text) {
        const Glyph* glyph = c == ' ' ? nullptr : glyphFor(c);
        if (c != ' ' && !glyph) glyph = glyphFor('?');
        if (glyph) {
            const float left = x + stroke * 0.5f;
            const char* s = glyph->strokes;
            std::vector<Vec2> pts;
            while (true) {
                char* end = nullptr;
                // strtof skips the spaces between numbers and leaves `end` at `s` when it finds
                // none, which is how a separator or the end shows itself. The table's fractions
                // need a C locale whose decimal point is '.'.
                const float gx = std::strtof(s, &end);
                if (end == s) { // '|' or the end of the strokes
                    // Draws the stroke gathered so far. This comes before the test for the
                    // terminator because the last stroke has no '|' after it.
                    line(pts, stroke);
                    pts.clear();
                    if (*s == '\0') break;
                    ++s;
                    continue;
                }
                s = end;
                const float gy = std::strtof(s, &end);
                s = end;
                pts.push_back({left + gx * g, top + gy * g});
            }
        }
        // Moves on by the same advance and gap that textWidth() summed; a space draws nothing but
        // still moves the pen.
        x += advance(c, g, stroke, capHeight) + capHeight * 0.14f;
    }
    return *this;
}

// =====================================================================================
// [SECTION] Canvas: scanline coverage and compositing
// =====================================================================================

VectorCanvas::VectorCanvas(int w, int h) {
    reset(w, h);
}

void VectorCanvas::reset(int w, int h) {
    // At least one pixel each way, so the scale is never zero. At 256 pixels high a unit is 2.56
    // pixels, and the width uses the same scale, so shapes keep their proportions.
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    scale_ = float(height_) / 100.0f;
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0.0f);
    // Two arrays in one buffer, width_ + 2 entries each: cell coverage, then steps. The spare
    // entries give a span that ends at the right edge room for its step down at index width_.
    // fill() relies on both being all zero when a row begins.
    cover_.assign(std::size_t(width_ + 2) * 2, 0.0f);
}

namespace {

struct Edge {
    float x0, y0, x1, y1; // y0 < y1, pixels
    // +1 where the contour runs down the canvas, -1 where it runs up; the flip to y0 < y1 would
    // otherwise lose that direction.
    int winding;
};

// Adds the coverage of [xa, xb) on one sub-scanline to a row: the partly covered end
// cells directly, the fully covered run as a step up and down in `steps` (summed when the
// row is composited, so a wide span costs two writes).
void addSpan(float* cells, float* steps, int width, float xa, float xb, float weight) {
    xa = std::clamp(xa, 0.0f, float(width));
    xb = std::clamp(xb, 0.0f, float(width));
    if (xb <= xa) return;
    const int ia = int(xa), ib = int(xb);
    if (ia == ib) {
        cells[ia] += (xb - xa) * weight;
        return;
    }
    // For [2.3, 5.6) at weight 0.2, cell 2 gets 0.7 * 0.2 = 0.14, cell 5 gets 0.6 * 0.2 = 0.12,
    // and the steps go up at 3 and down at 5, so the running sum adds 0.2 to cells 3 and 4.
    cells[ia] += (float(ia + 1) - xa) * weight;
    steps[ia + 1] += weight;
    steps[ib] -= weight;
    // At the right edge ib equals width, where there is no cell left to cover.
    if (ib < width) cells[ib] += (xb - float(ib)) * weight;
}

} // namespace

void VectorCanvas::fill(const VectorShape& shape, Color color) {
    // Exact coverage across each sub-scanline, kSub sub-scanlines per pixel row.
    constexpr int kSub = 5;
    std::vector<Edge> edges;
    float minY = 1e9f, maxY = -1e9f;
    int minX = width_, maxX = 0;
    for (const auto& c : shape.contours)
        for (std::size_t i = 0, n = c.size(); i < n; ++i) {
            const Vec2 a = c[i] * scale_, b = c[(i + 1) % n] * scale_;
            minX = std::min(minX, int(std::floor(std::min(a.x, b.x))));
            maxX = std::max(maxX, int(std::ceil(std::max(a.x, b.x))));
            // A horizontal edge never crosses a sub-scanline, and skipping it avoids a division by
            // zero in the crossing formula.
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
        }
    if (edges.empty()) return;
    // Sorted by top, so `next` moves through the list once while the rows go down.
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    const int rowLo = std::clamp(int(std::floor(minY)), 0, height_);
    const int rowHi = std::clamp(int(std::ceil(maxY)), 0, height_);
    minX = std::clamp(minX, 0, width_);
    maxX = std::clamp(maxX + 1, 0, width_);

    std::vector<const Edge*> active;
    std::vector<std::pair<float, int>> hits;
    std::size_t next = 0;
    for (int row = rowLo; row < rowHi; ++row) {
        float* cells = cover_.data();
        float* steps = cells + width_ + 2;
        float spanLo = float(width_), spanHi = 0; // what this row's spans touched
        for (int k = 0; k < kSub; ++k) {
            // Samples at the middle of each fifth of the row: 0.1, 0.3, 0.5, 0.7 and 0.9.
            const float y = float(row) + (float(k) + 0.5f) / kSub;
            while (next < edges.size() && edges[next].y0 <= y)
                active.push_back(&edges[next++]);
            // An edge counts from y0 up to but not including y1. Two edges that meet end to end at
            // a vertex on the sample line therefore give one crossing, not two, and the winding
            // still returns to 0.
            std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
            hits.clear();
            for (const Edge* e : active)
                if (e->y0 <= y)
                    hits.push_back(
                        {e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->winding});
            std::sort(hits.begin(), hits.end());
            int winding = 0;
            float enter = 0;
            for (const auto& [x, w] : hits) {
                const bool was = winding != 0;
                // A span opens when the winding leaves 0 and closes when it comes back, so two
                // overlapping contours (1, 2, 1, 0) give one span and a see-through colour is not
                // laid on twice.
                winding += w;
                if (!was && winding != 0) enter = x;
                if (was && winding == 0) {
                    addSpan(cells, steps, width_, enter, x, 1.0f / kSub);
                    spanLo = std::min(spanLo, enter);
                    spanHi = std::max(spanHi, x);
                }
            }
        }
        // Composite the row (premultiplied source over) and clear its coverage.
        const int lo = std::clamp(int(spanLo), minX, maxX);
        // One past the cell that holds the right end, since that cell may be partly covered. A row
        // without spans has lo at or beyond hi and the loop does not run.
        const int hi = std::clamp(int(spanHi) + 1, minX, maxX);
        float run = 0;
        for (int x = lo; x < hi; ++x) {
            // The running sum turns the steps into the coverage of fully covered cells. Both
            // arrays are zeroed as they are read, which leaves them ready for the next row.
            run += steps[x];
            steps[x] = 0;
            const float c = cells[x] + run;
            cells[x] = 0;
            if (c <= 1e-5f) continue;
            // Coverage can pass 1 slightly through rounding. The colour comes in with straight
            // alpha and is multiplied by `a` below: half-covered opaque white over a clear pixel
            // stores 0.5 in all four channels, and the same again raises alpha to 0.75.
            const float a = std::min(c, 1.0f) * color.a;
            float* p = &pixels_[(std::size_t(row) * std::size_t(width_) + std::size_t(x)) * 4];
            p[0] = color.r * a + p[0] * (1 - a);
            p[1] = color.g * a + p[1] * (1 - a);
            p[2] = color.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
        // A span that reaches the right edge puts its step down at steps[width_], which the loop
        // above does not visit.
        for (int x = hi; x <= std::min(hi + 1, width_ + 1); ++x)
            steps[x] = 0;
    }
}

namespace {
constexpr std::uint8_t kPlateGrey = 190;
}

SpriteImage VectorCanvas::image() const {
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    SpriteImage img{width_, height_, std::vector<std::uint8_t>(n * 4, 0)};
    // Clear pixels away from the edges are a light grey, a backing plate should a mesh
    // pass ever draw the picture without its alpha.
    for (std::size_t i = 0; i < n * 4; i += 4)
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = kPlateGrey;
    auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    auto out = [&](int x, int y) {
        // The canvas keeps its top row first and sprites their bottom row first, so the row index
        // is flipped here.
        return &img.rgba[(std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x)) * 4];
    };
    for (int y = 0; y < height_; ++y) {
        const float* row = &pixels_[std::size_t(y) * std::size_t(width_) * 4];
        for (int x = 0; x < width_; ++x) {
            const float* p = row + x * 4;
            if (p[3] <= 1e-4f) continue;
            // Back to straight alpha: a stored 0.25 at alpha 0.5 is a colour of 0.5, written as
            // 128. Pixels clear enough to be skipped above never reach this division.
            const float inv = 1.0f / p[3];
            std::uint8_t* o = out(x, y);
            o[0] = byte(p[0] * inv);
            o[1] = byte(p[1] * inv);
            o[2] = byte(p[2] * inv);
            o[3] = byte(p[3]);
            // Only partly covered pixels lend their colour; opaque ones have nothing more to do.
            if (p[3] > 0.999f) continue;
            // An edge pixel lends its colour to the clear pixels around it.
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx) {
                    std::uint8_t* q = out(nx, ny);
                    // Asks the canvas, not the sprite, whether the neighbour is clear, so a
                    // painted pixel is never overwritten. Its alpha stays 0, and where several
                    // edge pixels touch the same clear one, the last visited decides the colour.
                    if (pixels_[(std::size_t(ny) * std::size_t(width_) + std::size_t(nx)) * 4 +
                                3] <= 1e-4f)
                        q[0] = o[0], q[1] = o[1], q[2] = o[2];
                }
        }
    }
    return img;
}

} // namespace kb
