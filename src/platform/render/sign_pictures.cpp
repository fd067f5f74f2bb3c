// [SECTION] Shapes: outlines, thick lines, arrows
// [SECTION] Stroke font
// [SECTION] Canvas: scanline coverage and compositing
// [SECTION] Sign parts shared by several pictures
// [SECTION] The pictures
// [SECTION] Registry
#include "render/sign_pictures.h"

#include "render/sprite_library.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kb {

// =====================================================================================
// [SECTION] Shapes: outlines, thick lines, arrows
// =====================================================================================

namespace {

// Shoelace sum. With y down, an outline running clockwise on screen is positive: (0,0), (1,0),
// (1,1), (0,1) gives 1. The modulo joins the last point to the first, so contours do not repeat
// their start.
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
// Lengths up to 1e-6 give the zero vector instead of a division by almost nothing; line() tests
// for exactly that zero to skip repeated points.
Vec2 normalised(Vec2 v) {
    const float l = v.length();
    return l > 1e-6f ? v / l : Vec2{0, 0};
}

// Segments for a full circle of this radius (units): fine enough at 256 pixels.
int circleSteps(float radius) {
    // A sign's rim of radius 49 gets 147 segments and a bicycle wheel of radius 13 gets 39. Radii
    // under 4 stay at 12, and the cap of 200 is reached at about 67.
    return std::clamp(int(radius * 3.0f), 12, 200);
}

// The angle runs from +x towards +y, which gives a positive area, and stops one step short of the
// full turn because the outline closes itself.
std::vector<Vec2> circlePoints(Vec2 c, float r) {
    const int n = circleSteps(r);
    std::vector<Vec2> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        pts[std::size_t(i)] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    return pts;
}

// The inward normal of edge i of a convex polygon with positive area (y down).
Vec2 inwardNormal(Vec2 a, Vec2 b) {
    const Vec2 e = normalised(b - a);
    // The top edge of a square runs right, so e is (1, 0) and the result (0, 1) points down into
    // the square. On an outline of negative area the same formula points outward, which is why
    // inset() normalises its input first.
    return {-e.y, e.x};
}

// Gives an outline the winding that add(), inset() and the rounding code rely on. A zero area is
// left as it came.
std::vector<Vec2> positive(std::vector<Vec2> c) {
    if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

// A convex polygon moved inward by d on every edge.
std::vector<Vec2> inset(const std::vector<Vec2>& convex, float d) {
    // The distance d has to stay below that from the polygon's middle to its nearest edge; beyond
    // it the moved edges pass each other and the result is no longer an inset.
    const std::vector<Vec2> p = positive(convex);
    const std::size_t n = p.size();
    std::vector<Vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a0 = p[(i + n - 1) % n], a1 = p[i], b1 = p[(i + 1) % n];
        const Vec2 na = inwardNormal(a0, a1), nb = inwardNormal(a1, b1);
        // The offset edges meet on the bisector, d / cos(half the turn) from the corner.
        const Vec2 bis = normalised(na + nb);
        // At a square's corner c is 0.7071, so d = 3 moves the corner 4.24 along the diagonal,
        // which is 3 from each edge. The floor of 0.05 limits the move at a needle-sharp corner to
        // 20 times d.
        const float c = std::max(dot(bis, na), 0.05f);
        out[i] = a1 + bis * (d / c);
    }
    return out;
}

} // namespace

// Angles are in degrees and y points down, so 0 is right, 90 is down and -90 is up. Counting
// starts at 1: the arc's first point is left to the caller, who normally has it in the list
// already, so pieces chain without a repeated point.
void appendArc(std::vector<Vec2>& points, Vec2 c, float r, float from, float to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        const float a = (from + (to - from) * float(i) / float(steps)) * kDegToRad;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// Cubic Bezier by its Bernstein weights. As in appendArc(), p0 is not appended, while the last
// step has t = 1 and lands on p3.
void appendCubic(std::vector<Vec2>& points, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps) {
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps), u = 1 - t;
        points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                         p3 * (t * t * t));
    }
}

SignShape& SignShape::add(std::vector<Vec2> contour) {
    // Fewer than three points enclose nothing and are dropped. Giving added outlines the same
    // winding makes overlapping parts merge under fill()'s non-zero rule, where opposite windings
    // would cancel and leave a gap.
    if (contour.size() >= 3) contours.push_back(positive(std::move(contour)));
    return *this;
}

SignShape& SignShape::hole(std::vector<Vec2> contour) {
    if (contour.size() < 3) return *this;
    contour = positive(std::move(contour));
    // A hole counts -1 and so cancels one outline around it. Where two added outlines overlap the
    // count is 2, and a hole there leaves 1, which is still filled.
    std::reverse(contour.begin(), contour.end());
    contours.push_back(std::move(contour));
    return *this;
}

SignShape& SignShape::circle(Vec2 c, float r) {
    return add(circlePoints(c, r));
}

SignShape& SignShape::ring(Vec2 c, float outer, float inner) {
    add(circlePoints(c, outer));
    // The inner circle has to lie inside the outer one: where it stuck out, its winding of -1
    // would be non-zero and get filled.
    return hole(circlePoints(c, inner));
}

namespace {

// The outline of a convex polygon with rounded corners: the polygon moved in by r, grown
// back out by r around each corner.
std::vector<Vec2> roundedPoints(const std::vector<Vec2>& convex, float r) {
    // So small a radius would only put several nearly equal points at each corner.
    if (r <= 0.01f) return positive(convex);
    const std::vector<Vec2> q = inset(convex, r);
    const std::size_t n = q.size();
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 prev = q[(i + n - 1) % n], cur = q[i], next = q[(i + 1) % n];
        // The outward normals of the two edges meeting at this corner are the directions in which
        // its arc starts and ends.
        const Vec2 n0 = -inwardNormal(prev, cur), n1 = -inwardNormal(cur, next);
        float a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
        // atan2 jumps at half a turn. With normals at 170 and -100 degrees the end becomes 260, so
        // the arc turns 90 degrees forward instead of 270 back.
        while (a1 < a0)
            a1 += 2 * kPi;
        // The corner gets its share of a full circle's segments: a right angle of radius 9 takes
        // 27 / 4, cut to 6. At least two keep a slight turn round.
        const int steps = std::max(2, int((a1 - a0) / (2 * kPi) * float(circleSteps(r))));
        for (int s = 0; s <= steps; ++s) {
            const float a = a0 + (a1 - a0) * float(s) / float(steps);
            out.push_back({cur.x + r * std::cos(a), cur.y + r * std::sin(a)});
        }
    }
    return out;
}

} // namespace

SignShape& SignShape::rounded(const std::vector<Vec2>& convex, float radius) {
    return add(roundedPoints(convex, radius));
}

SignShape& SignShape::roundRect(Vec2 lo, Vec2 hi, float radius) {
    // The radius has to be less than half the shorter side, or inset() carries opposite edges past
    // each other.
    return rounded({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, radius);
}

SignShape& SignShape::border(const std::vector<Vec2>& convex, float width, float radius) {
    add(roundedPoints(convex, radius));
    // Taking the width off the radius keeps the band equally thick around the corners. With width
    // 3 and radius 1.5 it reaches 0 and the inner corners are sharp.
    return hole(roundedPoints(inset(convex, width), std::max(radius - width, 0.0f)));
}

// Builds the stroke from one rectangle per segment plus discs at the joins. These overlap freely,
// since add() gives them the same winding and fill() merges them.
SignShape& SignShape::line(const std::vector<Vec2>& pts, float width, bool roundEnds) {
    const float h = width * 0.5f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        const Vec2 d = normalised(b - a);
        if (d == Vec2{0, 0}) continue;
        const Vec2 n{-d.y * h, d.x * h};
        add({a + n, b + n, b - n, a - n});
    }
    // Joins (and ends, when round) are discs; a single point is a dot.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Without round ends only the inner points get discs, so the stroke is cut square exactly
        // at its first and last point.
        const bool end = i == 0 || i + 1 == pts.size();
        if (!end || roundEnds || pts.size() == 1) circle(pts[i], h);
    }
    return *this;
}

SignShape& SignShape::arrow(const std::vector<Vec2>& pts, float width, float headLength,
                            float headWidth) {
    if (pts.size() < 2) return *this;
    // The shaft stops inside the head, headLength back from the tip along the line.
    std::vector<Vec2> shaft{pts.front()};
    float total = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        total += (pts[i + 1] - pts[i]).length();
    // The head's base lies headLength behind the tip, and the shaft runs a fifth of that further
    // in, so no seam shows. A straight arrow from y 78 to 22 with a head of 14 has its base at 36
    // and its shaft ending at 33.2. A line shorter than that gives 0.
    const float stop = std::max(total - headLength * 0.8f, 0.0f);
    float run = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const float len = (pts[i + 1] - pts[i]).length();
        if (run + len >= stop) {
            // The first segment to reach the stopping distance is cut there; a zero-length one
            // takes t = 0, which avoids dividing by zero.
            const float t = len > 0 ? (stop - run) / len : 0;
            shaft.push_back(pts[i] + (pts[i + 1] - pts[i]) * t);
            break;
        }
        shaft.push_back(pts[i + 1]);
        run += len;
    }
    line(shaft, width, false);
    // The head points along the line's last headLength, not only its last segment.
    const Vec2 tip = pts.back();
    Vec2 back = pts.front();
    float walked = 0;
    // Leaves back at the first vertex at least headLength from the tip along the line, or at the
    // line's start if it is shorter. After a curve this aims the head along the bend's general
    // direction instead of a tiny last segment.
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
    float width; // grid units
    const char* strokes;
};

// A width of 0, as for 'I' and '!', still advances by the stroke's thickness. The '?' entry has to
// stay, because it stands in for unknown characters and advance() uses it without a null test.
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

// Small letters are folded onto the capitals, the only letters in the table. Null means no glyph,
// and the callers then fall back to '?'.
const Glyph* glyphFor(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.ch == c) return &g;
    return nullptr;
}

// Grid units per canvas unit for a cap height (strokes included) and stroke width.
float gridScale(float capHeight, float stroke) {
    // Grid rows are the middle lines of strokes, so half a stroke sticks out above and below. Cap
    // height 25 with stroke 5.6 leaves 19.4 over 6 rows, about 3.23 units each. The floor keeps
    // the scale positive when the stroke is as thick as the letter is high.
    return std::max(capHeight - stroke, 0.1f) / 6;
}

// Has to measure a character as text() draws it, '?' fallback included, or centred text would sit
// off centre.
float advance(char c, float g, float stroke, float capHeight) {
    if (c == ' ') return capHeight * 0.4f;
    const Glyph* glyph = glyphFor(c);
    if (!glyph) glyph = glyphFor('?');
    return glyph->width * g + stroke;
}

} // namespace

// Adds a gap of 0.14 cap heights between characters but none after the last, so the result is the
// visible width that text() centres.
float SignShape::textWidth(std::string_view text, float capHeight, float stroke) {
    const float g = gridScale(capHeight, stroke);
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        w += advance(text[i], g, stroke, capHeight) + (i + 1 < text.size() ? capHeight * 0.14f : 0);
    return w;
}

SignShape& SignShape::text(std::string_view text, Vec2 centre, float capHeight, float stroke) {
    const float g = gridScale(capHeight, stroke);
    float x = centre.x - textWidth(text, capHeight, stroke) * 0.5f;
    // Half a stroke down, so that the outer edge of the strokes, not their middle line, reaches
    // the cap height.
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
                const float gx = std::strtof(s, &end);
                // strtof moves nowhere at a separator or at the terminator, so this one test ends
                // a stroke in both cases. The points are drawn before the terminator is checked,
                // or the last stroke would be lost.
                if (end == s) { // '|' or the end of the strokes
                    // A stroke of one point, such as the dot of '!', comes out of line() as a
                    // disc.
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
        // Uses the same step and gap as textWidth(); the extra gap after the last letter has no
        // effect.
        x += advance(c, g, stroke, capHeight) + capHeight * 0.14f;
    }
    return *this;
}

// =====================================================================================
// [SECTION] Canvas: scanline coverage and compositing
// =====================================================================================

SignCanvas::SignCanvas(int w, int h) {
    reset(w, h);
}

void SignCanvas::reset(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    // Pictures are drawn in units where the height is 100, so a painter serves more than one size:
    // at 256 pixels a unit is 2.56 pixels, at 128 it is 1.28.
    scale_ = float(height_) / 100.0f;
    // Four floats per pixel, premultiplied by alpha, cleared to fully transparent.
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0.0f);
    // Two rows in one buffer: partial cells, then steps. Each has two entries more than the width,
    // because a span that ends at the right border writes its step at index width_.
    cover_.assign(std::size_t(width_ + 2) * 2, 0.0f);
}

namespace {

// One side of a contour, turned so that it runs down the canvas; winding remembers the original
// direction, 1 for down and -1 for up.
struct Edge {
    float x0, y0, x1, y1; // y0 < y1, pixels
    int winding;
};

// Adds the coverage of [xa, xb) on one sub-scanline to a row: the partly covered end
// cells directly, the fully covered run as a step up and down in `steps` (summed when the
// row is composited, so a wide span costs two writes).
void addSpan(float* cells, float* steps, int width, float xa, float xb, float weight) {
    xa = std::clamp(xa, 0.0f, float(width));
    xb = std::clamp(xb, 0.0f, float(width));
    // A span wholly off the canvas collapses to nothing in the clamping and stops here.
    if (xb <= xa) return;
    const int ia = int(xa), ib = int(xb);
    if (ia == ib) {
        cells[ia] += (xb - xa) * weight;
        return;
    }
    // A span from 2.25 to 5.5 with weight 0.2 adds 0.15 to cell 2 and 0.1 to cell 5, and the steps
    // at 3 and 5 give cells 3 and 4 the full 0.2.
    cells[ia] += (float(ia + 1) - xa) * weight;
    steps[ia + 1] += weight;
    steps[ib] -= weight;
    // A span ending on the right border has ib equal to the width, where there is no pixel to
    // cover.
    if (ib < width) cells[ib] += (xb - float(ib)) * weight;
}

} // namespace

// Sweeps the edges from top to bottom, turns the crossings on each sub-scanline into spans, sums
// their coverage for one pixel row and then blends the colour over that row. Coverage is summed
// for the whole shape before blending, so overlapping parts of one shape are not painted twice.
void SignCanvas::fill(const SignShape& shape, Color color) {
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
            // Horizontal sides bound no span, as the edges they join do that, and the slope
            // division below would be by zero. They still count towards the x range above.
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
        }
    if (edges.empty()) return;
    // Sorted by upper end, so next only moves forward while the rows go down.
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    const int rowLo = std::clamp(int(std::floor(minY)), 0, height_);
    const int rowHi = std::clamp(int(std::ceil(maxY)), 0, height_);
    minX = std::clamp(minX, 0, width_);
    maxX = std::clamp(maxX + 1, 0, width_);

    // These point into edges, which therefore must not grow from here on.
    std::vector<const Edge*> active;
    std::vector<std::pair<float, int>> hits;
    std::size_t next = 0;
    for (int row = rowLo; row < rowHi; ++row) {
        float* cells = cover_.data();
        float* steps = cells + width_ + 2;
        float spanLo = float(width_), spanHi = 0; // what this row's spans touched
        for (int k = 0; k < kSub; ++k) {
            // Samples the middle of each strip: row 10 is read at 10.1, 10.3, 10.5, 10.7 and 10.9.
            const float y = float(row) + (float(k) + 0.5f) / kSub;
            while (next < edges.size() && edges[next].y0 <= y)
                active.push_back(&edges[next++]);
            // An edge counts from its upper end inclusive to its lower end exclusive, so a corner
            // between two edges that run on downward is crossed once, not twice.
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
                // Across two overlapping added parts the count goes -1, -2, -1, 0 and yields one
                // span; across a ring it goes -1, 0, -1, 0 and yields two, with the opening left
                // free.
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
        const int hi = std::clamp(int(spanHi) + 1, minX, maxX);
        float run = 0;
        for (int x = lo; x < hi; ++x) {
            // The running sum turns the step pairs into coverage for the fully covered cells
            // between them. Both buffers are zeroed on the way, ready for the next row.
            run += steps[x];
            steps[x] = 0;
            const float c = cells[x] + run;
            cells[x] = 0;
            // Also skips the tiny remainders that adding and subtracting float steps can leave.
            if (c <= 1e-5f) continue;
            const float a = std::min(c, 1.0f) * color.a;
            float* p = &pixels_[(std::size_t(row) * std::size_t(width_) + std::size_t(x)) * 4];
            // Red 0.8 at coverage 0.5 over opaque white gives 0.8 * 0.5 + 1 * 0.5 = 0.9, and alpha
            // stays 1.
            p[0] = color.r * a + p[0] * (1 - a);
            p[1] = color.g * a + p[1] * (1 - a);
            p[2] = color.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
        // A span's closing step can lie just past the last blended pixel, at index width_ for the
        // right border. Left there, it would lower the coverage of a later row.
        for (int x = hi; x <= std::min(hi + 1, width_ + 1); ++x)
            steps[x] = 0;
    }
}

namespace {
constexpr std::uint8_t kPlateGrey = 190;
}

SpriteImage SignCanvas::image() const {
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    SpriteImage img{width_, height_, std::vector<std::uint8_t>(n * 4, 0)};
    // Clear pixels away from the edges are a light grey, a backing plate should a mesh
    // pass ever draw the picture without its alpha.
    for (std::size_t i = 0; i < n * 4; i += 4)
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = kPlateGrey;
    auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    auto out = [&](int x, int y) {
        // The canvas has its top row first and the image its bottom row first: at height 128,
        // canvas row 0 becomes image row 127.
        return &img.rgba[(std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x)) * 4];
    };
    for (int y = 0; y < height_; ++y) {
        const float* row = &pixels_[std::size_t(y) * std::size_t(width_) * 4];
        for (int x = 0; x < width_; ++x) {
            const float* p = row + x * 4;
            if (p[3] <= 1e-4f) continue;
            // The image holds plain colour, so alpha is divided out: 0.4 stored at alpha 0.5
            // becomes 0.8. The test above keeps the divisor away from zero.
            const float inv = 1.0f / p[3];
            std::uint8_t* o = out(x, y);
            o[0] = byte(p[0] * inv);
            o[1] = byte(p[1] * inv);
            o[2] = byte(p[2] * inv);
            o[3] = byte(p[3]);
            if (p[3] > 0.999f) continue;
            // An edge pixel lends its colour to the clear pixels around it.
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx) {
                    std::uint8_t* q = out(nx, ny);
                    // Only clear pixels are changed, and only in colour; their alpha stays 0.
                    // Filtering that mixes neighbouring pixels then finds the sign's colour beyond
                    // the edge instead of the grey. Where several edge pixels touch one clear
                    // pixel, the last one scanned wins.
                    if (pixels_[(std::size_t(ny) * std::size_t(width_) + std::size_t(nx)) * 4 +
                                3] <= 1e-4f)
                        q[0] = o[0], q[1] = o[1], q[2] = o[2];
                }
        }
    }
    return img;
}

// =====================================================================================
// [SECTION] Sign parts shared by several pictures
// =====================================================================================

namespace {

constexpr Color kRed{0.80f, 0.07f, 0.10f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0.08f, 0.08f, 0.09f, 1};
constexpr Color kYellow{1.0f, 0.80f, 0.05f, 1};
constexpr Color kBlue{0.05f, 0.32f, 0.70f, 1};
constexpr Color kSchoolGreen{0.76f, 0.92f, 0.10f, 1};
constexpr Color kAsphalt{0.27f, 0.27f, 0.29f, 1};
constexpr Color kLampRed{0.95f, 0.12f, 0.10f, 1};
constexpr Color kLampAmber{1.0f, 0.70f, 0.0f, 1};
constexpr Color kLampGreen{0.10f, 0.85f, 0.35f, 1};

// The middle of a square picture; a wider one, such as oneWay(), works from the canvas width
// instead.
constexpr Vec2 kCentre{50, 50};

using Points = std::vector<Vec2>;

// Reflects about the middle of a canvas of the given width. This flips an outline's winding, which
// add() puts right again.
Points mirrored(Points pts, float width = 100) {
    for (Vec2& p : pts)
        p.x = width - p.x;
    return pts;
}

void fill(SignCanvas& c, const SignShape& s, Color color) {
    c.fill(s, color);
}

// A prohibition disc: white with a red ring (the ring's inside radius 39).
void prohibitionDisc(SignCanvas& c) {
    // The white covers the whole disc so that the ring's soft inner edge blends into white and not
    // into transparency.
    fill(c, SignShape().circle(kCentre, 49), kWhite);
    fill(c, SignShape().ring(kCentre, 49, 39), kRed);
}

// A mandatory disc: blue with a thin white rim.
void mandatoryDisc(SignCanvas& c) {
    fill(c, SignShape().circle(kCentre, 49), kWhite);
    fill(c, SignShape().circle(kCentre, 46.5f), kBlue);
}

// The red slash across a prohibition disc, top left to bottom right.
void prohibitionSlash(SignCanvas& c) {
    // 43.5 * 0.7071 is about 30.8, so the slash runs from 19.2 to 80.8 on both axes. Its ends lie
    // 43.5 from the centre, within the ring of 39 to 49, where red on red hides the square cut.
    const float d = 43.5f * 0.7071f;
    fill(c, SignShape().line({{50 - d, 50 - d}, {50 + d, 50 + d}}, 8.5f, false), kRed);
}

const Points kDiamond{{50, 1}, {99, 50}, {50, 99}, {1, 50}};

// A warning diamond: the fill colour inside a black edge.
void warningDiamond(SignCanvas& c, Color inside = kYellow) {
    fill(c, SignShape().rounded(kDiamond, 7), kBlack);
    // Painted over the slightly larger black diamond, which leaves a black edge 3.2 wide.
    fill(c, SignShape().rounded(inset(kDiamond, 3.2f), 5), inside);
}

const Points kTriangle{{50, 5}, {98, 91}, {2, 91}};

// A warning triangle: white inside a red border.
void warningTriangle(SignCanvas& c) {
    fill(c, SignShape().rounded(kTriangle, 7), kRed);
    fill(c, SignShape().rounded(inset(kTriangle, 9), 2.5f), kWhite);
}

// A car seen from behind, centred on x, its wheels' bottom at `ground`.
void carFromBehind(SignCanvas& c, float x, float ground, Color body) {
    SignShape car;
    car.roundRect({x - 12.5f, ground - 20}, {x + 12.5f, ground - 6}, 3);
    car.rounded(
        {{x - 8, ground - 30}, {x + 8, ground - 30}, {x + 11, ground - 19}, {x - 11, ground - 19}},
        2.5f);
    car.roundRect({x - 11.5f, ground - 8}, {x - 5.5f, ground}, 1.5f);
    car.roundRect({x + 5.5f, ground - 8}, {x + 11.5f, ground}, 1.5f);
    fill(c, car, body);
    // Rear window and lamps read the shape as a car at small sizes.
    fill(c,
         SignShape().rounded({{x - 6, ground - 27.5f},
                              {x + 6, ground - 27.5f},
                              {x + 8, ground - 21.5f},
                              {x - 8, ground - 21.5f}},
                             1),
         kWhite);
}

// A bicycle, side view, between x 22 and 78.
SignShape bicycle(float dy = 0) {
    SignShape s;
    const Vec2 rear{31, 62 + dy}, front{69, 62 + dy}, crank{47, 62 + dy};
    const Vec2 seat{41, 42 + dy}, head{63, 42 + dy};
    s.ring(rear, 13, 9.2f).ring(front, 13, 9.2f);
    // The frame is added after the wheels' holes: inside a hole the count is 0 and a tube brings
    // it back to 1, so the tubes show across the wheel openings.
    s.line({rear, crank, seat, rear}, 4);
    s.line({seat, head, crank}, 4);
    s.line({head, front}, 4);
    s.line({head, {61, 35 + dy}, {67, 34 + dy}}, 4); // stem and bar
    s.line({{36, 38 + dy}, {45, 38 + dy}}, 4.5f);    // saddle
    s.line({seat, {40, 38 + dy}}, 4);                // seat post
    s.line({{43, 67 + dy}, {51, 57 + dy}}, 3.5f);    // crank arms
    return s;
}

// A walking figure (head, body, arms, legs) about `height` tall, feet at `feet`.
SignShape walker(float x, float feet, float height, float lean = 0) {
    const float s = height / 40;
    SignShape f;
    // Maps a frame 40 high, with 0 at the top and 40 at the feet, onto the picture; height 36
    // scales it by 0.9. The lean moves the head and the shoulder ends only, leaving hips and legs
    // in place.
    auto at = [&](float dx, float dy) { return Vec2{x + dx * s, feet - 40 * s + dy * s}; };
    f.circle(at(2 + lean, 4.5f), 4.6f * s);
    f.line({at(1 + lean, 11), at(-1, 24)}, 6.5f * s);
    f.line({at(0.5f + lean, 13), at(6, 19), at(9, 24)}, 4.2f * s);
    f.line({at(0.5f + lean, 13), at(-5, 19), at(-7, 25)}, 4.2f * s);
    f.line({at(-1, 24), at(5, 31), at(7, 39)}, 5 * s);
    f.line({at(-1, 24), at(-4, 32), at(-9, 38)}, 5 * s);
    return f;
}

// =====================================================================================
// [SECTION] The pictures
// =====================================================================================

void stopSign(SignCanvas& c) {
    const float apothem = 49;
    Points oct;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right. Dividing by
        // 0.92388, the cosine of 22.5 degrees, turns the centre-to-side distance into a corner
        // radius of about 53, so the sides land at 1 and 99.
        const float a = (22.5f + 45.0f * float(i)) * kDegToRad;
        oct.push_back(
            {50 + apothem / 0.92388f * std::cos(a), 50 + apothem / 0.92388f * std::sin(a)});
    }
    fill(c, SignShape().rounded(oct, 3), kWhite);
    fill(c, SignShape().rounded(inset(oct, 4), 2), kRed);
    // The word comes to about 84.6 units, close to the 90 between the white rims, so a larger
    // letter or stroke soon overruns.
    fill(c, SignShape().text("STOP", kCentre, 25, 5.6f), kWhite);
}

void yieldSign(SignCanvas& c) {
    const Points tri{{2, 7}, {98, 7}, {50, 94}};
    fill(c, SignShape().rounded(tri, 6), kRed);
    fill(c, SignShape().rounded(inset(tri, 13), 2), kWhite);
}

void speedLimit(SignCanvas& c, std::string_view limit) {
    prohibitionDisc(c);
    // Two digits take 2 * 27.8 + 5.3, about 61 units, inside the ring's 78. A third would bring it
    // to about 94 and over the red.
    fill(c, SignShape().text(limit, {50, 50}, 38, 7.5f), kBlack);
}

void speed40(SignCanvas& c) {
    speedLimit(c, "40");
}
void speed80(SignCanvas& c) {
    speedLimit(c, "80");
}

void schoolSpeed(SignCanvas& c) {
    const Points pentagon{{50, 2}, {97, 37}, {97, 98}, {3, 98}, {3, 37}};
    fill(c, SignShape().rounded(pentagon, 4), kBlack);
    fill(c, SignShape().rounded(inset(pentagon, 3), 2.5f), kSchoolGreen);
    // Two children walking, hand in hand, over the limit.
    SignShape kids = walker(40, 66, 36);
    const SignShape small = walker(61, 66, 28);
    // The contours can be joined directly because walker() has already wound them through add(),
    // so the two figures merge where they overlap.
    kids.contours.insert(kids.contours.end(), small.contours.begin(), small.contours.end());
    fill(c, kids, kBlack);
    fill(c, SignShape().text("20", {50, 82}, 19, 4.4f), kBlack);
}

void curveSpeed(SignCanvas& c) {
    warningDiamond(c);
    Points pts{{38, 82}, {38, 62}};
    appendCubic(pts, {38, 62}, {38, 42}, {62, 52}, {62, 34});
    // This piece is 14 long and the head 17, so arrow() takes the head's direction from a point
    // back on the curve.
    pts.push_back({62, 20});
    fill(c, SignShape().arrow(pts, 9, 17, 26), kBlack);
}

void noParking(SignCanvas& c) {
    fill(c, SignShape().circle(kCentre, 49), kRed);
    fill(c, SignShape().circle(kCentre, 40), kBlue);
    fill(c, SignShape().text("P", {50, 50}, 40, 8.5f), kWhite);
    // Drawn last so that it crosses the letter, with its ends in the red band from 40 to 49.
    prohibitionSlash(c);
}

void doNotEnter(SignCanvas& c) {
    fill(c, SignShape().circle(kCentre, 49), kWhite);
    fill(c, SignShape().circle(kCentre, 47), kRed);
    fill(c, SignShape().roundRect({17, 41}, {83, 59}, 2), kWhite);
}

void doNotPass(SignCanvas& c) {
    prohibitionDisc(c);
    carFromBehind(c, 36, 67, kRed);
    carFromBehind(c, 64, 67, kBlack);
}

void doubleLine(SignCanvas& c) {
    fill(c, SignShape().roundRect({3, 3}, {97, 97}, 9), kWhite);
    fill(c, SignShape().roundRect({6.5f, 6.5f}, {93.5f, 93.5f}, 6), kBlue);
    // A road running away from the driver, two solid lines along its middle.
    fill(c, SignShape().add({{40, 12}, {60, 12}, {86, 91}, {14, 91}}), kAsphalt);
    // The two lines spread with the road: 5.6 apart at the top, where the road is 20 wide, and 20
    // apart at the bottom, where it is 72.
    fill(c, SignShape().line({{47.2f, 12}, {40, 91}}, 4.5f, false), kYellow);
    fill(c, SignShape().line({{52.8f, 12}, {60, 91}}, 4.5f, false), kYellow);
    fill(c, SignShape().line({{40.5f, 12}, {15.5f, 91}}, 2, false), kWhite);
    fill(c, SignShape().line({{59.5f, 12}, {84.5f, 91}}, 2, false), kWhite);
}

void bikePath(SignCanvas& c) {
    mandatoryDisc(c);
    fill(c, bicycle(), kWhite);
}

Points uTurnPath() {
    Points pts{{64, 82}, {64, 44}};
    // Around (48, 44) the arc leaves (64, 44), passes over the top because the angle falls, and
    // arrives at (32, 44). Changing this path changes both the U-turn sign and its prohibition.
    appendArc(pts, {48, 44}, 16, 0, -180);
    pts.push_back({32, 74});
    return pts;
}

void uTurn(SignCanvas& c) {
    mandatoryDisc(c);
    fill(c, SignShape().arrow(uTurnPath(), 10, 17, 27), kWhite);
}

void noUTurn(SignCanvas& c) {
    prohibitionDisc(c);
    fill(c, SignShape().arrow(uTurnPath(), 9, 16, 24), kBlack);
    prohibitionSlash(c);
}

// An arrow from the bottom turning a right angle to the left.
Points leftTurnPath() {
    Points pts{{60, 82}, {60, 50}};
    // Leads from (60, 50) round to (48, 38), the height at which the path then runs left.
    appendArc(pts, {48, 50}, 12, 0, -90);
    pts.push_back({18, 38});
    return pts;
}

void leftTurn(SignCanvas& c) {
    mandatoryDisc(c);
    fill(c, SignShape().arrow(leftTurnPath(), 11, 19, 30), kWhite);
}

void rightTurn(SignCanvas& c) {
    mandatoryDisc(c);
    // Mirrors the path's points, not the finished picture: x 60 becomes 40 and the tip moves from
    // 18 to 82.
    fill(c, SignShape().arrow(mirrored(leftTurnPath()), 11, 19, 30), kWhite);
}

// Drawn as no left turn; the tutorial panel shows it mirrored.
void noTurn(SignCanvas& c) {
    prohibitionDisc(c);
    fill(c, SignShape().arrow(leftTurnPath(), 9, 17, 26), kBlack);
    prohibitionSlash(c);
}

void doNotBlock(SignCanvas& c) {
    fill(c, SignShape().roundRect({3, 3}, {97, 97}, 7), kBlack);
    fill(c, SignShape().roundRect({6, 6}, {94, 94}, 4.5f), kWhite);
    // The yellow box junction the car must not stop in.
    fill(c, SignShape().roundRect({29, 11}, {71, 45}, 1.5f), kAsphalt);
    SignShape hatch;
    hatch.border({{29, 11}, {71, 11}, {71, 45}, {29, 45}}, 3, 1.5f);
    // The diagonals cross the opening that border() cut; there they raise the count from 0 to 1
    // and so are filled.
    hatch.line({{31, 13}, {69, 43}}, 3.2f, false).line({{69, 13}, {31, 43}}, 3.2f, false);
    fill(c, hatch, kYellow);
    // The wider of the two lines, about 72.5 of the 88 units of white.
    fill(c, SignShape().text("DO NOT", {50, 59}, 15, 3.6f), kBlack);
    fill(c, SignShape().text("BLOCK", {50, 80}, 15, 3.6f), kBlack);
}

void trafficSignal(SignCanvas& c) {
    warningDiamond(c);
    fill(c, SignShape().roundRect({38, 19}, {62, 81}, 6), kBlack);
    fill(c, SignShape().circle({50, 31}, 7.5f), kLampRed);
    fill(c, SignShape().circle({50, 50}, 7.5f), kLampAmber);
    fill(c, SignShape().circle({50, 69}, 7.5f), kLampGreen);
}

void warning(SignCanvas& c) {
    const Points tri{{50, 6}, {97, 91}, {3, 91}};
    fill(c, SignShape().rounded(tri, 7), kBlack);
    fill(c, SignShape().rounded(inset(tri, 5), 4), kYellow);
    SignShape mark;
    mark.rounded({{44.5f, 34}, {55.5f, 34}, {52.5f, 66}, {47.5f, 66}}, 2);
    mark.circle({50, 76}, 5.5f);
    fill(c, mark, kBlack);
}

void oneWay(SignCanvas& c) {
    const float w = c.width();
    fill(c, SignShape().roundRect({2, 12}, {w - 2, 88}, 6), kWhite);
    fill(c, SignShape().roundRect({4.5f, 14.5f}, {w - 4.5f, 85.5f}, 4), kBlack);
    SignShape arrow;
    // The shaft runs 2 units into the head, which starts at w - 50, so no seam shows. As the right
    // side is placed from w, a wider picture lengthens the shaft and keeps the head at 38.
    arrow.add({{14, 36}, {w - 48, 36}, {w - 48, 64}, {14, 64}});
    arrow.add({{w - 50, 21}, {w - 12, 50}, {w - 50, 79}});
    fill(c, arrow, kWhite);
    // Centred on the shaft, from 14 to w - 48, and not on the plate.
    fill(c, SignShape().text("ONE WAY", {(w - 34) * 0.5f, 50}, 20, 4.3f), kBlack);
}

void onlyDirection(SignCanvas& c) {
    fill(c, SignShape().roundRect({17, 3}, {83, 97}, 6), kBlack);
    fill(c, SignShape().roundRect({20, 6}, {80, 94}, 3.5f), kWhite);
    Points pts{{60, 72}, {60, 48}};
    appendCubic(pts, {60, 48}, {60, 32}, {50, 28}, {38, 28});
    pts.push_back({26, 28});
    fill(c, SignShape().arrow(pts, 9, 15, 24), kBlack);
    fill(c, SignShape().text("ONLY", {50, 84}, 14, 3.4f), kBlack);
}

void laneSplitting(SignCanvas& c) {
    warningDiamond(c);
    // A road dividing around an island: the edges bow apart where the island starts.
    Points left{{41, 82}, {41, 64}};
    appendCubic(left, {41, 64}, {41, 54}, {34, 52}, {34, 44});
    left.push_back({34, 24});
    SignShape roads;
    // The mirrored edge runs from x 59 to 66, so the road between the two widens from 18 to 32
    // where it passes the island.
    roads.line(left, 6.5f, false).line(mirrored(left), 6.5f, false);
    Points island{{50, 57}};
    appendCubic(island, {50, 57}, {53, 53}, {53.5f, 48}, {53.5f, 44});
    island.push_back({53.5f, 24});
    island.push_back({46.5f, 24});
    island.push_back({46.5f, 44});
    appendCubic(island, {46.5f, 44}, {46.5f, 48}, {47, 53}, {50, 57});
    // The second curve ends on the tip where the outline began; contours close themselves, so the
    // repeat is dropped.
    island.pop_back();
    roads.add(island);
    fill(c, roads, kBlack);
}

void roadWork(SignCanvas& c) {
    warningTriangle(c);
    // A worker bent over his shovel, the heap of earth before him.
    SignShape s;
    s.circle({42, 42.5}, 4.4f);
    s.line({{44, 49.5}, {50, 63.5}}, 6.5f);                            // back, bent forward
    s.line({{50, 63.5}, {46, 72.5}, {42, 79.5}}, 5);                   // rear leg
    s.line({{50, 63.5}, {58, 71.5}, {59, 79.5}}, 5);                   // front leg
    s.line({{45, 52.5}, {53, 59.5}, {58, 63.5}}, 4.2f);                // arms down the shaft
    s.line({{49, 48.5}, {66, 76.5}}, 2.8f);                            // shovel shaft
    s.rounded({{63, 75.5}, {69, 71.5}, {72, 77.5}, {66, 80.5}}, 0.8f); // blade
    Points heap{{66, 82}};
    appendCubic(heap, {66, 82}, {69, 74}, {78, 72}, {85, 82});
    // The flat base needs no point list of its own: closing the outline draws it from (85, 82)
    // back to (66, 82).
    s.add(heap);
    fill(c, s, kBlack);
}

void yJunction(SignCanvas& c) {
    warningDiamond(c);
    SignShape y;
    y.line({{50, 84}, {50, 54}}, 11, false);
    y.line({{50, 56}, {35, 24}}, 10, false).line({{50, 56}, {65, 24}}, 10, false);
    // Fills the notch that the square-cut ends of the stem and the two arms leave where they meet.
    y.circle({50, 55}, 5.5f);
    fill(c, y, kBlack);
}

void twoWayTraffic(SignCanvas& c) {
    warningDiamond(c);
    SignShape s;
    // The tip is the last point given, so this arrow points up the picture and the one at x 41
    // points down.
    s.arrow({{59, 78}, {59, 22}}, 7, 14, 19);
    s.arrow({{41, 22}, {41, 78}}, 7, 14, 19);
    fill(c, s, kBlack);
}

void intersection(SignCanvas& c) {
    warningDiamond(c);
    SignShape s;
    s.line({{50, 16}, {50, 84}}, 11, false).line({{16, 50}, {84, 50}}, 11, false);
    fill(c, s, kBlack);
}

void pedestrian(SignCanvas& c) {
    fill(c, SignShape().roundRect({3, 3}, {97, 97}, 9), kWhite);
    fill(c, SignShape().roundRect({6.5f, 6.5f}, {93.5f, 93.5f}, 6), kBlue);
    const Points tri{{50, 12}, {89, 85}, {11, 85}};
    fill(c, SignShape().rounded(tri, 4), kWhite);
    fill(c, walker(50, 72, 38), kBlack);
    SignShape zebra;
    for (int i = 0; i < 6; ++i) {
        // Stripes 5 wide start every 8.8 units, from 25 to 69, each leaning 0.6 to the left
        // towards its foot.
        const float x = 25 + float(i) * 8.8f;
        zebra.add({{x, 75}, {x + 5, 75}, {x + 4.4f, 80}, {x - 0.6f, 80}});
    }
    fill(c, zebra, kBlack);
}

void bump(SignCanvas& c) {
    warningTriangle(c);
    Points profile{{20, 78}};
    for (int i = 0; i <= 40; ++i) {
        const float x = 20 + 60.0f * float(i) / 40;
        float h = 0;
        for (float bx : {38.0f, 62.0f}) {
            // Each hump is a cosine bell 10 units to either side of its middle. At x 38, t is 0
            // and h is 1, which lifts the road from 72 to 59; at 48 it is back to 0. The humps end
            // at 48 and start at 52, so they never add up.
            const float t = (x - bx) / 10;
            if (std::abs(t) < 1) h += 0.5f + 0.5f * std::cos(t * kPi);
        }
        profile.push_back({x, 72 - 13 * h});
    }
    profile.push_back({80, 78});
    fill(c, SignShape().add(profile), kBlack);
}

void chevron(SignCanvas& c) {
    fill(c, SignShape().roundRect({4, 4}, {96, 96}, 8), kBlack);
    fill(c, SignShape().roundRect({7.5f, 7.5f}, {92.5f, 92.5f}, 5), kYellow);
    SignShape s;
    // These outlines are concave, which add() accepts; inset() and the rounding helpers need
    // convex ones. With 33 and 60 a gap of 13 stays between the two marks at each height.
    for (float x : {33.0f, 60.0f})
        s.add({{x - 14, 18}, {x, 18}, {x + 18, 50}, {x, 82}, {x - 14, 82}, {x + 4, 50}});
    fill(c, s, kBlack);
}

void tSection(SignCanvas& c) {
    warningDiamond(c);
    SignShape s;
    s.line({{24, 36}, {76, 36}}, 11, false).line({{50, 36}, {50, 82}}, 11, false);
    fill(c, s, kBlack);
}

void passEitherSide(SignCanvas& c) {
    mandatoryDisc(c);
    SignShape s;
    s.arrow({{50, 26}, {27, 72}}, 8, 17, 23).arrow({{50, 26}, {73, 72}}, 8, 17, 23);
    // Radius 4 is half the shaft width, so the disc rounds off the point where both square-cut
    // shafts begin.
    s.circle({50, 26}, 4);
    fill(c, s, kWhite);
}

void laneEnds(SignCanvas& c) {
    warningDiamond(c);
    SignShape s;
    s.line({{37, 84}, {37, 16}}, 7, false);
    s.line({{63, 84}, {63, 60}, {51, 40}, {51, 20}}, 7, false);
    // The dashes run from 84 to 77 and from 72 to 65, ending below y 60, where the right-hand line
    // turns in.
    for (float y : {84.0f, 72.0f})
        s.line({{50, y}, {50, y - 7}}, 4, false);
    fill(c, s, kBlack);
}

// =====================================================================================
// [SECTION] Registry
// =====================================================================================

using Paint = void (*)(SignCanvas&);

// Ties a library name to its painter. The name also chooses the size, since paint() looks at its
// prefix.
struct Picture {
    std::string_view name;
    Paint paint;
    float aspect = 1; // width over height
};

// The posts' and monitor's pictures are shown at about 100 pixels, the tutorial's at
// their own size (scaled by the panel), so they are painted larger.
constexpr int kSignPixels = 128;
constexpr int kTutorialPixels = 256;

// One painter can serve a small and a large entry, as stopSign does. Names have to be unique for
// lookup: pictureNamed() returns the first match.
constexpr Picture kPictures[] = {
    {"sign_double_line", doubleLine},
    {"sign_stop", stopSign},
    {"sign_yield", yieldSign},
    {"sign_left_turn", leftTurn},
    {"sign_right_turn", rightTurn},
    {"sign_no_parking", noParking},
    {"sign_do_not_pass", doNotPass},
    {"sign_do_not_enter", doNotEnter},
    {"sign_speed_40", speed40},
    {"sign_speed_80", speed80},
    {"sign_school_speed", schoolSpeed},
    {"sign_curve_speed", curveSpeed},
    {"sign_do_not_block", doNotBlock},
    {"sign_u_turn", uTurn},
    {"sign_bike_path", bikePath},
    {"sign_traffic_signal", trafficSignal},
    {"sign_warning", warning},
    {"tutorial_stop", stopSign},
    {"tutorial_yield", yieldSign},
    {"tutorial_right_turn", rightTurn},
    {"tutorial_left_turn", leftTurn},
    {"tutorial_one_way", oneWay, 2},
    {"tutorial_only_direction", onlyDirection},
    {"tutorial_no_parking", noParking},
    {"tutorial_do_not_enter", doNotEnter},
    {"tutorial_no_u_turn", noUTurn},
    {"tutorial_no_turn", noTurn},
    {"tutorial_donot_pass", doNotPass},
    {"tutorial_speed_limit_80", speed80},
    {"tutorial_lane_splitting", laneSplitting},
    {"tutorial_road_work_ahead", roadWork},
    {"tutorial_y_junction", yJunction},
    {"tutorial_two_way_traffic", twoWayTraffic},
    {"tutorial_intersection", intersection},
    {"tutorial_pedestrian", pedestrian},
    {"tutorial_bump", bump},
    {"tutorial_school_speed_limit_20", schoolSpeed},
    {"tutorial_bike_path_only", bikePath},
    {"tutorial_chevron", chevron},
    {"tutorial_t_section", tSection},
    {"tutorial_pass_left_right_obstacle", passEitherSide},
    {"tutorial_lan_ends", laneEnds},
    {"tutorial_traffic_signal", trafficSignal},
};

} // namespace

namespace {

const Picture* pictureNamed(std::string_view name) {
    for (const Picture& p : kPictures)
        if (p.name == name) return &p;
    return nullptr;
}

SpriteImage paint(const Picture& p, SignCanvas& canvas) {
    const int h = p.name.starts_with("tutorial_") ? kTutorialPixels : kSignPixels;
    // Clears the canvas as well as sizing it, so one canvas can serve picture after picture. The
    // one-way sign, with aspect 2, becomes 512 by 256.
    canvas.reset(int(std::lround(float(h) * p.aspect)), h);
    p.paint(canvas);
    return canvas.image();
}

} // namespace

SpriteImage paintSignPicture(std::string_view name) {
    const Picture* p = pictureNamed(name);
    // An unknown name gives a default-made image, not an error.
    if (!p) return {};
    // The size is only a start, as paint() resets the canvas to the picture's own.
    SignCanvas canvas(1, 1);
    return paint(*p, canvas);
}

void addSignPictures(SpriteLibrary& library) {
    // Starting at 512 by 256 lets the later resets reuse the buffers instead of growing them; a
    // wider entry in the table would call for a larger start.
    SignCanvas canvas(kTutorialPixels * 2, kTutorialPixels); // the largest picture
    for (const Picture& p : kPictures)
        library.add(std::string(p.name), paint(p, canvas));
}

} // namespace kb
