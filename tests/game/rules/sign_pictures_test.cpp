// The road-sign pictures: every name the game shows resolves to a picture painted through
// the sprite library, the pictures carry their colours where a driver looks for them, and
// each placed rule names the picture of its kind. The contact sheet test writes every
// picture with its name into one PNG (to $KERBSIDE_SIGN_SHEET when set) for a person to
// look at.

#include "render/sprite_library.h"
#include "render/vector_painter.h"
#include "rules/sign_pictures.h"

#include "support/picture_probe.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace kb;

namespace {

using test::Rgba;

// Paints the road signs in memory and checks single pixels against broad colour classes, then
// draws all of them onto one sheet. Positions are in sign units with y growing downwards, about
// 100 to a sign's height, so a wide picture goes beyond 100 in x. The colour checks are passed
// around as plain functions, and allNames() feeds both the painting test and the sheet. Looking a
// name up in the sprite library needs registerSignPictures() first, while paintSignPicture() gives
// the image directly.
Rgba at(const SpriteImage& img, float ux, float uy) {
    return test::pixelAt(img, ux, uy);
}

// Like the other colour checks, it wants a nearly opaque pixel and leaves room around the pure
// colour, so a blended edge pixel usually matches no class.
bool isRed(Rgba c) {
    return c.a > 240 && c.r > 170 && c.g < 60 && c.b < 60;
}
bool isWhite(Rgba c) {
    return c.a > 240 && c.r > 235 && c.g > 235 && c.b > 235;
}
// The alpha test matters most here: a fully clear pixel may hold zeros in its colour channels and
// must not pass as black.
bool isBlack(Rgba c) {
    return c.a > 240 && c.r < 50 && c.g < 50 && c.b < 50;
}
// Green is left open, so lighter and darker sign blues both pass.
bool isBlue(Rgba c) {
    return c.a > 240 && c.b > 140 && c.r < 60;
}
// The green limit is low enough to take in amber as well as yellow.
bool isYellow(Rgba c) {
    return c.a > 240 && c.r > 220 && c.g > 170 && c.b < 60;
}
bool isGreenLamp(Rgba c) {
    return c.a > 240 && c.g > 170 && c.r < 60;
}
// Exactly zero, so even a faint trace of paint counts as not clear.
bool isClear(Rgba c) {
    return c.a == 0;
}

// The names the game shows: the monitor's and the posts' (one per sign kind that has a
// picture), the warning, and the sign tutorial's, in its order of kinds.
std::vector<std::string> allNames() {
    // The order is the monitor's pictures, the warning, then the tutorial's, and the sheet lays
    // its cells out in that order. Names are not checked for repeats.
    std::vector<std::string> names = monitorSignPictures();
    names.emplace_back(kWarningSignPicture);
    for (std::string_view n : kTutorialSignPictures)
        names.emplace_back(n);
    return names;
}

TEST(SignPictures, EveryNameTheGameUsesIsAPaintedPicture) {
    // The names must be registered before the library is asked for them.
    registerSignPictures();
    const SpriteLibrary lib;
    for (const std::string& name : allNames()) {
        SCOPED_TRACE(name);
        const SpriteImage* img = lib.find(name);
        ASSERT_NE(img, nullptr);
        ASSERT_GE(img->height, 100);
        // Painted: mostly covered, in several colours (a missing picture draws plain white).
        std::size_t opaque = 0;
        std::set<int> colours;
        for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
            // Skips clear and soft edge pixels, whose blended colours would otherwise raise the
            // colour count.
            if (img->rgba[i + 3] < 250) continue;
            ++opaque;
            // Keeps the top three bits of each channel, so near shades count as one colour. A red
            // of (200, 30, 40) gives 6, 0 and 1, which pack to 385, and pure white gives 511.
            colours.insert((img->rgba[i] >> 5) << 6 | (img->rgba[i + 1] >> 5) << 3 |
                           (img->rgba[i + 2] >> 5));
        }
        // Four bytes make a pixel, so the limit is a third of the area: a 100 x 100 picture needs
        // more than 3333 opaque pixels.
        EXPECT_GT(opaque, img->rgba.size() / 4 / 3);
        EXPECT_GE(colours.size(), 2u);
    }
    // Every kind but reverse parking has a picture, at its own value.
    const std::vector<std::string> monitor = monitorSignPictures();
    // An ASSERT, because the loop below indexes the list by sign value.
    ASSERT_EQ(monitor.size(), 16u);
    for (const SignKind& kind : kSignKinds) {
        const int value = static_cast<int>(kind.sign);
        // Compares two conditions, so it fails both when another kind lacks a picture and when
        // reverse parking has one.
        EXPECT_EQ(kind.picture == nullptr, kind.sign == TrafficSigns::Revers) << kind.name;
        if (kind.picture) {
            EXPECT_EQ(monitor[std::size_t(value)], kind.picture) << kind.name;
        }
    }
    EXPECT_EQ(signPictureOf(static_cast<TrafficSigns>(17)), nullptr);
    // Three entries spread over the list; a name inserted or dropped before one of them shifts it
    // and fails here.
    EXPECT_EQ(kTutorialSignPictures[0], "tutorial_stop");
    EXPECT_EQ(kTutorialSignPictures[15], "tutorial_two_way_traffic");
    EXPECT_EQ(kTutorialSignPictures[25], "tutorial_traffic_signal");
    // An unknown name gives an empty image instead of an error, and the sheet test relies on that
    // to notice a bad name.
    EXPECT_EQ(paintSignPicture("sign_no_such_thing").width, 0);
}

// Probes in sign units: what a driver must see where.
TEST(SignPictures, ColoursWhereTheSignsCarryThem) {
    struct Probe {
        const char* name;
        float x, y;
        bool (*is)(Rgba);
        const char* what;
    };
    // Many signs are probed in pairs that rule out a mirrored or flipped picture: the left turn
    // must be white at x 22 and plain blue at x 78, the right turn the other way round.
    const Probe probes[] = {
        {"sign_stop", 50, 24, isRed, "red above the text"},
        {"sign_stop", 50, 76, isRed, "red below the text"},
        {"sign_stop", 50, 2.5f, isWhite, "white rim"},
        {"sign_stop", 20.5f, 50, isWhite, "the S's stroke"},
        {"sign_do_not_enter", 50, 50, isWhite, "bar centre"},
        {"sign_do_not_enter", 22, 50, isWhite, "bar's left end"},
        {"sign_do_not_enter", 78, 50, isWhite, "bar's right end"},
        {"sign_do_not_enter", 50, 28, isRed, "disc above the bar"},
        {"sign_do_not_enter", 50, 72, isRed, "disc below the bar"},
        {"sign_yield", 50, 10, isRed, "top border"},
        {"sign_yield", 50, 40, isWhite, "inside"},
        {"sign_yield", 6, 90, isClear, "below the left corner (points down)"},
        {"sign_speed_80", 50, 5, isRed, "ring"},
        {"sign_speed_80", 50, 16, isWhite, "inside the ring"},
        {"sign_no_parking", 50, 50, isRed, "slash through the centre"},
        {"sign_no_parking", 78, 50, isBlue, "blue field"},
        {"sign_left_turn", 22, 38, isWhite, "head on the left"},
        {"sign_left_turn", 78, 38, isBlue, "nothing on the right"},
        {"sign_right_turn", 78, 38, isWhite, "head on the right"},
        {"sign_right_turn", 22, 38, isBlue, "nothing on the left"},
        {"sign_traffic_signal", 50, 31, isRed, "red lamp on top"},
        {"sign_traffic_signal", 50, 50, isYellow, "amber lamp in the middle"},
        {"sign_traffic_signal", 50, 69, isGreenLamp, "green lamp at the bottom"},
        {"sign_warning", 50, 50, isBlack, "the mark's bar"},
        {"sign_warning", 25, 84, isYellow, "yellow field"},
        {"sign_curve_speed", 50, 8, isYellow, "yellow diamond"},
        {"sign_curve_speed", 38, 75, isBlack, "arrow shaft"},
        {"sign_bike_path", 50, 15, isBlue, "blue disc"},
        {"tutorial_one_way", 100, 50, isBlack, "text on the arrow"},
        {"tutorial_one_way", 20, 40, isWhite, "arrow's tail"},
    };
    for (const Probe& p : probes) {
        // Painted afresh for each probe and straight from its name, without the library.
        const SpriteImage img = paintSignPicture(p.name);
        const Rgba c = at(img, p.x, p.y);
        EXPECT_TRUE(p.is(c)) << p.name << ": " << p.what << " at (" << p.x << ", " << p.y << ") is "
                             << c.r << "," << c.g << "," << c.b << "," << c.a;
    }
}

TEST(SignPictures, StopTextIsWhiteOnRed) {
    const SpriteImage img = paintSignPicture("sign_stop");
    int white = 0, red = 0;
    // Samples 141 points across the middle of the sign. The step of 0.5 is exact in binary, so the
    // last one lands on 85. Edge pixels between letter and field may count for neither colour.
    for (float x = 15; x <= 85; x += 0.5f) {
        const Rgba c = at(img, x, 50);
        white += isWhite(c);
        red += isRed(c);
    }
    EXPECT_GT(white, 20); // the letters' strokes
    EXPECT_GT(red, 20);   // the field between them
}

TEST(SignPictures, RoundAndDiamondSignsLeaveTheirCornersClear) {
    for (const char* name : {"sign_stop", "sign_speed_40", "sign_no_parking", "sign_do_not_enter",
                             "sign_do_not_pass", "sign_bike_path", "sign_u_turn",
                             "sign_curve_speed", "tutorial_no_turn", "tutorial_intersection"}) {
        const SpriteImage img = paintSignPicture(name);
        // The first pair is spelled out so that the list's element type can be deduced; the bare
        // braces after it convert to that type.
        for (auto [x, y] : {std::pair{1.5f, 1.5f}, {98.5f, 1.5f}, {1.5f, 98.5f}, {98.5f, 98.5f}})
            EXPECT_TRUE(isClear(at(img, x, y))) << name << " at " << x << ", " << y;
    }
}

// The picture on a rule's post: by its kind, speed limits by their limit, the
// indicator checker by its side, and none for furniture that is its own picture.
TEST(SignPictures, EachPlacedRuleNamesThePictureOfItsKind) {
    struct Case {
        RuleKind kind;
        std::optional<float> limit;
        bool leftTurn;
        const char* picture;
    };
    // A limit of 60 and no limit at all both give the 80 sign, so only the 40 limit is told apart
    // here. The curve sign keeps its one picture although it has a limit too.
    const Case cases[] = {
        {RuleKind::StopSign, {}, false, "sign_stop"},
        {RuleKind::SpeedLimitSign, 40.0f, false, "sign_speed_40"},
        {RuleKind::SpeedLimitSign, 60.0f, false, "sign_speed_80"},
        {RuleKind::SpeedLimitSign, {}, false, "sign_speed_80"},
        {RuleKind::CurveAdvisorySpeed, 30.0f, false, "sign_curve_speed"},
        {RuleKind::DonotBlock, {}, false, "sign_do_not_block"},
        {RuleKind::U_Turn, {}, false, "sign_u_turn"},
        {RuleKind::IndicatorChecker, {}, true, "sign_left_turn"},
        {RuleKind::IndicatorChecker, {}, false, "sign_right_turn"},
        {RuleKind::ZebraCrossingPeople, {}, false, nullptr},
        {RuleKind::TrafficLightManager, {}, false, nullptr},
        {RuleKind::RoadBlocker, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        RuleSpec rule;
        rule.kind = c.kind;
        rule.limit = c.limit;
        rule.leftTurn = c.leftTurn;
        const char* picture = signPictureOf(rule);
        // A null picture becomes "none" first, because a std::string must not be built from a null
        // pointer. Comparing strings also compares the text and not the addresses.
        EXPECT_EQ(std::string(picture ? picture : "none"),
                  std::string(c.picture ? c.picture : "none"))
            << ruleKindName(c.kind);
    }
}

// ---- Contact sheet -------------------------------------------------------------------

struct Sheet {
    // Three bytes per pixel, top row first. The caller must fill rgb to width * height * 3 before
    // place() writes into it.
    int width, height;
    std::vector<std::uint8_t> rgb;

    // Draws `img` scaled to `h` pixels high (box filter) with its top left at (x0, y0),
    // over the sheet's background.
    void place(const SpriteImage& img, int x0, int y0, int h) {
        // Keeps the proportions and never drops below one pixel: a 200 x 100 picture at h 50
        // becomes 100 wide. The image must not be empty, since its height is a divisor.
        const int w = std::max(1, img.width * h / img.height);
        for (int ty = 0; ty < h; ++ty)
            for (int tx = 0; tx < w; ++tx) {
                // The source columns that fall into this target pixel. Shrinking 200 to 100,
                // column 3 covers 6 and 7; enlarging 100 to 200, it would be an empty range, and
                // the max() keeps it at one column.
                const int sx0 = tx * img.width / w,
                          sx1 = std::max(sx0 + 1, (tx + 1) * img.width / w);
                const int sy0 = ty * img.height / h,
                          sy1 = std::max(sy0 + 1, (ty + 1) * img.height / h);
                float acc[4] = {0, 0, 0, 0};
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx) {
                        // Sprite rows run bottom first.
                        const std::uint8_t* p =
                            &img.rgba[(std::size_t(img.height - 1 - sy) * img.width + sx) * 4];
                        // Colours are summed weighted by their alpha, so clear pixels add nothing
                        // and do not darken the sign's edge.
                        const float a = p[3] / 255.0f;
                        for (int k = 0; k < 3; ++k)
                            acc[k] += p[k] * a;
                        acc[3] += a;
                    }
                const float n = float((sx1 - sx0) * (sy1 - sy0));
                const int x = x0 + tx, y = y0 + ty;
                // Clips at the right and bottom only, so x0 and y0 must not be negative.
                if (x >= width || y >= height) continue;
                std::uint8_t* o = &rgb[(std::size_t(y) * width + x) * 3];
                // The summed colour already carries its alpha, so only the background is scaled by
                // what is left. With half the box covered by 200 over a grey of 140, the result is
                // 100 + 70 = 170.
                for (int k = 0; k < 3; ++k)
                    o[k] = std::uint8_t(acc[k] / n + o[k] * (1 - acc[3] / n));
            }
    }
};

TEST(SignPictures, ContactSheetWritesEveryPictureWithItsName) {
    const std::vector<std::string> names = allNames();
    constexpr int kCellW = 330, kCellH = 160, kColumns = 6;
    // Rounds up so that a part-filled last row still gets its space: 13 names need 3 rows.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    Sheet sheet{kCellW * kColumns, kCellH * rows, {}};
    sheet.rgb.assign(std::size_t(sheet.width) * sheet.height * 3, 140);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int cx = int(i % kColumns) * kCellW, cy = int(i / kColumns) * kCellH;
        const SpriteImage img = paintSignPicture(names[i]);
        // Stops at an unknown name before its empty image reaches the divisions by height below.
        ASSERT_GT(img.width, 0) << names[i];
        // As the rule strip shows it (100 px) and as a distant post (50 px).
        sheet.place(img, cx + 8, cy + 8, 100);
        // Starts 10 px right of the large copy, whatever that one's width, and ends at the same
        // bottom line: 58 + 50 equals 8 + 100.
        sheet.place(img, cx + 8 + 100 * img.width / img.height + 10, cy + 58, 50);
        VectorCanvas label(kCellW - 10, 12);
        label.fill(VectorShape().text(names[i], {label.width() * 0.5f, 50}, 78, 14), {0, 0, 0, 1});
        sheet.place(label.image(), cx + 5, cy + 126, 12);
    }
    // An empty variable counts as unset, and the sheet then goes to the temporary directory.
    const char* env = std::getenv("KERBSIDE_SIGN_SHEET");
    const std::filesystem::path file =
        env && *env ? std::filesystem::path(env)
                    : std::filesystem::temp_directory_path() / "kerbside-sign-pictures.png";
    // The rows are packed without padding, so the stride is three bytes times the width.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), sheet.width, sheet.height, 3,
                               sheet.rgb.data(), sheet.width * 3));
    int w = 0, h = 0, n = 0;
    // Reading the file back proves that it is a complete PNG of the right size and not just that
    // the write reported success.
    unsigned char* back = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, sheet.width);
    EXPECT_EQ(h, sheet.height);
    stbi_image_free(back);
    // Only the temporary copy is removed; a sheet asked for by path stays for viewing.
    if (!env || !*env) std::filesystem::remove(file);
}

} // namespace
