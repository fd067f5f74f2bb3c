// The data boundary: the shipped files load, and a bad level or car file is refused with
// its file, the field's JSON path and the reason, before anything is built.

#include "scene_run.h"
#include "support/data_copy.h"

#include "data/car_data.h"
#include "data/daily_reward_table.h"
#include "data/game_earning.h"
#include "data/level_data.h"

#include <nlohmann/json.hpp>
#include <optional>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace kb;
using Json = nlohmann::json;

namespace {

// Feeds shipped and deliberately spoilt data files to the level, car, earnings and daily reward
// readers, then to scene registration, and checks what loads and how a refusal reads. readData
// turns a shipped file into a Json, skipping comments and throwing when the file is missing or
// malformed. The table tests edit that value, dump it and hand the text to a parser, so a refusal
// stems from a small change to a file that otherwise loads. The SpoiltData tests write spoilt text
// into a copied data directory instead and register the scenes afterwards, because registration
// reads the files and logs the refusal.
Json readData(const std::string& relative) {
    std::ifstream in(dataDirectory() / relative);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, true);
}

// A load result holds either the parsed data or an error. The ASSERT on each result stops the test
// before the lines below dereference data that is not there, and prints the reader's own message.
TEST(DataFiles, ShippedFilesLoadWithTheirLevelsAndCars) {
    const LevelFileResult day = loadLevelFile((dataDirectory() / "levels/day.json").string());
    ASSERT_TRUE(day.file) << day.error.message();
    EXPECT_EQ(day.file->mode, 0);
    EXPECT_GE(day.file->levels.size(), 3u);
    // environment() gives null for a name the file does not define, so these checks tie the scene
    // names used by the game to the shipped files.
    EXPECT_NE(day.file->environment("Day"), nullptr);

    const LevelFileResult parking =
        loadLevelFile((dataDirectory() / "levels/parking.json").string());
    ASSERT_TRUE(parking.file) << parking.error.message();
    EXPECT_NE(parking.file->environment("Car_Parking"), nullptr);
    EXPECT_NE(parking.file->environment("Airport"), nullptr);
    // An ASSERT, because with an empty list the loop below would pass without checking a single
    // route.
    ASSERT_GE(parking.file->levels.size(), 3u);
    for (const LevelSpec& level : parking.file->levels)
        EXPECT_FALSE(level.route.empty());

    const LevelFileResult licence =
        loadLevelFile((dataDirectory() / "levels/license.json").string());
    ASSERT_TRUE(licence.file) << licence.error.message();
    EXPECT_EQ(licence.file->mode, 3);
    EXPECT_NE(licence.file->environment("License Mode"), nullptr);

    const CarFileResult cars = loadCarFile((dataDirectory() / "cars.json").string());
    ASSERT_TRUE(cars.cars) << cars.error.message();
    for (const CarEntry& car : *cars.cars) // every car reaches the top speed it claims
        EXPECT_GE(car.figures.power,
                  powerNeededForTopSpeed(car.figures.mass, car.figures.topSpeedKmh))
            << car.figures.name;
}

// One row of a refusal table. `edit` changes a copy of a good file in place, `field` must equal
// the reported JSON path exactly, and `reason` need only occur somewhere in the reported text, so
// wording around it may change.
struct BadFile {
    const char* name;
    std::function<void(Json&)> edit;
    const char* field;
    const char* reason; // a fragment of the reason
};

TEST(DataFiles, BadLevelFilesAreRefusedNamingFieldAndReason) {
    // The indices lean on the content of the shipped parking.json, up to levels[5]. Indexing a
    // non-const Json array past its end pads it with nulls instead of failing, so shortening that
    // file can make a row fail for a reason other than the one it names.
    const BadFile cases[] = {
        {"missing field", [](Json& j) { j["levels"][1].erase("start"); }, "levels[1].start",
         "missing field"},
        {"wrong type", [](Json& j) { j["levels"][0]["route"][0]["position"] = "north"; },
         "levels[0].route[0].position", "wrong type"},
        {"wrong type of a component",
         [](Json& j) { j["levels"][2]["boxes"][1]["position"][2] = true; },
         "levels[2].boxes[1].position[2]", "expected a number"},
        {"unknown tag", [](Json& j) { j["levels"][1]["obstacles"][0]["tag"] = "Tree"; },
         "levels[1].obstacles[0].tag", "unknown tag 'Tree'"},
        {"unknown box kind", [](Json& j) { j["levels"][2]["boxes"][0]["kind"] = "diagonal"; },
         "levels[2].boxes[0].kind", "unknown box kind 'diagonal'"},
        {"out-of-range index", [](Json& j) { j["levels"][1]["boxes"][0]["order"] = 4; },
         "levels[1].boxes[0].order", "out of range"},
        {"order taken twice",
         [](Json& j) {
             // Both boxes claim order 1. Boxes are blamed in list order: the first takes the
             // number and the error lands on boxes[1], the later claimant.
             j["levels"][2]["boxes"][0]["order"] = 1;
             j["levels"][2]["boxes"][1]["order"] = 1;
         },
         "levels[2].boxes[1].order", "taken"},
        {"empty route", [](Json& j) { j["levels"][0]["route"] = Json::array(); }, "levels[0].route",
         "empty route"},
        {"no boxes", [](Json& j) { j["levels"][0]["boxes"] = Json::array(); }, "levels[0].boxes",
         "at least one box"},
        {"negative size", [](Json& j) { j["environments"][1]["blocks"][0]["size"][0] = -3; },
         "environments[1].blocks[0].size[0]", "above 0"},
        {"mode out of range", [](Json& j) { j["mode"] = 7; }, "mode", "out of range"},
        {"levels not a list", [](Json& j) { j["levels"] = Json::object(); }, "levels",
         "expected an array"},
        // The level start options: every flag written, exactly one start prompt.
        {"no options", [](Json& j) { j["levels"][3].erase("options"); }, "levels[3].options",
         "missing field"},
        {"a missing flag", [](Json& j) { j["levels"][5]["options"].erase("rearCam"); },
         "levels[5].options.rearCam", "missing field"},
        {"an unknown flag", [](Json& j) { j["levels"][5]["options"]["seatBelt"] = true; },
         "levels[5].options.seatBelt", "unknown"},
        {"a flag of a word", [](Json& j) { j["levels"][0]["options"]["frontCam"] = "yes"; },
         "levels[0].options.frontCam", "expected a bool"},
        {"both prompts", [](Json& j) { j["levels"][2]["options"]["onlySeatBeltAtStart"] = true; },
         "levels[2].options.onlySeatBeltAtStart", "both of engineThenSeatBelt"},
        {"neither prompt", [](Json& j) { j["levels"][2]["options"]["engineThenSeatBelt"] = false; },
         "levels[2].options.onlySeatBeltAtStart", "neither of engineThenSeatBelt"},
        {"traffic the file lacks",
         [](Json& j) { j["levels"][1]["options"]["useGenericTraffic"] = true; },
         "levels[1].options.useGenericTraffic", "no genericTraffic"},
        {"a fly-over without its camera",
         [](Json& j) {
             // Both edits are needed: the option is refused only because the camera it depends on
             // has gone. The error names the option that asks for the camera, not the absent
             // cameras.flyover.
             j["cameras"].erase("flyover");
             j["levels"][1]["options"]["hasParkingCutscene"] = true;
         },
         "levels[1].options.hasParkingCutscene", "no cameras.flyover"},
        {"generic traffic of another tag",
         [](Json& j) {
             // The entry is complete apart from its tag, so the tag is the one thing left to
             // refuse. It replaces the whole list, which makes its index 0 whatever the shipped
             // file holds.
             j["genericTraffic"] = Json::parse(
                 R"([{"name": "Van", "position": [30, 0, 0], "size": [2, 2, 5], "tag": "Car"}])");
         },
         "genericTraffic[0].tag", "tagged \"TrafficCar\""},
    };
    // Read once and kept const as the common starting point. The two prompt rows rely on levels[2]
    // having engineThenSeatBelt on and onlySeatBeltAtStart off here, since each flips a single
    // flag to reach "both" or "neither".
    const Json good = readData("levels/parking.json");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row; without it the edits would pile up and an earlier row's error
        // could hide the one under test.
        Json j = good;
        c.edit(j);
        // The second argument is only a label for messages: the text comes from memory, and the
        // same name is expected back in error.file.
        const LevelFileResult r = parseLevelFile(j.dump(), "parking.json");
        // This leaves the whole test when a bad file is accepted, so the rows after it do not run;
        // a mismatch in the EXPECT lines lets them go on.
        ASSERT_FALSE(r.file);
        EXPECT_EQ(r.error.file, "parking.json");
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    }
    // Text that is not JSON has no field to name, so the message carries line and column instead.
    // The text is 11 characters long and ends after the comma, hence 1:12, the place just past its
    // end.
    const LevelFileResult notJson = parseLevelFile("{\"mode\": 1,", "broken.json");
    ASSERT_FALSE(notJson.file);
    EXPECT_EQ(notJson.error.message(),
              "broken.json:1:12: not valid JSON: syntax error while parsing object key - "
              "unexpected end of input; expected string literal");
}

// Covers what only the licence file can show: a box kind valid elsewhere but not at the end of a
// licence level, and rule fields. The rows depend on the order of the shipped rules; rules[0] of
// the first level, for example, must be a kind that takes a speedLimit, or a different reason
// would be reported.
TEST(DataFiles, BadLicenceFilesAreRefusedNamingFieldAndReason) {
    const BadFile cases[] = {
        {"neon box", [](Json& j) { j["levels"][1]["boxes"][0]["kind"] = "neon"; },
         "levels[1].boxes[0].kind", "a neon box cannot end a licence level"},
        {"indicator side", [](Json& j) { j["levels"][0]["rules"][1]["side"] = "up"; },
         "levels[0].rules[1].side", "unknown indicator side 'up'"},
        {"light without halt", [](Json& j) { j["levels"][2]["rules"][2].erase("halt"); },
         "levels[2].rules[2].halt", "missing field"},
        {"limit of a word", [](Json& j) { j["levels"][0]["rules"][0]["speedLimit"] = "forty"; },
         "levels[0].rules[0].speedLimit", "wrong type"},
    };
    const Json good = readData("levels/license.json");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = good;
        c.edit(j);
        const LevelFileResult r = parseLevelFile(j.dump(), "license.json");
        ASSERT_FALSE(r.file);
        EXPECT_EQ(r.error.file, "license.json");
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    }
}

// Besides single fields this covers checks that compare values: a wheelbase against the car's own
// length, and a name against the other cars, where the later entry, cars[4], is the one blamed.
TEST(DataFiles, BadCarFilesAreRefusedNamingFieldAndReason) {
    const BadFile cases[] = {
        {"missing field", [](Json& j) { j["cars"][3].erase("mass"); }, "cars[3].mass",
         "missing field"},
        {"wrong type", [](Json& j) { j["cars"][0]["power"] = "lots"; }, "cars[0].power",
         "wrong type"},
        {"size of three",
         [](Json& j) {
             // A braced list of plain numbers becomes a JSON array. Each number is reasonable by
             // itself; the refusal is for there being three where the reader wants two.
             j["cars"][1]["size"] = {1.8, 1.5, 4.5};
         },
         "cars[1].size", "expected [x, y]"},
        {"out of range", [](Json& j) { j["cars"][5]["maxSteerAngle"] = 120; },
         "cars[5].maxSteerAngle", "out of range"},
        {"wheelbase longer than the car", [](Json& j) { j["cars"][2]["wheelbase"] = 6; },
         "cars[2].wheelbase", "shorter than the car"},
        {"name used twice", [](Json& j) { j["cars"][4]["name"] = j["cars"][0]["name"]; },
         "cars[4].name", "used twice"},
        {"negative price", [](Json& j) { j["cars"][1]["price"] = -5; }, "cars[1].price",
         "out of range"},
        {"no price", [](Json& j) { j["cars"][2].erase("price"); }, "cars[2].price",
         "missing field"},
        {"no cars", [](Json& j) { j["cars"] = Json::array(); }, "cars", "at least one car"},
    };
    const Json good = readData("cars.json");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = good;
        c.edit(j);
        const CarFileResult r = parseCarFile(j.dump(), "cars.json");
        ASSERT_FALSE(r.cars);
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    }
}

// Parses `text` as the shipped file `file` (under data/) is parsed; the error, or an empty
// one when it loads.
DataError parseAs(const std::string& file, const std::string& text) {
    // rfind with position 0 can match only at the very start, so this is a prefix test:
    // "levels/day.json" passes, while a name with "levels/" further in does not.
    if (file.rfind("levels/", 0) == 0) return parseLevelFile(text, file).error;
    if (file == "cars.json") return parseCarFile(text, file).error;
    if (file == "earnings.json") return parseGameEarningFile(text, file).error;
    if (file == "daily_rewards.json") return parseDailyRewardFile(text, file).error;
    // ADD_FAILURE rather than FAIL, because FAIL returns without a value and cannot be used in a
    // function that returns one. The empty error below would look like a successful load, so the
    // failure has to be recorded here.
    ADD_FAILURE() << "no parser for " << file;
    return {};
}

// Like BadFile, but each row also names its file, which picks the parser in parseAs. `raw` and "@"
// go together: a row with `raw` set must have an edit that stores the string "@", and a row
// without it leaves `raw` null.
struct BadValue {
    const char* name;
    const char* file;
    std::function<void(Json&)> edit; // may put the string "@" where `raw` goes
    const char* raw;                 // JSON text a Json value cannot hold (1e400), or null
    const char* field;
    const char* reason; // a fragment of the reason
};

// Numbers the game cannot simulate and keys nothing reads, in every reader of data/: each is
// refused with the file, the field and the reason.
TEST(DataFiles, NumbersOutOfRangeAndUnknownKeysAreRefusedInEveryFile) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object, and
    // the number lists inside become arrays. The lambda in the first row captures this by
    // reference, so it must outlive the loop below.
    const Json obstacle = {
        {"name", "Crate"}, {"position", {0, 0, 40}}, {"size", {1e20, 1, 1}}, {"tag", "Barrier"}};
    const BadValue cases[] = {
        {"1e20 m obstacle", "levels/day.json",
         [&](Json& j) { j["levels"][0]["obstacles"] = Json::array({obstacle}); }, nullptr,
         "levels[0].obstacles[0].size[0]", "at most 2000 m, found 1E+20"},
        {"1e39 m block, past a float", "levels/day.json",
         [](Json& j) { j["environments"][0]["blocks"][0]["size"][2] = 1e39; }, nullptr,
         "environments[0].blocks[0].size[2]", "1e+39 is too large for a number"},
        {"lamps at 1e39", "levels/day.json",
         [](Json& j) { j["levels"][0]["rules"][2]["lamps"][0] = 1e39; }, nullptr,
         "levels[0].rules[2].lamps[0]", "too large for a number"},
        {"lamps at 1e400, infinite as a double", "levels/day.json",
         [](Json& j) { j["levels"][0]["rules"][2]["lamps"][2] = "@"; }, "-1e400", "",
         "not valid JSON: -1e400 is too large for a number"},
        {"lamps far out", "levels/day.json",
         [](Json& j) { j["levels"][0]["rules"][2]["lamps"][0] = 5e5; }, nullptr,
         "levels[0].rules[2].lamps[0]", "more than 10000 m"},
        {"misspelt speed limit", "levels/day.json",
         [](Json& j) {
             // Renames the key and keeps its value. The rule then has an unknown key and also
             // lacks speedLimit; the row expects the unknown key to be reported, which points at
             // the misspelling itself.
             Json& rule = j["levels"][0]["rules"][1];
             rule["limt"] = rule["speedLimit"];
             rule.erase("speedLimit");
         },
         nullptr, "levels[0].rules[1].limt", "unknown field"},
        {"a field of another kind of rule", "levels/day.json",
         [](Json& j) { j["levels"][0]["rules"][0]["side"] = "left"; }, nullptr,
         "levels[0].rules[0].side", "not one of a StopSign"},
        {"unknown key of a level", "levels/parking.json",
         [](Json& j) { j["levels"][4]["obstacle"] = Json::array(); }, nullptr, "levels[4].obstacle",
         "unknown field"},
        {"unknown key at the top", "levels/license.json", [](Json& j) { j["level"] = 1; }, nullptr,
         "level", "unknown field"},
        {"huge unsigned mode", "levels/day.json", [](Json& j) { j["mode"] = "@"; },
         "18446744073709551615", "mode", "18446744073709551615 is not in [0, 3]"},
        {"huge car", "cars.json", [](Json& j) { j["cars"][0]["size"][1] = 1e20; }, nullptr,
         "cars[0].size[1]", "out of range"},
        {"car price past an int", "cars.json", [](Json& j) { j["cars"][2]["price"] = "@"; },
         "4294967296", "cars[2].price", "4294967296 is not in [0, 100000000]"},
        {"misspelt car field", "cars.json",
         [](Json& j) {
             j["cars"][1]["colour"] = {1, 0, 0};
         },
         nullptr, "cars[1].colour", "unknown field"},
        {"huge earning", "earnings.json", [](Json& j) { j["levels"][3]["twoStarEarning"] = "@"; },
         "18446744073709551615", "levels[3].twoStarEarning", "found 18446744073709551615"},
        {"unknown earning tier", "earnings.json",
         [](Json& j) { j["levels"][0]["fourStarEarning"] = 5; }, nullptr,
         "levels[0].fourStarEarning", "unknown field"},
        {"huge daily reward", "daily_rewards.json", [](Json& j) { j["days"][6]["coins"] = "@"; },
         "9223372036854775808", "days[6].coins", "9223372036854775808 is not in [1, 1000000]"},
        {"misspelt daily reward", "daily_rewards.json",
         [](Json& j) {
             // Replaces the whole day, so `coins` is missing as well, yet the unknown key is what
             // must be reported.
             j["days"][1] = {{"coin", 200}};
         },
         nullptr, "days[1].coin", "unknown field"},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = readData(c.file);
        // Proves that the unedited file loads after the same dump, so the refusal below can come
        // only from the edit.
        ASSERT_TRUE(parseAs(c.file, j.dump()).reason.empty()) << "the shipped " << c.file;
        c.edit(j);
        std::string text = j.dump();
        // Swaps the three characters "@" with their quotes for the bare number, turning
        // "price":"@" into "price":4294967296. That value is 2^32, which cut to 32 bits would be 0
        // and pass the range check, so the reader must compare before narrowing. For -1e400 the
        // JSON parser itself gives up, which is why that row expects an empty field. Without an
        // "@" in the text, find returns npos and replace throws.
        if (c.raw) text.replace(text.find("\"@\""), 3, c.raw);
        const DataError e = parseAs(c.file, text);
        EXPECT_EQ(e.file, c.file);
        EXPECT_EQ(e.field, c.field);
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.message();
    }
}

// A data directory of its own: the shipped files, one of them spoilt.
struct SpoiltData : test::SceneRun {
    std::filesystem::path dir;
    // Optional so that the copy is made in SetUp and dropped in TearDown; `dir` is usable only
    // between the two.
    std::optional<test::DataCopy> data;

    SpoiltData() : SceneRun(false) {}

    void SetUp() override {
        data.emplace(std::initializer_list<const char*>{
            "cars.json", "levels/day.json", "levels/parking.json", "levels/license.json"});
        dir = data->dir();
    }
    void TearDown() override { data.reset(); }
    // Replaces the file's whole content. The stream is a temporary, closed and flushed at the end
    // of this statement, so the text is on disk before registerGameScenes reads it. Call this
    // first; a file spoilt after registration would come too late for these checks.
    void spoil(const char* file, const std::string& text) { std::ofstream(dir / file) << text; }
};

// Car_Parking and Airport are both environments of parking.json, so one bad box in one level keeps
// both out, while Day, from its own file, still plays.
TEST_F(SpoiltData, ABadLevelFileKeepsItsScenesOutAndShowsWhyInstead) {
    Json parking = readData("levels/parking.json");
    parking["levels"][2]["boxes"][0]["kind"] = "round";
    spoil("levels/parking.json", parking.dump());
    registerGameScenes(engine);

    EXPECT_TRUE(log.contains("levels/parking.json: levels[2].boxes[0].kind: unknown box kind "
                             "'round'"))
        << log.text();
    EXPECT_TRUE(engine.hasScene("Day"));
    EXPECT_FALSE(engine.hasScene("Car_Parking"));
    EXPECT_FALSE(engine.hasScene("Airport"));
    play("Day", 0, 0);
    EXPECT_TRUE(engine.loadScene("Car_Parking")); // the data error scene in its place
    frame();
    EXPECT_EQ(sceneName(), kDataErrorScene);
}

// The same box as in the parser table, now taken through registration, to show that the refusal
// comes before a scene could build it.
TEST_F(SpoiltData, AHugeObstacleKeepsItsScenesOutBeforeAnyPhysics) {
    // Built, the 1e20 m box would abort the run inside Box2D.
    Json day = readData("levels/day.json");
    // The outer braces are the array's item list, the next pair the single obstacle object, and
    // the innermost its key and value pairs.
    day["levels"][0]["obstacles"] = Json::array({{{"name", "Crate"},
                                                  {"position", {0, 0, 40}},
                                                  {"size", {1e20, 1, 1}},
                                                  {"tag", "Barrier"}}});
    spoil("levels/day.json", day.dump());
    registerGameScenes(engine);
    EXPECT_TRUE(log.contains("levels/day.json: levels[0].obstacles[0].size[0]: out of range: a "
                             "size must be at most 2000 m"))
        << log.text();
    EXPECT_FALSE(engine.hasScene("Day"));
    // False here does not mean that the screen stays as it was: the data error scene is current
    // after the next frame.
    EXPECT_FALSE(loadGameplayLevel(engine, "Day", 0));
    frame();
    EXPECT_EQ(sceneName(), kDataErrorScene);
}

// Mode 1 lies within the reader's range of 0 to 3, so the range check lets it through; what
// refuses it is the comparison with the mode the licence scene expects, 3.
TEST_F(SpoiltData, ALicenceFileOfAnotherModeKeepsLicenceModeOut) {
    Json licence = readData("levels/license.json");
    licence["mode"] = 1;
    spoil("levels/license.json", licence.dump());
    registerGameScenes(engine);
    EXPECT_TRUE(log.contains("levels/license.json: mode: 1 is not the scene's mode 3"))
        << log.text();
    EXPECT_FALSE(engine.hasScene("License Mode"));
    EXPECT_TRUE(engine.hasScene("Day"));
    EXPECT_TRUE(engine.hasScene("Car_Parking"));
    EXPECT_FALSE(loadGameplayLevel(engine, "License Mode", 0));
    frame();
    EXPECT_EQ(sceneName(), kDataErrorScene);
}

// The level files are intact here, so Day is missing because of the cars alone. GameOver is still
// registered, as it does not depend on the car file.
TEST_F(SpoiltData, ABadCarFileKeepsEveryGameplaySceneOut) {
    spoil("cars.json", "{\"cars\": [{\"name\": \"Kart\"}]}");
    registerGameScenes(engine);
    EXPECT_TRUE(log.contains("cars.json: cars[0].size: missing field")) << log.text();
    EXPECT_FALSE(engine.hasScene("Day"));
    EXPECT_TRUE(engine.hasScene("GameOver"));
}

} // namespace
