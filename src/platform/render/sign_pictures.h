#pragma once
// The road-sign pictures of the windowed edition, painted by code at start-up: the rule
// monitor's and the town's sign posts ("sign_..."), and the sign tutorial's pictures
// ("tutorial_...", one per tutorial kind). SignCanvas is the small vector painter they are
// drawn with: shapes are laid out in a space 100 units high (y down, as one draws on
// paper), so one painting function serves every resolution, and are filled with
// anti-aliased coverage over a transparent background. The "sign_" pictures are 128 pixels
// square (shown at about 100 on screen, less on a post); the tutorial's are 256 pixels high,
// square but for the one-way sign, twice as wide, since the panel shows them at their own
// size times its scale.

#include "core/math.h"
#include "render/sprite_library.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kb {

// The sign pictures the gameplay scene names: the rule monitor's pictures, in the order of
// its sign kinds (DoubleLine 0 ... TrafficSignal 15), which the town's sign posts use too,
// and the generic warning last.
inline constexpr std::array<std::string_view, 17> kSignPictureNames = {
    "sign_double_line",  "sign_stop",       "sign_yield",        "sign_left_turn",
    "sign_right_turn",   "sign_no_parking", "sign_do_not_pass",  "sign_do_not_enter",
    "sign_speed_40",     "sign_speed_80",   "sign_school_speed", "sign_curve_speed",
    "sign_do_not_block", "sign_u_turn",     "sign_bike_path",    "sign_traffic_signal",
    "sign_warning"};

// The sign tutorial's pictures, indexed by the tutorial kind (Stop 0 ... Traffic_Signal 25).
inline constexpr std::array<std::string_view, 26> kTutorialSignPictures = {
    "tutorial_stop",           "tutorial_yield",
    "tutorial_right_turn",     "tutorial_left_turn",
    "tutorial_one_way",        "tutorial_only_direction",
    "tutorial_no_parking",     "tutorial_do_not_enter",
    "tutorial_no_u_turn",      "tutorial_no_turn",
    "tutorial_donot_pass",     "tutorial_speed_limit_80",
    "tutorial_lane_splitting", "tutorial_road_work_ahead",
    "tutorial_y_junction",     "tutorial_two_way_traffic",
    "tutorial_intersection",   "tutorial_pedestrian",
    "tutorial_bump",           "tutorial_school_speed_limit_20",
    "tutorial_bike_path_only", "tutorial_chevron",
    "tutorial_t_section",      "tutorial_pass_left_right_obstacle",
    "tutorial_lan_ends",       "tutorial_traffic_signal"};

// Outlines to fill: closed contours in canvas units. Every contour added is turned to one
// orientation and every hole to the other, and a fill paints where the winding is not
// zero, so overlapping parts join (painted once) and a hole cuts through one layer.
struct SignShape {
    std::vector<std::vector<Vec2>> contours;

    SignShape& add(std::vector<Vec2> contour);  // a closed polygon (any orientation)
    SignShape& hole(std::vector<Vec2> contour); // cut out of what it lies in
    SignShape& circle(Vec2 centre, float radius);
    SignShape& ring(Vec2 centre, float outer, float inner);
    // A convex polygon with its corners rounded off by `radius`, same outline otherwise.
    SignShape& rounded(const std::vector<Vec2>& convex, float radius);
    SignShape& roundRect(Vec2 min, Vec2 max, float radius);
    // A band of `width` just inside a convex outline (a sign's border), corners rounded.
    SignShape& border(const std::vector<Vec2>& convex, float width, float radius);
    // A thick line through the points: round joins; round or square-cut ends.
    SignShape& line(const std::vector<Vec2>& points, float width, bool roundEnds = true);
    // A thick line ending in a triangular head at the last point, pointing along the line.
    SignShape& arrow(const std::vector<Vec2>& points, float width, float headLength,
                     float headWidth);
    // Letters (lower case drawn as capitals), digits and a few marks in a stroke font,
    // centred on `centre`; `capHeight` is the letters' full height, strokes included. A
    // character the font lacks draws as '?'.
    SignShape& text(std::string_view text, Vec2 centre, float capHeight, float stroke);
    static float textWidth(std::string_view text, float capHeight, float stroke);
};

class SignCanvas {
public:
    // A transparent canvas of this many pixels; 100 units span its height.
    SignCanvas(int widthPixels, int heightPixels);
    // Clears to transparent at a new size, keeping the memory (painting many pictures).
    void reset(int widthPixels, int heightPixels);

    float width() const { return 100.0f * float(width_) / float(height_); } // in units
    // Paints the shape over what is there (source over, colour alpha respected).
    void fill(const SignShape& shape, Color color);
    // The picture as a sprite: straight alpha, rows bottom first. Fully transparent pixels
    // take a neighbour's colour so filtering does not darken the edges.
    SpriteImage image() const;

private:
    int width_ = 1, height_ = 1;
    float scale_ = 0.01f;       // pixels per unit
    std::vector<float> pixels_; // premultiplied RGBA, top row first
    std::vector<float> cover_;  // scratch: one row's coverage and its steps
};

// Paints one sign picture by name; an empty image (no pixels) for a name that is none.
SpriteImage paintSignPicture(std::string_view name);

// Paints every sign and tutorial picture into the library.
void addSignPictures(SpriteLibrary& library);

// Points along a cubic curve, `from` excluded, `to` included (for curved arrows).
void appendCubic(std::vector<Vec2>& points, Vec2 from, Vec2 c1, Vec2 c2, Vec2 to, int steps = 16);
// Points along a circular arc, angles in degrees with y down (clockwise on screen).
void appendArc(std::vector<Vec2>& points, Vec2 centre, float radius, float fromDegrees,
               float toDegrees, int steps = 16);

} // namespace kb
