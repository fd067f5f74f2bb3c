// The level check over the shipped level files and maps, and its messages for bad files:
// each problem names the file and the field a designer must fix.

#include "core/core.h"
#include "data/level_catalogue.h"
#include "data/level_check.h"
#include "data/level_data.h"
#include "data/town_props.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace kb;

namespace {

std::string joined(const std::vector<DataError>& problems) {
    std::string text;
    for (const DataError& e : problems)
        text += e.message() + "\n";
    return text;
}

struct Shipped {
    const char* file;
    const char* mapKey;
};
constexpr Shipped kShipped[] = {{"levels/day.json", "lessons"},
                                {"levels/parking.json", "parking"},
                                {"levels/license.json", "license"}};

void PrintTo(const Shipped& s, std::ostream* os) {
    *os << s.file;
}

LevelFileResult loadShipped(const char* file) {
    return loadLevelFile((dataDirectory() / file).string());
}

int buttonsOf(const std::string& mapKey) {
    const LevelCatalogue& c = levelCatalogue();
    if (mapKey == "lessons") return int(c.lessonMap.size());
    if (mapKey == "parking") return int(c.parkingMap.size());
    return int(c.licenseMap.size());
}

class ShippedLevelFile : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedLevelFile, LoadsAndKeepsItsLevelsOnTheRoad) {
    const LevelFileResult r = loadShipped(GetParam().file);
    ASSERT_TRUE(r.file) << r.error.message();
    ASSERT_FALSE(r.file->levels.empty());
    const std::vector<DataError> problems = checkLevelPlacement(*r.file);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(LevelCheck, ShippedLevelFile, ::testing::ValuesIn(kShipped),
                         [](const auto& info) { return std::string(info.param.mapKey); });

TEST(LevelCheck, EveryMapButtonHasItsLevel) {
    EXPECT_EQ(buttonsOf("lessons"), 30);
    EXPECT_EQ(buttonsOf("parking"), 30);
    EXPECT_EQ(buttonsOf("license"), 20);
    for (const Shipped& s : kShipped) {
        const LevelFileResult r = loadShipped(s.file);
        ASSERT_TRUE(r.file) << r.error.message();
        const auto problems =
            checkMapButtons("level_maps.json", s.mapKey, buttonsOf(s.mapKey), *r.file);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

// A town of one street (x -5..5) with a building east of it.
constexpr const char* kTown = R"({
  "mode": 3,
  "environments": [{"scene": "Town", "blocks": [
    {"name": "Ground", "position": [0, -0.1, 0], "size": [200, 0.1, 200]},
    {"name": "Street", "position": [0, 0, 0], "size": [10, 0.02, 100]},
    {"name": "Office", "position": [20, 0, 0], "size": [20, 10, 20], "solid": true}]}],
  "genericTraffic": [TRAFFIC],
  "levels": [{
    "start": {"position": [2.5, 0, -40], "yaw": 0},
    "options": {"useGenericTraffic": USES, "frontCam": false, "rearCam": false,
                "rightIndicator": false, "leftIndicator": false, "engineThenSeatBelt": true,
                "onlySeatBeltAtStart": false, "hasParkingCutscene": false},
    "route": [{"position": [2.5, 0, -20], "size": [6, 3, 2]}, ROUTE],
    "boxes": [BOX],
    "rules": [RULES]}]
})";

// A parked car of the generic traffic that stands clear of the street's lane.
constexpr const char* kKerbCar =
    R"({"name": "Parked", "position": [-4.5, 0, 10], "size": [1.8, 1.4, 4.4],
        "tag": "TrafficCar"})";

std::string town(const std::string& route, const std::string& box, const std::string& rules,
                 const std::string& traffic = kKerbCar, bool usesTraffic = false) {
    std::string text = kTown;
    auto put = [&](const std::string& key, const std::string& value) {
        text.replace(text.find(key), key.size(), value);
    };
    put("TRAFFIC", traffic);
    put("USES", usesTraffic ? "true" : "false");
    put("ROUTE", route);
    put("BOX", box);
    put("RULES", rules);
    return text;
}

TEST(LevelCheck, ABadPlacementIsNamedByFileAndField) {
    const std::string route = R"({"position": [2.5, 0, 0], "size": [6, 3, 2]})";
    const std::string box = R"({"kind": "classic", "position": [2.5, 0, 30]})";
    const std::string noRules =
        R"({"kind": "StopSign", "position": [2.5, 0, -30], "size": [5, 3, 6]})";
    struct Case {
        const char* what;
        std::string route, box, rules;
        const char* field;  // the field named, empty: no problem
        const char* reason; // a part of the reason
        std::string traffic = kKerbCar;
        bool usesTraffic = false;
    };
    // The same car in the middle of the lane, on the way from checkpoint 1 to the box.
    const std::string laneCar =
        R"({"name": "Parked", "position": [2.5, 0, 15], "size": [1.8, 1.4, 4.4],
            "tag": "TrafficCar"})";
    const Case cases[] = {
        {"generic traffic at the kerb", route, box, noRules, "", "", kKerbCar, true},
        {"generic traffic in the lane of a level that places it", route, box, noRules,
         "levels[0].options.useGenericTraffic",
         "generic traffic car \"Parked\" (genericTraffic[0]) stands on the way to box 0", laneCar,
         true},
        {"generic traffic in the lane of a level without it", route, box, noRules, "", "", laneCar,
         false},
        {"a good level", route, box, noRules, "", ""},
        {"a route that leaves the road", R"({"position": [30, 0, -30], "size": [6, 3, 2]})", box,
         noRules, "levels[0].route[1]", "off every road surface of Town"},
        {"a box on the building", route, R"({"kind": "classic", "position": [11, 0, 0]})", noRules,
         "levels[0].boxes[0]", "overlaps Town block \"Office\""},
        {"a box half off the road", route, R"({"kind": "reverse", "position": [4.5, 0, 30]})",
         noRules, "levels[0].boxes[0]", "not wholly on a road surface"},
        {"a box in a no-parking zone", route, box,
         R"({"kind": "NoParkingSign", "position": [2.5, 0, 30], "size": [5, 3, 8]})",
         "levels[0].boxes[0]", "where stopping is not allowed"},
        {"a checkpoint in a no-entry volume", route, box,
         R"({"kind": "DonotEnterSign", "name": "Closed", "position": [2.5, 0, 0], "size": [5, 3, 4]})",
         "levels[0].route[1]", "DonotEnterSign \"Closed\" (rules[0]), which it must never enter"},
        {"pedestrians walking into the building", route, box,
         R"({"kind": "ZebraCrossingPeople", "position": [0, 0, 10], "size": [10, 0.1, 3],
             "pedestrians": [{"path": [[-7, 0, 10], [14, 0, 10]]}],
             "peopleHalt": {"position": [14, 0, 10], "size": [2, 2, 2]},
             "trafficHalt": {"position": [2.5, 0, 7], "size": [5, 2, 1]}})",
         "levels[0].rules[0].pedestrians[0]", "overlaps Town block \"Office\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelFileResult r =
            parseLevelFile(town(c.route, c.box, c.rules, c.traffic, c.usesTraffic), "town.json");
        ASSERT_TRUE(r.file) << r.error.message();
        const std::vector<DataError> problems = checkLevelPlacement(*r.file);
        if (std::string(c.field).empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        bool named = false;
        for (const DataError& e : problems)
            named = named || (e.file == "town.json" && e.field == c.field &&
                              e.message().find(c.reason) != std::string::npos);
        EXPECT_TRUE(named) << joined(problems);
    }
}

// A street (x -5..5) with a pavement ring round a building east of it; the lane of
// LANE_X runs north along x = LANE_X.
constexpr const char* kDressedTown = R"({
  "mode": 0,
  "environments": [{"scene": "Town", "blocks": [
    {"name": "Ground", "position": [0, -0.1, 0], "size": [200, 0.1, 200]},
    {"name": "Street", "position": [0, 0, 0], "size": [10, 0.02, 100]},
    {"name": "Sidewalk", "position": [15, 0, 0], "size": [20, 0.15, 100]},
    {"name": "Building", "position": [15, 0, 0], "size": [12, 10, 80], "solid": true}],
    "traffic": {"carCount": 1, "seed": 1, "junctions": [],
      "lanes": [{"name": "North", "points": [[LANE_X, 0, -45], [LANE_X, 0, 45]]}]}}],
  "levels": [{
    "start": {"position": [2.5, 0, -40], "yaw": 0},
    "options": {"useGenericTraffic": false, "frontCam": false, "rearCam": false,
                "rightIndicator": false, "leftIndicator": false, "engineThenSeatBelt": true,
                "onlySeatBeltAtStart": false, "hasParkingCutscene": false},
    "route": [{"position": [2.5, 0, 20], "size": [6, 3, 2]}],
    "boxes": [{"kind": "classic", "position": [2.5, 0, 35]}],
    "rules": [{"kind": "StopSign", "position": [7, 0, -15], "size": [4, 3, 10]}]}]
})";

TEST(LevelCheck, PropsStandOffLanesAndWhatTheLevelsPutOnTheGround) {
    auto file = [](const char* laneX) {
        std::string text = kDressedTown;
        for (std::size_t at; (at = text.find("LANE_X")) != std::string::npos;)
            text.replace(at, 6, laneX);
        LevelFileResult r = parseLevelFile(text, "town.json");
        EXPECT_TRUE(r.file) << r.error.message();
        return r.file ? *r.file : LevelFile{};
    };
    const LevelFile onStreet = file("2.5");
    ASSERT_EQ(onStreet.environments.size(), 1u);
    const EnvironmentSpec& env = onStreet.environments[0];
    const std::vector<PropSpec> bare = townProps(env);
    const std::vector<PropSpec> dressed = townProps(env, levelFootprints(onStreet));
    ASSERT_FALSE(dressed.empty());
    // On the pavement only: never on the street, in the building or in the stop sign's
    // volume, which stands on the pavement's kerb side.
    const VolumeSpec rule = onStreet.levels[0].rules[0].volume;
    bool bareOnRule = false;
    for (const PropSpec& p : bare)
        bareOnRule = bareOnRule || footprintsOverlap(p.volume, rule);
    EXPECT_TRUE(bareOnRule) << "the fixture's rule volume should meet a prop";
    for (const PropSpec& p : dressed) {
        SCOPED_TRACE(p.model);
        for (const BlockSpec& b : env.blocks)
            EXPECT_FALSE((b.name == "Street" || b.solid) &&
                         footprintsOverlap(p.volume, {b.position, b.size, b.yaw}))
                << b.name;
        EXPECT_FALSE(footprintsOverlap(p.volume, rule));
    }
    EXPECT_TRUE(checkLevelPlacement(onStreet).empty()) << joined(checkLevelPlacement(onStreet));

    // A lane drawn over the pavement's row of trees is named with the tree on it.
    const std::vector<DataError> problems = checkLevelPlacement(file("7"));
    bool named = false;
    for (const DataError& e : problems)
        named = named || (e.field == "environments[0].traffic.lanes[0]" &&
                          e.message().find("the tree at (7.0, ") != std::string::npos &&
                          e.message().find("stands on lane \"North\"") != std::string::npos);
    EXPECT_TRUE(named) << joined(problems);
}

TEST(LevelCheck, AMapButtonWithoutALevelIsNamed) {
    const LevelFileResult r = parseLevelFile(
        town(R"({"position": [2.5, 0, 0], "size": [6, 3, 2]})",
             R"({"kind": "classic", "position": [2.5, 0, 30]})",
             R"({"kind": "StopSign", "position": [2.5, 0, -30], "size": [5, 3, 6]})"),
        "town.json");
    ASSERT_TRUE(r.file) << r.error.message();
    EXPECT_TRUE(checkMapButtons("level_maps.json", "license", 1, *r.file).empty());
    const auto one = checkMapButtons("level_maps.json", "license", 2, *r.file);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].message(),
              "level_maps.json: license[1]: map button 1 of 2 has no level in town.json "
              "(it holds 1 level)");
    const auto many = checkMapButtons("level_maps.json", "lessons", 30, *r.file);
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].field, "lessons[1..29]");
    EXPECT_NE(many[0].reason.find("map buttons 1..29 of 30 have no level"), std::string::npos)
        << many[0].reason;
}

} // namespace
