// The game's sign pictures, painted with the engine's vector painter: the rule monitor's
// and the town's sign posts ("sign_...") and the sign tutorial's ("tutorial_...").
//
// [SECTION] Sign parts shared by several pictures
// [SECTION] The pictures
// [SECTION] Registry
#include "rules/sign_pictures.h"

#include "render/vector_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {

// =====================================================================================
// [SECTION] Sign parts shared by several pictures
// =====================================================================================

namespace {

// Channels run from 0 to 1 in the order red, green, blue, alpha.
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

// Pictures are laid out on a grid 100 units high with y pointing down, whatever the pixel size, so
// one painter can serve both the 128 and the 256 pixel pictures.
constexpr Vec2 kCentre{50, 50};

using Points = std::vector<Vec2>;

// Flips a path about the vertical middle line: with width 100 a point at x 60 lands at x 40. The
// points are taken by value, so the caller's path stays as it was and can be drawn beside its
// mirror image, as laneSplitting does.
Points mirrored(Points pts, float width = 100) {
    for (Vec2& p : pts)
        p.x = width - p.x;
    return pts;
}

// A later fill covers an earlier one, so the pictures are built from back to front and the order
// of the calls matters.
void fill(VectorCanvas& c, const VectorShape& s, Color color) {
    c.fill(s, color);
}

// A prohibition disc: white with a red ring (the ring's inside radius 39).
void prohibitionDisc(VectorCanvas& c) {
    fill(c, VectorShape().circle(kCentre, 49), kWhite);
    fill(c, VectorShape().ring(kCentre, 49, 39), kRed);
}

// A mandatory disc: blue with a thin white rim.
void mandatoryDisc(VectorCanvas& c) {
    fill(c, VectorShape().circle(kCentre, 49), kWhite);
    fill(c, VectorShape().circle(kCentre, 46.5f), kBlue);
}

// The red slash across a prohibition disc, top left to bottom right.
void prohibitionSlash(VectorCanvas& c) {
    // 0.7071 is the cosine of 45 degrees, so d is about 30.8 and the slash runs from (19.2, 19.2)
    // to (80.8, 80.8). Its ends lie 43.5 from the centre, within the red ring between 39 and 49,
    // where they merge with it. A shorter slash would show its ends on the white.
    const float d = 43.5f * 0.7071f;
    fill(c, VectorShape().line({{50 - d, 50 - d}, {50 + d, 50 + d}}, 8.5f, false), kRed);
}

const Points kDiamond{{50, 1}, {99, 50}, {50, 99}, {1, 50}};

// A warning diamond: the fill colour inside a black edge.
void warningDiamond(VectorCanvas& c, Color inside = kYellow) {
    fill(c, VectorShape().rounded(kDiamond, 7), kBlack);
    // The black edge is only what this smaller diamond leaves uncovered, so the inset of 3.2 sets
    // its thickness. The other bordered shapes made with insetConvex work the same way.
    fill(c, VectorShape().rounded(insetConvex(kDiamond, 3.2f), 5), inside);
}

const Points kTriangle{{50, 5}, {98, 91}, {2, 91}};

// A warning triangle: white inside a red border.
void warningTriangle(VectorCanvas& c) {
    fill(c, VectorShape().rounded(kTriangle, 7), kRed);
    fill(c, VectorShape().rounded(insetConvex(kTriangle, 9), 2.5f), kWhite);
}

// A car seen from behind, centred on x, its wheels' bottom at `ground`.
void carFromBehind(VectorCanvas& c, float x, float ground, Color body) {
    VectorShape car;
    // The parts overlap so that no gaps show between them: the body starts at ground - 20 while
    // the cabin reaches down to ground - 19, and the wheels begin 2 units above the body's lower
    // edge. The whole car is 25 wide and 30 high.
    car.roundRect({x - 12.5f, ground - 20}, {x + 12.5f, ground - 6}, 3);
    car.rounded(
        {{x - 8, ground - 30}, {x + 8, ground - 30}, {x + 11, ground - 19}, {x - 11, ground - 19}},
        2.5f);
    car.roundRect({x - 11.5f, ground - 8}, {x - 5.5f, ground}, 1.5f);
    car.roundRect({x + 5.5f, ground - 8}, {x + 11.5f, ground}, 1.5f);
    fill(c, car, body);
    // Rear window and lamps read the shape as a car at small sizes.
    fill(c,
         VectorShape().rounded({{x - 6, ground - 27.5f},
                                {x + 6, ground - 27.5f},
                                {x + 8, ground - 21.5f},
                                {x - 8, ground - 21.5f}},
                               1),
         kWhite);
}

// A bicycle, side view, between x 22 and 78.
VectorShape bicycle(float dy = 0) {
    VectorShape s;
    // dy moves the whole bicycle up or down. The wheels have radius 13 about x 31 and 69, so they
    // reach from x 18 to 82, which still fits the blue disc of radius 46.5.
    const Vec2 rear{31, 62 + dy}, front{69, 62 + dy}, crank{47, 62 + dy};
    const Vec2 seat{41, 42 + dy}, head{63, 42 + dy};
    s.ring(rear, 13, 9.2f).ring(front, 13, 9.2f);
    // Returning to the rear hub closes the rear triangle of the frame; the next line adds the top
    // tube and the down tube.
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
VectorShape walker(float x, float feet, float height, float lean = 0) {
    // The figure is designed 40 units high, and s scales offsets and stroke widths alike, so a
    // small walker keeps the proportions of a large one.
    const float s = height / 40;
    VectorShape f;
    // Maps design coordinates to the picture: dx counts from the figure's x, and dy runs from 0 at
    // the top of the head to 40 at the feet. For walker(40, 66, 36), s is 0.9 and dy 0 falls at y
    // 30, so the head's centre at dy 4.5 lands at about y 34.
    auto at = [&](float dx, float dy) { return Vec2{x + dx * s, feet - 40 * s + dy * s}; };
    // lean shifts the head and the shoulder ends of the limbs but not the hips at dy 24, so the
    // figure tilts from the hips. It is in design units and scales with the height.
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

void stopSign(VectorCanvas& c) {
    const float apothem = 49;
    Points oct;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right instead of
        // corners.
        const float a = (22.5f + 45.0f * float(i)) * kDegToRad;
        // Dividing the apothem by cos 22.5 degrees (0.92388) gives the distance to a corner, about
        // 53.04. The first corner is then at x 99, y 70.3, and the flat sides lie 49 from the
        // centre, at 1 and 99.
        oct.push_back(
            {50 + apothem / 0.92388f * std::cos(a), 50 + apothem / 0.92388f * std::sin(a)});
    }
    fill(c, VectorShape().rounded(oct, 3), kWhite);
    fill(c, VectorShape().rounded(insetConvex(oct, 4), 2), kRed);
    fill(c, VectorShape().text("STOP", kCentre, 25, 5.6f), kWhite);
}

void yieldSign(VectorCanvas& c) {
    const Points tri{{2, 7}, {98, 7}, {50, 94}};
    fill(c, VectorShape().rounded(tri, 6), kRed);
    fill(c, VectorShape().rounded(insetConvex(tri, 13), 2), kWhite);
}

void speedLimit(VectorCanvas& c, std::string_view limit) {
    prohibitionDisc(c);
    fill(c, VectorShape().text(limit, {50, 50}, 38, 7.5f), kBlack);
}

void speed40(VectorCanvas& c) {
    speedLimit(c, "40");
}
void speed80(VectorCanvas& c) {
    speedLimit(c, "80");
}

void schoolSpeed(VectorCanvas& c) {
    const Points pentagon{{50, 2}, {97, 37}, {97, 98}, {3, 98}, {3, 37}};
    fill(c, VectorShape().rounded(pentagon, 4), kBlack);
    fill(c, VectorShape().rounded(insetConvex(pentagon, 3), 2.5f), kSchoolGreen);
    // Two children walking, hand in hand, over the limit.
    VectorShape kids = walker(40, 66, 36);
    // Both children stand on y 66; heights of 36 and 28 put the tops of their heads at y 30 and
    // 38.
    const VectorShape small = walker(61, 66, 28);
    // Joins the contours into one shape so that both children are painted by a single fill.
    kids.contours.insert(kids.contours.end(), small.contours.begin(), small.contours.end());
    fill(c, kids, kBlack);
    // The number is part of the picture: changing a school zone's limit does not change what its
    // sign shows.
    fill(c, VectorShape().text("20", {50, 82}, 19, 4.4f), kBlack);
}

void curveSpeed(VectorCanvas& c) {
    warningDiamond(c);
    Points pts{{38, 82}, {38, 62}};
    // The curve starts at the point already last in the list. Its first control point is straight
    // above that start and its second straight below the end, so the bend leaves and arrives
    // vertically and meets the straight pieces without a kink.
    appendCubic(pts, {38, 62}, {38, 42}, {62, 52}, {62, 34});
    pts.push_back({62, 20});
    fill(c, VectorShape().arrow(pts, 9, 17, 26), kBlack);
}

void noParking(VectorCanvas& c) {
    fill(c, VectorShape().circle(kCentre, 49), kRed);
    // Leaves a red ring 9 wide, from radius 40 to 49, which also covers the ends of the slash.
    fill(c, VectorShape().circle(kCentre, 40), kBlue);
    fill(c, VectorShape().text("P", {50, 50}, 40, 8.5f), kWhite);
    // Drawn last so that the slash crosses over the P.
    prohibitionSlash(c);
}

void doNotEnter(VectorCanvas& c) {
    fill(c, VectorShape().circle(kCentre, 49), kWhite);
    fill(c, VectorShape().circle(kCentre, 47), kRed);
    fill(c, VectorShape().roundRect({17, 41}, {83, 59}, 2), kWhite);
}

void doNotPass(VectorCanvas& c) {
    prohibitionDisc(c);
    carFromBehind(c, 36, 67, kRed);
    carFromBehind(c, 64, 67, kBlack);
}

void doubleLine(VectorCanvas& c) {
    fill(c, VectorShape().roundRect({3, 3}, {97, 97}, 9), kWhite);
    fill(c, VectorShape().roundRect({6.5f, 6.5f}, {93.5f, 93.5f}, 6), kBlue);
    // A road running away from the driver, two solid lines along its middle.
    fill(c, VectorShape().add({{40, 12}, {60, 12}, {86, 91}, {14, 91}}), kAsphalt);
    // The two lines spread from 5.6 apart at the top to 20 at the bottom, a factor of about 3.6,
    // just as the road widens from 20 to 72. Keep the two ratios alike when moving either, or the
    // lines no longer seem to lie on the road.
    fill(c, VectorShape().line({{47.2f, 12}, {40, 91}}, 4.5f, false), kYellow);
    fill(c, VectorShape().line({{52.8f, 12}, {60, 91}}, 4.5f, false), kYellow);
    // The edge lines follow the sides of the road just inside the asphalt.
    fill(c, VectorShape().line({{40.5f, 12}, {15.5f, 91}}, 2, false), kWhite);
    fill(c, VectorShape().line({{59.5f, 12}, {84.5f, 91}}, 2, false), kWhite);
}

void bikePath(VectorCanvas& c) {
    mandatoryDisc(c);
    fill(c, bicycle(), kWhite);
}

Points uTurnPath() {
    Points pts{{64, 82}, {64, 44}};
    // With y pointing down, negative angles go over the top: the arc of radius 16 starts at (64,
    // 44), passes (48, 28) and ends at (32, 44). The arrow then runs down to (32, 74).
    appendArc(pts, {48, 44}, 16, 0, -180);
    pts.push_back({32, 74});
    return pts;
}

void uTurn(VectorCanvas& c) {
    mandatoryDisc(c);
    fill(c, VectorShape().arrow(uTurnPath(), 10, 17, 27), kWhite);
}

void noUTurn(VectorCanvas& c) {
    prohibitionDisc(c);
    // The white area here has radius 39 against 46.5 for the blue disc, so the same path gets a
    // thinner arrow with a smaller head.
    fill(c, VectorShape().arrow(uTurnPath(), 9, 16, 24), kBlack);
    prohibitionSlash(c);
}

// An arrow from the bottom turning a right angle to the left.
Points leftTurnPath() {
    Points pts{{60, 82}, {60, 50}};
    // A quarter circle of radius 12 from (60, 50) to (48, 38), which joins the upward stem to the
    // level run to the left.
    appendArc(pts, {48, 50}, 12, 0, -90);
    pts.push_back({18, 38});
    return pts;
}

void leftTurn(VectorCanvas& c) {
    mandatoryDisc(c);
    fill(c, VectorShape().arrow(leftTurnPath(), 11, 19, 30), kWhite);
}

void rightTurn(VectorCanvas& c) {
    mandatoryDisc(c);
    // Mirroring moves the stem to x 40 and the arrow's end to (82, 38).
    fill(c, VectorShape().arrow(mirrored(leftTurnPath()), 11, 19, 30), kWhite);
}

// Drawn as no left turn; the tutorial panel shows it mirrored.
void noTurn(VectorCanvas& c) {
    prohibitionDisc(c);
    fill(c, VectorShape().arrow(leftTurnPath(), 9, 17, 26), kBlack);
    prohibitionSlash(c);
}

void doNotBlock(VectorCanvas& c) {
    fill(c, VectorShape().roundRect({3, 3}, {97, 97}, 7), kBlack);
    fill(c, VectorShape().roundRect({6, 6}, {94, 94}, 4.5f), kWhite);
    // The yellow box junction the car must not stop in.
    fill(c, VectorShape().roundRect({29, 11}, {71, 45}, 1.5f), kAsphalt);
    VectorShape hatch;
    hatch.border({{29, 11}, {71, 11}, {71, 45}, {29, 45}}, 3, 1.5f);
    // The diagonals stop 2 units short of the box corners and run into the border there.
    hatch.line({{31, 13}, {69, 43}}, 3.2f, false).line({{69, 13}, {31, 43}}, 3.2f, false);
    fill(c, hatch, kYellow);
    fill(c, VectorShape().text("DO NOT", {50, 59}, 15, 3.6f), kBlack);
    fill(c, VectorShape().text("BLOCK", {50, 80}, 15, 3.6f), kBlack);
}

void trafficSignal(VectorCanvas& c) {
    warningDiamond(c);
    // The housing leaves 4.5 units around the lamps: it spans x 38 to 62 and starts at y 19, while
    // a lamp of radius 7.5 at (50, 31) reaches x 42.5 and y 23.5. Lamps 19 apart leave 4 between
    // them.
    fill(c, VectorShape().roundRect({38, 19}, {62, 81}, 6), kBlack);
    fill(c, VectorShape().circle({50, 31}, 7.5f), kLampRed);
    fill(c, VectorShape().circle({50, 50}, 7.5f), kLampAmber);
    fill(c, VectorShape().circle({50, 69}, 7.5f), kLampGreen);
}

void warning(VectorCanvas& c) {
    const Points tri{{50, 6}, {97, 91}, {3, 91}};
    fill(c, VectorShape().rounded(tri, 7), kBlack);
    fill(c, VectorShape().rounded(insetConvex(tri, 5), 4), kYellow);
    VectorShape mark;
    mark.rounded({{44.5f, 34}, {55.5f, 34}, {52.5f, 66}, {47.5f, 66}}, 2);
    // The dot's top is at y 70.5, which leaves a gap of 4.5 below the bar.
    mark.circle({50, 76}, 5.5f);
    fill(c, mark, kBlack);
}

void oneWay(VectorCanvas& c) {
    // Positions on the right are measured from the canvas width, since this picture is registered
    // twice as wide as high.
    const float w = c.width();
    fill(c, VectorShape().roundRect({2, 12}, {w - 2, 88}, 6), kWhite);
    fill(c, VectorShape().roundRect({4.5f, 14.5f}, {w - 4.5f, 85.5f}, 4), kBlack);
    VectorShape arrow;
    arrow.add({{14, 36}, {w - 48, 36}, {w - 48, 64}, {14, 64}});
    // The head starts at w - 50, 2 units before the shaft ends, so no seam shows between them.
    arrow.add({{w - 50, 21}, {w - 12, 50}, {w - 50, 79}});
    fill(c, arrow, kWhite);
    // Centred on the shaft rather than on the sign: the shaft runs from 14 to w - 48, whose middle
    // is (w - 34) / 2. With w at 200 that is x 83.
    fill(c, VectorShape().text("ONE WAY", {(w - 34) * 0.5f, 50}, 20, 4.3f), kBlack);
}

void onlyDirection(VectorCanvas& c) {
    fill(c, VectorShape().roundRect({17, 3}, {83, 97}, 6), kBlack);
    fill(c, VectorShape().roundRect({20, 6}, {80, 94}, 3.5f), kWhite);
    Points pts{{60, 72}, {60, 48}};
    // Leaves vertically and arrives level, because the first control point shares x 60 with the
    // start and the second shares y 28 with the end.
    appendCubic(pts, {60, 48}, {60, 32}, {50, 28}, {38, 28});
    pts.push_back({26, 28});
    fill(c, VectorShape().arrow(pts, 9, 15, 24), kBlack);
    fill(c, VectorShape().text("ONLY", {50, 84}, 14, 3.4f), kBlack);
}

void laneSplitting(VectorCanvas& c) {
    warningDiamond(c);
    // A road dividing around an island: the edges bow apart where the island starts.
    Points left{{41, 82}, {41, 64}};
    appendCubic(left, {41, 64}, {41, 54}, {34, 52}, {34, 44});
    left.push_back({34, 24});
    VectorShape roads;
    // The left edge moves from x 41 to 34 and its mirror from 59 to 66, so the space between the
    // centres of the edges grows from 18 to 32 as the road divides.
    roads.line(left, 6.5f, false).line(mirrored(left), 6.5f, false);
    // The outline starts at the island's tip, curves out to the right side, runs up and across the
    // top, and comes back down the left side. Above the tip the island is 7 wide.
    Points island{{50, 57}};
    appendCubic(island, {50, 57}, {53, 53}, {53.5f, 48}, {53.5f, 44});
    island.push_back({53.5f, 24});
    island.push_back({46.5f, 24});
    island.push_back({46.5f, 44});
    appendCubic(island, {46.5f, 44}, {46.5f, 48}, {47, 53}, {50, 57});
    // The last curve ends on the tip, which is already the first point; the repeat is dropped
    // because the filled contour closes by itself.
    island.pop_back();
    roads.add(island);
    fill(c, roads, kBlack);
}

void roadWork(VectorCanvas& c) {
    warningTriangle(c);
    // A worker bent over his shovel, the heap of earth before him.
    VectorShape s;
    s.circle({42, 42.5}, 4.4f);
    s.line({{44, 49.5}, {50, 63.5}}, 6.5f);                            // back, bent forward
    s.line({{50, 63.5}, {46, 72.5}, {42, 79.5}}, 5);                   // rear leg
    s.line({{50, 63.5}, {58, 71.5}, {59, 79.5}}, 5);                   // front leg
    s.line({{45, 52.5}, {53, 59.5}, {58, 63.5}}, 4.2f);                // arms down the shaft
    s.line({{49, 48.5}, {66, 76.5}}, 2.8f);                            // shovel shaft
    s.rounded({{63, 75.5}, {69, 71.5}, {72, 77.5}, {66, 80.5}}, 0.8f); // blade
    Points heap{{66, 82}};
    // The heap stands on y 82, the inner edge of the bottom border (91 less the inset of 9). The
    // curve rises to about y 75, and closing the contour gives the flat base.
    appendCubic(heap, {66, 82}, {69, 74}, {78, 72}, {85, 82});
    s.add(heap);
    fill(c, s, kBlack);
}

void yJunction(VectorCanvas& c) {
    warningDiamond(c);
    VectorShape y;
    y.line({{50, 84}, {50, 54}}, 11, false);
    y.line({{50, 56}, {35, 24}}, 10, false).line({{50, 56}, {65, 24}}, 10, false);
    // Covers the joint where the stem and the two arms meet.
    y.circle({50, 55}, 5.5f);
    fill(c, y, kBlack);
}

void twoWayTraffic(VectorCanvas& c) {
    warningDiamond(c);
    VectorShape s;
    // An arrow points towards its last point, so this one goes up on the right and the next goes
    // down on the left, as in right-hand traffic.
    s.arrow({{59, 78}, {59, 22}}, 7, 14, 19);
    s.arrow({{41, 22}, {41, 78}}, 7, 14, 19);
    fill(c, s, kBlack);
}

void intersection(VectorCanvas& c) {
    warningDiamond(c);
    VectorShape s;
    s.line({{50, 16}, {50, 84}}, 11, false).line({{16, 50}, {84, 50}}, 11, false);
    fill(c, s, kBlack);
}

void pedestrian(VectorCanvas& c) {
    fill(c, VectorShape().roundRect({3, 3}, {97, 97}, 9), kWhite);
    fill(c, VectorShape().roundRect({6.5f, 6.5f}, {93.5f, 93.5f}, 6), kBlue);
    const Points tri{{50, 12}, {89, 85}, {11, 85}};
    fill(c, VectorShape().rounded(tri, 4), kWhite);
    fill(c, walker(50, 72, 38), kBlack);
    VectorShape zebra;
    for (int i = 0; i < 6; ++i) {
        // Six stripes 5 wide at a pitch of 8.8 leave gaps of 3.8; the first starts at x 25 and the
        // last ends at x 74. They begin at y 75, just below the walker's feet at 72.
        const float x = 25 + float(i) * 8.8f;
        zebra.add({{x, 75}, {x + 5, 75}, {x + 4.4f, 80}, {x - 0.6f, 80}});
    }
    fill(c, zebra, kBlack);
}

void bump(VectorCanvas& c) {
    warningTriangle(c);
    Points profile{{20, 78}};
    // Samples the road surface at 41 points, 1.5 units apart from x 20 to 80. Both bump centres
    // fall on a sample (i = 12 gives 38, i = 28 gives 62), so the peaks are drawn at full height.
    for (int i = 0; i <= 40; ++i) {
        const float x = 20 + 60.0f * float(i) / 40;
        float h = 0;
        for (float bx : {38.0f, 62.0f}) {
            const float t = (x - bx) / 10;
            // Each bump is a raised cosine reaching 10 units to either side: 1 at its centre and 0
            // at its ends, so it runs smoothly into the flat road. The bumps cover x 28 to 48 and
            // 52 to 72 and do not overlap, so h stays between 0 and 1.
            if (std::abs(t) < 1) h += 0.5f + 0.5f * std::cos(t * kPi);
        }
        // The flat surface is at y 72 and a peak at 72 - 13 = 59. The points at y 78 before and
        // after the loop give the road its thickness.
        profile.push_back({x, 72 - 13 * h});
    }
    profile.push_back({80, 78});
    fill(c, VectorShape().add(profile), kBlack);
}

void chevron(VectorCanvas& c) {
    fill(c, VectorShape().roundRect({4, 4}, {96, 96}, 8), kBlack);
    fill(c, VectorShape().roundRect({7.5f, 7.5f}, {92.5f, 92.5f}, 5), kYellow);
    VectorShape s;
    // Each chevron points right and is 14 thick, measured level. The first spans x 19 to 51 and
    // the second 46 to 78; because the second is notched, 13 units of yellow remain between them.
    for (float x : {33.0f, 60.0f})
        s.add({{x - 14, 18}, {x, 18}, {x + 18, 50}, {x, 82}, {x - 14, 82}, {x + 4, 50}});
    fill(c, s, kBlack);
}

void tSection(VectorCanvas& c) {
    warningDiamond(c);
    VectorShape s;
    s.line({{24, 36}, {76, 36}}, 11, false).line({{50, 36}, {50, 82}}, 11, false);
    fill(c, s, kBlack);
}

void passEitherSide(VectorCanvas& c) {
    mandatoryDisc(c);
    VectorShape s;
    s.arrow({{50, 26}, {27, 72}}, 8, 17, 23).arrow({{50, 26}, {73, 72}}, 8, 17, 23);
    // Radius 4 is half the stroke width of 8, so the disc rounds off the point where both arrows
    // start.
    s.circle({50, 26}, 4);
    fill(c, s, kWhite);
}

void laneEnds(VectorCanvas& c) {
    warningDiamond(c);
    VectorShape s;
    s.line({{37, 84}, {37, 16}}, 7, false);
    // The right edge moves in from x 63 to 51 between y 60 and 40, narrowing the road from 26 to
    // 14. The lane dashes end at y 65, before the narrowing begins.
    s.line({{63, 84}, {63, 60}, {51, 40}, {51, 20}}, 7, false);
    for (float y : {84.0f, 72.0f})
        s.line({{50, y}, {50, y - 7}}, 4, false);
    fill(c, s, kBlack);
}

// =====================================================================================
// [SECTION] Registry
// =====================================================================================

using Paint = void (*)(VectorCanvas&);

// One registry row, tying a sprite name to the function that paints it. Several names may share a
// painter.
struct Picture {
    std::string_view name;
    Paint paint;
    float aspect = 1; // width over height
};

// The posts' and monitor's pictures are shown at about 100 pixels, the tutorial's at
// their own size (scaled by the panel), so they are painted larger.
constexpr int kSignPixels = 128;
constexpr int kTutorialPixels = 256;

// The prefix of a name also selects its pixel size in paint(), and the tutorial names must match
// those in kTutorialSignPictures. The table has static lifetime, which the pointers and references
// handed out below depend on.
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

// Returns a pointer into the static table, or null for an unknown name. The first match wins, so a
// second row with the same name would not be found here.
const Picture* pictureNamed(std::string_view name) {
    for (const Picture& p : kPictures)
        if (p.name == name) return &p;
    return nullptr;
}

SpriteImage paint(const Picture& p) {
    const int h = p.name.starts_with("tutorial_") ? kTutorialPixels : kSignPixels;
    // The height is fixed by the prefix and the width follows from the aspect: tutorial_one_way
    // gets 512 by 256 pixels, sign_stop 128 by 128.
    VectorCanvas canvas(int(std::lround(float(h) * p.aspect)), h);
    p.paint(canvas);
    return canvas.image();
}

} // namespace

// Paints anew on each call; nothing is kept here.
SpriteImage paintSignPicture(std::string_view name) {
    const Picture* p = pictureNamed(name);
    return p ? paint(*p) : SpriteImage{};
}

void registerSignPictures() {
    // The lambda keeps a reference to the table row, which outlives it. The loop variable must
    // stay a reference: with a copy, the stored painter would refer to a variable that is gone by
    // the time it runs.
    for (const Picture& p : kPictures)
        SpriteLibrary::addPainter(std::string(p.name), [&p] { return paint(p); });
}

// Reads only the rule's kind and, for two kinds, one more field. A kind not listed here falls to
// the default and gets no sign.
std::optional<TrafficSigns> signOfRule(const RuleSpec& rule) {
    switch (rule.kind) {
    case RuleKind::StopSign:
        return TrafficSigns::Stop;
    case RuleKind::YieldSign:
        return TrafficSigns::Yield;
    case RuleKind::SpeedLimitSign:
        // Only two speed pictures exist, so a limit up to 40 shows 40, and a higher one, or none
        // at all, shows 80: a limit of 60 gives the 80 sign.
        return rule.limit && *rule.limit <= 40 ? TrafficSigns::SpeedLimit40
                                               : TrafficSigns::SpeedLimit80;
    case RuleKind::SchoolSpeedLimit:
        return TrafficSigns::SchoolSpeedLimit;
    case RuleKind::CurveAdvisorySpeed:
        return TrafficSigns::curveSpeedLimit;
    case RuleKind::NoParkingSign:
        return TrafficSigns::NoParking;
    case RuleKind::DonotBlock:
        return TrafficSigns::DonotBlockBox;
    case RuleKind::DonotEnterSign:
        return TrafficSigns::DonotEnter;
    case RuleKind::DonotPassSign:
        return TrafficSigns::DonotPass;
    case RuleKind::DoubleLine:
        return TrafficSigns::DoubleLine;
    case RuleKind::BikePathOnly:
        return TrafficSigns::BikePathOnly;
    case RuleKind::U_Turn:
        return TrafficSigns::Uturn;
    case RuleKind::IndicatorChecker:
        // Turn rules share one kind; the flag picks the side.
        return rule.leftTurn ? TrafficSigns::LeftTurn : TrafficSigns::RightTurn;
    default:
        return std::nullopt; // crossings, lights and blockers are their own picture
    }
}

const char* signPictureOf(const RuleSpec& rule) {
    const std::optional<TrafficSigns> sign = signOfRule(rule);
    // Calls the overload that takes a sign kind, not this function again.
    return sign ? signPictureOf(*sign) : nullptr;
}

} // namespace kb
