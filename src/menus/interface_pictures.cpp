#include "menus/interface_pictures.h"

#include "render/vector_painter.h"

#include <string>

namespace kb {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0.16f, 0.7f, 0.25f, 1};
constexpr Color kDarkGreen{0.07f, 0.42f, 0.14f, 1};
constexpr Color kUnlit{0.35f, 0.37f, 0.4f, 1};

// A white band with round ends and a soft lighter middle; the monitor tints it green,
// yellow or red, so it stays white here.
SpriteImage strip() {
    VectorCanvas c(512, 100);
    const float w = c.width();
    c.fill(VectorShape().roundRect({2, 4}, {w - 2, 96}, 30), kWhite);
    return c.image();
}

// A wide green badge: a white tick in a disc and "GOOD JOB", drawn at the badge's shape
// (400 x 140) so that it is not stretched.
SpriteImage goodJob() {
    VectorCanvas c(400, 140);
    const float w = c.width();
    c.fill(VectorShape().roundRect({2, 4}, {w - 2, 96}, 44), kDarkGreen);
    c.fill(VectorShape().roundRect({7, 9}, {w - 7, 91}, 39), kGreen);
    c.fill(VectorShape().circle({50, 50}, 34), kDarkGreen);
    c.fill(VectorShape().line({{33, 51}, {45, 63}, {67, 37}}, 10), kWhite);
    c.fill(VectorShape().text("GOOD JOB", {(w + 84) / 2 - 4, 50}, 25, 6), kWhite);
    return c.image();
}

// A thick arrow pointing left or right on a dark rounded plate, at the buttons' shape
// (3 : 2): lit it is a filled green arrow, unlit a grey outline, so the blinking reads even
// for colour-blind players.
SpriteImage indicator(bool left, bool lit) {
    VectorCanvas c(150, 100);
    const float d = left ? -1.0f : 1.0f;
    const float m = 75;
    c.fill(VectorShape().roundRect({3, 3}, {147, 97}, 24), Color{0.08f, 0.09f, 0.1f, 0.85f});
    const std::vector<Vec2> arrow{{m + d * 48, 50}, {m + d * 8, 14},  {m + d * 8, 36},
                                  {m - d * 44, 36}, {m - d * 44, 64}, {m + d * 8, 64},
                                  {m + d * 8, 86}};
    if (lit) {
        c.fill(VectorShape().add(arrow), kGreen);
    } else {
        std::vector<Vec2> closed = arrow;
        closed.push_back(arrow.front());
        c.fill(VectorShape().line(closed, 6), kUnlit);
    }
    return c.image();
}

// A rounded button background with a lighter rim, at the control buttons' shape (12 : 7).
SpriteImage buttonBackground(Color fill, Color rim) {
    VectorCanvas c(240, 140);
    const float w = c.width();
    c.fill(VectorShape().roundRect({1, 1}, {w - 1, 99}, 16), rim);
    c.fill(VectorShape().roundRect({5, 5}, {w - 5, 95}, 13), fill);
    return c.image();
}

// A start prompt's button (16 : 9): a power ring for the engine, a belt strap across a
// seat for the belt; grey and red until done, green once done.
SpriteImage promptButton(bool engine, bool done) {
    VectorCanvas c(160, 90);
    const Color plate = done ? kDarkGreen : Color{0.08f, 0.09f, 0.1f, 0.9f};
    const Color mark = done ? kGreen : (engine ? kWhite : Color{0.9f, 0.2f, 0.15f, 1});
    c.fill(VectorShape().roundRect({2, 2}, {158, 88}, 18), plate);
    if (engine) {
        c.fill(VectorShape().circle({80, 47}, 26), mark);
        c.fill(VectorShape().circle({80, 47}, 19), plate);
        c.fill(VectorShape().line({{80, 14}, {80, 44}}, 8), mark);
    } else {
        c.fill(VectorShape().roundRect({58, 14}, {102, 78}, 10), kUnlit);
        c.fill(VectorShape().line({{60, 20}, {100, 72}}, 9), mark);
    }
    return c.image();
}

} // namespace

SpriteImage paintInterfacePicture(std::string_view name) {
    if (name == "strip") return strip();
    if (name == "good_job") return goodJob();
    if (name == "indicator_left_on") return indicator(true, true);
    if (name == "indicator_left_off") return indicator(true, false);
    if (name == "indicator_right_on") return indicator(false, true);
    if (name == "indicator_right_off") return indicator(false, false);
    if (name == "button_grey")
        return buttonBackground({0.24f, 0.25f, 0.28f, 1}, {0.42f, 0.44f, 0.48f, 1});
    if (name == "button_yellow")
        return buttonBackground({0.92f, 0.62f, 0.06f, 1}, {1, 0.85f, 0.3f, 1});
    if (name == "engine_off") return promptButton(true, false);
    if (name == "engine_on") return promptButton(true, true);
    if (name == "seat_belt") return promptButton(false, false);
    if (name == "seat_belt_fastened") return promptButton(false, true);
    return {};
}

void registerInterfacePictures() {
    for (std::string_view name : kInterfacePictureNames)
        SpriteLibrary::addPainter(std::string(name),
                                  [name] { return paintInterfacePicture(name); });
}

} // namespace kb
