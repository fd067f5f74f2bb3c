// Plain sign posts of a level: read with their picture and pose, refused with the field and
// the reason when a post is malformed.

#include "core/core.h"
#include "data/level_data.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

using namespace kb;
using Json = nlohmann::json;

namespace {

// Reads the day level file from the data directory anew on each call, so a caller may alter the
// result freely. The last two arguments let parsing throw on bad text and skip comments in the
// file. A file that can't be opened leaves the text empty, and the parse then throws.
Json dayFile() {
    std::ifstream in(dataDirectory() / "levels/day.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, true);
}

// Swaps the signs of the first level in the real file and parses the whole text again, so the rest
// of that file must be valid too.
TEST(SignPosts, AreReadWithTheirPictureAndPose) {
    Json j = dayFile();
    j["levels"][0]["signs"] =
        Json::array({{{"name", "OneWay"},
                      {"picture", "tutorial_one_way"},
                      {"position", {6, 0, -30}},
                      {"yaw", 90}},
                     {{"picture", "sign_warning"}, {"position", {6, 0, -20}}}});
    const LevelFileResult r = parseLevelFile(j.dump(), "day.json");
    ASSERT_TRUE(r.file) << r.error.message();
    const std::vector<SignPostSpec>& signs = r.file->levels[0].signs;
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[0].name, "OneWay");
    EXPECT_EQ(signs[0].picture, "tutorial_one_way");
    EXPECT_EQ(signs[0].position, (Vec3{6, 0, -30}));
    EXPECT_EQ(signs[0].yaw, 90);
    // The place counts from zero: the second post, at index 1, becomes SignPost1.
    EXPECT_EQ(signs[1].name, "SignPost1"); // unnamed: by its place in the list
    EXPECT_EQ(signs[1].yaw, 0);
}

// Runs a table of bad sign lists through the parser, each put into a fresh copy of the same good
// file so that no case leaves traces in the next.
TEST(SignPosts, MalformedPostsAreRefusedNamingFieldAndReason) {
    struct Case {
        const char* name;
        Json signs;
        const char* field;
        const char* reason;
    };
    // The field path shows how far reading got: a value that is no list stops at signs, a bad
    // entry adds its index, and a repeated name is blamed on the later post, here signs[1].
    const Case cases[] = {
        {"not a list", Json::object(), "levels[0].signs", "expected an array"},
        {"not an object", Json::array({3}), "levels[0].signs[0]", "expected an object"},
        {"no picture", Json::array({{{"position", {6, 0, 0}}}}), "levels[0].signs[0].picture",
         "missing field"},
        {"empty picture", Json::array({{{"picture", ""}, {"position", {6, 0, 0}}}}),
         "levels[0].signs[0].picture", "bad picture name"},
        {"path as picture", Json::array({{{"picture", "../sign_stop"}, {"position", {6, 0, 0}}}}),
         "levels[0].signs[0].picture", "bad picture name"},
        {"no position", Json::array({{{"picture", "sign_stop"}}}), "levels[0].signs[0].position",
         "missing field"},
        {"duplicate name",
         Json::array({{{"name", "A"}, {"picture", "sign_stop"}, {"position", {6, 0, 0}}},
                      {{"name", "A"}, {"picture", "sign_yield"}, {"position", {6, 0, 9}}}}),
         "levels[0].signs[1].name", "duplicate name 'A'"},
    };
    const Json good = dayFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = good;
        j["levels"][0]["signs"] = c.signs;
        const LevelFileResult r = parseLevelFile(j.dump(), "day.json");
        // A case that is accepted ends the test here, so later cases don't run.
        ASSERT_FALSE(r.file);
        // The field must match exactly, the reason only contain the expected words.
        EXPECT_EQ(r.error.field, c.field) << r.error.message();
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    }
}

} // namespace
