// The driving display's pictures, painted with the engine's vector painter: the
// speedometer's dial and needle and the on-screen controls' buttons.
//
// [SECTION] Colours and shared parts
// [SECTION] Speedometer
// [SECTION] Controls
// [SECTION] Registry
#include "play/dashboard_pictures.h"

#include "render/vector_painter.h"

#include <cmath>
#include <string>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Colours and shared parts
// =====================================================================================

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kFace{0.05f, 0.06f, 0.08f, 0.9f};
constexpr Color kBezel{0.62f, 0.65f, 0.7f, 1};
constexpr Color kBezelShade{0.32f, 0.34f, 0.38f, 1};
constexpr Color kPlate{0.07f, 0.08f, 0.1f, 0.8f};
constexpr Color kRubber{0.12f, 0.12f, 0.14f, 1};
constexpr Color kRib{0.3f, 0.31f, 0.34f, 1};
constexpr Color kSteel{0.55f, 0.57f, 0.61f, 1};
constexpr Color kSteelDark{0.33f, 0.35f, 0.39f, 1};
constexpr Color kNeedle{1.0f, 0.36f, 0.08f, 1};
constexpr Color kRedZone{0.9f, 0.12f, 0.1f, 1};
constexpr Color kMark{1.0f, 0.62f, 0.08f, 1};

constexpr Vec2 kCentre{50, 50};

// A round button face: a light rim around a dark plate, the size of the picture.
void roundPlate(VectorCanvas& c, Color face = kPlate) {
    c.fill(VectorShape().circle(kCentre, 49), Color{0.6f, 0.63f, 0.68f, 0.9f});
    c.fill(VectorShape().circle(kCentre, 45.5f), face);
}

// =====================================================================================
// [SECTION] Speedometer
// =====================================================================================

// A point at radius r on the dial at a speed (y down, as the canvas draws).
Vec2 onDial(float kmh, float r) {
    const float a = (kDialSweepDegrees * kmh / kDialTopKmh - kDialZeroDegrees) * kDegToRad;
    return {kCentre.x + r * std::sin(a), kCentre.y - r * std::cos(a)};
}

// The face: a bezel, ticks every 10 km/h (longer every 20), numbers every 40, a red band
// from 200 and a dark window above the centre for the gear letter. The speed's digits and
// unit are texts over the lower half, which the numbers leave free.
SpriteImage dial() {
    VectorCanvas c(256, 256);
    c.fill(VectorShape().circle(kCentre, 49.5f), kBezelShade);
    c.fill(VectorShape().circle(kCentre, 48.5f), kBezel);
    c.fill(VectorShape().circle(kCentre, 46), kFace);

    std::vector<Vec2> red;
    for (float kmh = 200; kmh <= kDialTopKmh + 0.1f; kmh += 4)
        red.push_back(onDial(kmh, 42));
    c.fill(VectorShape().line(red, 4.5f, false), kRedZone);

    VectorShape ticks;
    for (int kmh = 0; kmh <= int(kDialTopKmh); kmh += 10) {
        const bool major = kmh % 20 == 0;
        ticks.line({onDial(float(kmh), 44.5f), onDial(float(kmh), major ? 37 : 40.5f)},
                   major ? 2.2f : 1.2f, false);
    }
    for (int kmh = 0; kmh <= int(kDialTopKmh); kmh += 40)
        ticks.text(std::to_string(kmh), onDial(float(kmh), 30), 7.5f, 1.6f);
    c.fill(ticks, kWhite);

    c.fill(VectorShape().roundRect({42, 29}, {58, 42}, 2.5f), Color{0, 0, 0, 0.85f});
    c.fill(VectorShape().border({{42, 29}, {58, 29}, {58, 42}, {42, 42}}, 0.8f, 2.5f),
           Color{1, 1, 1, 0.35f});
    return c.image();
}

// The needle, pointing straight up from the centre of a picture the dial's size, on a hub.
SpriteImage needle() {
    VectorCanvas c(256, 256);
    c.fill(VectorShape().add({{48.2f, 58}, {51.8f, 58}, {50.6f, 8}, {49.4f, 8}}), kNeedle);
    c.fill(VectorShape().circle(kCentre, 6), kBezelShade);
    c.fill(VectorShape().circle(kCentre, 4.2f), Color{0.14f, 0.15f, 0.17f, 1});
    return c.image();
}

// =====================================================================================
// [SECTION] Controls
// =====================================================================================

// The wheel seen from the seat: a thick dark rim with an orange mark at its top, three
// steel spokes and a hub. The mark is what shows how far it is turned.
SpriteImage wheel() {
    VectorCanvas c(256, 256);
    c.fill(VectorShape().ring(kCentre, 49, 38.5f), Color{0.1f, 0.1f, 0.12f, 1});
    c.fill(VectorShape().ring(kCentre, 49, 47), Color{0.3f, 0.31f, 0.34f, 1});
    c.fill(VectorShape().ring(kCentre, 39.5f, 38.5f), Color{0.3f, 0.31f, 0.34f, 1});
    c.fill(VectorShape().roundRect({46.5f, 1.5f}, {53.5f, 11.5f}, 1.2f), kMark);

    VectorShape spokes;
    spokes.add({{11, 46}, {37, 45}, {37, 60}, {12, 56}});
    spokes.add({{89, 46}, {63, 45}, {63, 60}, {88, 56}});
    spokes.add({{43, 60}, {57, 60}, {55, 89}, {45, 89}});
    c.fill(spokes, kSteel);
    c.fill(VectorShape().circle(kCentre, 15), kSteelDark);
    c.fill(VectorShape().circle(kCentre, 12.5f), Color{0.16f, 0.17f, 0.2f, 1});
    c.fill(VectorShape().ring(kCentre, 5, 3), kSteel);
    return c.image();
}

// A pedal pad: steel edge, rubber face with ribs above and below a plain band in the middle
// where the caption sits.
void pedalPad(VectorCanvas& c, Vec2 min, Vec2 max, float band) {
    c.fill(VectorShape().roundRect(min, max, 6), kSteel);
    const Vec2 in0{min.x + 3, min.y + 3}, in1{max.x - 3, max.y - 3};
    c.fill(VectorShape().roundRect(in0, in1, 4), kRubber);
    VectorShape ribs;
    const float mid = (min.y + max.y) / 2;
    for (float y = in0.y + 5; y < in1.y - 3; y += 6.5f)
        if (std::fabs(y - mid) > band) ribs.line({{in0.x + 4, y}, {in1.x - 4, y}}, 2.2f);
    c.fill(ribs, kRib);
}

// The brake: a wide pad hanging from its arm.
SpriteImage brakePedal() {
    VectorCanvas c(192, 192);
    c.fill(VectorShape().roundRect({43, 0}, {57, 24}, 3), kSteelDark);
    pedalPad(c, {10, 20}, {90, 86}, 9);
    return c.image();
}

// The gas: a tall narrow pad standing on its hinge.
SpriteImage gasPedal() {
    VectorCanvas c(192, 192);
    c.fill(VectorShape().roundRect({36, 86}, {64, 98}, 3), kSteelDark);
    pedalPad(c, {26, 2}, {74, 90}, 9);
    return c.image();
}

// A round plate with a thick arrow pointing left or right.
SpriteImage steerArrow(bool left) {
    VectorCanvas c(160, 160);
    roundPlate(c);
    const float d = left ? -1.0f : 1.0f;
    c.fill(VectorShape().arrow({{50 - d * 24, 50}, {50 + d * 26, 50}}, 13, 24, 42), kWhite);
    return c.image();
}

// The ignition: a round dark button in a steel ring with a red band, a key and "START".
SpriteImage engine() {
    VectorCanvas c(160, 160);
    c.fill(VectorShape().circle(kCentre, 49), kBezel);
    c.fill(VectorShape().circle(kCentre, 45), Color{0.1f, 0.1f, 0.12f, 0.95f});
    c.fill(VectorShape().ring(kCentre, 42, 39), kRedZone);
    VectorShape key;
    key.ring({50, 26}, 10, 4.5f);
    key.line({{50, 35}, {50, 61}}, 6, false);
    key.add({{50, 51}, {58, 51}, {58, 55}, {50, 55}});
    key.add({{50, 57}, {56, 57}, {56, 61}, {50, 61}});
    key.text("START", {50, 75}, 10, 2.4f);
    c.fill(key, kWhite);
    return c.image();
}

// Two bars on a rounded dark plate, at the pause button's shape (11 : 10).
SpriteImage pause() {
    VectorCanvas c(132, 120);
    const float w = c.width();
    c.fill(VectorShape().roundRect({2, 2}, {w - 2, 98}, 22), Color{0.6f, 0.63f, 0.68f, 0.9f});
    c.fill(VectorShape().roundRect({6, 6}, {w - 6, 94}, 18), kPlate);
    const float m = w / 2;
    c.fill(VectorShape()
               .roundRect({m - 17, 28}, {m - 6, 72}, 2.5f)
               .roundRect({m + 6, 28}, {m + 17, 72}, 2.5f),
           kWhite);
    return c.image();
}

// A horn's bell with its sound on a round plate.
SpriteImage horn() {
    VectorCanvas c(160, 160);
    roundPlate(c);
    VectorShape s;
    s.roundRect({20, 43}, {33, 57}, 2);
    s.add({{31, 45}, {58, 30}, {58, 70}, {31, 55}});
    s.roundRect({56, 27}, {61, 73}, 2);
    std::vector<Vec2> near, far;
    appendArc(near, {58, 50}, 14, -40, 40, 12);
    appendArc(far, {58, 50}, 23, -45, 45, 16);
    s.line(near, 4).line(far, 4);
    c.fill(s, kWhite);
    return c.image();
}

// The view buttons' wide plate (2 : 1): a picture on the left, the caption on the right.
VectorCanvas viewPlate() {
    VectorCanvas c(264, 132);
    const float w = c.width();
    c.fill(VectorShape().roundRect({2, 2}, {w - 2, 98}, 24), kBezel);
    c.fill(VectorShape().roundRect({6, 6}, {w - 6, 94}, 20), kPlate);
    return c;
}

// A rear-view mirror on its stalk with an arrow pointing back, and "REAR".
SpriteImage rearView() {
    VectorCanvas c = viewPlate();
    c.fill(VectorShape().roundRect({14, 30}, {90, 72}, 12), kWhite);
    c.fill(VectorShape().roundRect({20, 36}, {84, 66}, 8), kFace);
    VectorShape arrow;
    arrow.add({{30, 51}, {46, 40}, {46, 62}});
    arrow.roundRect({44, 47}, {74, 55}, 2);
    arrow.roundRect({48, 16}, {56, 31}, 2); // the stalk
    arrow.text("REAR", {146, 51}, 24, 5);
    c.fill(arrow, kWhite);
    return c.image();
}

// An eye looking ahead, and "FRONT".
SpriteImage frontView() {
    VectorCanvas c = viewPlate();
    std::vector<Vec2> lid;
    appendArc(lid, {52, 86}, 48, -142, -38, 16); // the upper lid, y grows downward
    std::vector<Vec2> lower;
    appendArc(lower, {52, 16}, 48, 38, 142, 16);
    lid.insert(lid.end(), lower.begin(), lower.end());
    c.fill(VectorShape().add(lid), kWhite);
    c.fill(VectorShape().circle({52, 51}, 13), kFace);
    c.fill(VectorShape().circle({52, 51}, 5), kWhite);
    c.fill(VectorShape().text("FRONT", {146, 51}, 24, 5), kWhite);
    return c.image();
}
} // namespace

// =====================================================================================
// [SECTION] Registry
// =====================================================================================

SpriteImage paintDashboardPicture(std::string_view name) {
    if (name == "dash_dial") return dial();
    if (name == "dash_needle") return needle();
    if (name == "control_wheel") return wheel();
    if (name == "control_gas") return gasPedal();
    if (name == "control_brake") return brakePedal();
    if (name == "control_steer_left") return steerArrow(true);
    if (name == "control_steer_right") return steerArrow(false);
    if (name == "control_engine") return engine();
    if (name == "control_pause") return pause();
    if (name == "control_horn") return horn();
    if (name == "control_rear_view") return rearView();
    if (name == "control_front_view") return frontView();
    return {};
}

void registerDashboardPictures() {
    for (std::string_view name : kDashboardPictureNames)
        SpriteLibrary::addPainter(std::string(name),
                                  [name] { return paintDashboardPicture(name); });
}

} // namespace kb
