// The lessons' tutorial volumes in the level files: every shipped lesson has one and the
// 30 lessons show all 26 guides; the loader refuses a kind outside 0 to 25 and a volume a
// crossing's pedestrian (tagged "Car", as the player's car) walks into, naming the field.

#include "data/data_directory.h"
#include "data/level_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kb;

namespace {

constexpr const char* kLesson = R"({
  "mode": 0,
  "environments": [{"scene": "Town", "blocks": [
    {"name": "Street", "position": [0, 0, 0], "size": [10, 0.02, 100]}]}],
  "levels": [{
    "start": {"position": [2.5, 0, -40], "yaw": 0},
    "options": {"useGenericTraffic": false, "frontCam": false, "rearCam": false,
                "rightIndicator": false, "leftIndicator": false, "engineThenSeatBelt": true,
                "onlySeatBeltAtStart": false, "hasParkingCutscene": false},
    "route": [{"position": [2.5, 0, 20], "size": [6, 3, 2]}],
    "boxes": [{"kind": "classic", "position": [2.5, 0, 35]}],
    "rules": [{"kind": "ZebraCrossingPeople", "name": "Zebra", "position": [0, 0, 10],
               "size": [10, 0.1, 3], "pedestrians": [{"path": [[-6, 0, 10], [6, 0, 10]]}],
               "peopleHalt": {"position": [6, 0, 10], "size": [1.5, 2, 1.5]},
               "trafficHalt": {"position": [2.5, 0, 7], "size": [5, 2, 1]}}],
    "tutorial": TUTORIAL}]
})";

LevelFileResult withTutorial(const std::string& tutorial) {
    std::string text = kLesson;
    text.replace(text.find("TUTORIAL"), 8, tutorial);
    return parseLevelFile(text, "lesson.json");
}

TEST(TutorialVolume, TheLoaderKeepsAGoodOneAndRefusesABadKindOrAPedestrianPath) {
    struct Case {
        const char* what;
        const char* tutorial;
        const char* field; // empty: loads
        const char* reason;
    };
    const Case cases[] = {
        {"ahead of the sign", R"({"kind": 17, "position": [2.5, 0, -20], "size": [5, 3, 2]})", "",
         ""},
        {"kind 40", R"({"kind": 40, "position": [2.5, 0, -20], "size": [5, 3, 2]})",
         "levels[0].tutorial.kind", "40"},
        {"kind -1", R"({"kind": -1, "position": [2.5, 0, -20], "size": [5, 3, 2]})",
         "levels[0].tutorial.kind", "-1"},
        {"on the pedestrians' path", R"({"kind": 17, "position": [2.5, 0, 10], "size": [5, 3, 2]})",
         "levels[0].tutorial", "ZebraCrossingPeople 'Zebra'"},
        {"an unknown member",
         R"({"kind": 1, "position": [2.5, 0, -20], "size": [5, 3, 2], "x": 1})",
         "levels[0].tutorial", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelFileResult r = withTutorial(c.tutorial);
        if (!*c.field) {
            ASSERT_TRUE(r.file) << r.error.message();
            ASSERT_TRUE(r.file->levels[0].tutorial);
            EXPECT_EQ(r.file->levels[0].tutorial->kind, 17);
            EXPECT_FLOAT_EQ(r.file->levels[0].tutorial->volume.position.z, -20);
            continue;
        }
        ASSERT_FALSE(r.file);
        EXPECT_EQ(r.error.file, "lesson.json");
        EXPECT_EQ(r.error.field.rfind(c.field, 0), 0u) << r.error.message();
        EXPECT_NE(r.error.message().find(c.reason), std::string::npos) << r.error.message();
    }
}

TEST(TutorialVolume, EveryShippedLessonHasOneAndTheyShowAllTwentySixGuides) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / "levels" / "day.json").string());
    ASSERT_TRUE(r.file) << r.error.message();
    ASSERT_EQ(r.file->levels.size(), 30u);
    std::set<int> kinds;
    for (std::size_t i = 0; i < r.file->levels.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelSpec& level = r.file->levels[i];
        ASSERT_TRUE(level.tutorial);
        kinds.insert(level.tutorial->kind);
        // Ahead of the start, clear of the car standing there (4.2 m long).
        const Vec3 d = level.tutorial->volume.position - level.start.position;
        EXPECT_GE(d.length(), 6 - 1e-3f);
    }
    EXPECT_EQ(kinds.size(), 26u);
}

} // namespace
