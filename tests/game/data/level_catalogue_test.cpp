// The level catalogue: the shipped lesson texts and map buttons agree with the scene routing,
// and a bad file is refused with its file and field named, leaving only its own part empty.

#include "data/level_catalogue.h"
#include "flow/loading_panel.h"
#include "rules/sign_pictures.h"
#include "scenes/scenes.h"

#include "support/data_copy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kb {
namespace {

using Json = nlohmann::json;

// Compares the shipped catalogue with the level routing and the sign pictures, then spoils copies
// of its two files and checks what is logged and which parts stay filled. The first test reads the
// shipped data and lends it to LoadingPanel through a static hook. The fixture tests work on a
// private copy of the data, and the spoiling test gives each case its own directory, named in
// KERBSIDE_DATA before the catalogue is asked for. This reader supplies the JSON that the cases
// edit; it accepts comments and throws on text that doesn't parse.
Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, true);
}

TEST(LevelCatalogue, ShippedDataFillsEveryMapAndRoutesEveryLevel) {
    const LevelCatalogue& c = levelCatalogue();
    // These sizes are asserted because the loops below index the lesson and parking maps up to 29
    // without a check.
    ASSERT_EQ(c.lessons.size(), 30u);
    ASSERT_EQ(c.lessonMap.size(), 30u);
    ASSERT_EQ(c.parkingMap.size(), 30u);
    ASSERT_EQ(c.licenseMap.size(), 20u);
    EXPECT_EQ(c.lessons[0].name, "STOP SIGN");
    // A sign name counts as known when painting it gives a picture with some width.
    for (const LessonText& lesson : c.lessons)
        EXPECT_GT(paintSignPicture(lesson.sign).width, 0) << lesson.name << ": " << lesson.sign;

    // The hook is static and outlives this test, so it is cleared after the loop. An ASSERT
    // between the two points could return early and leave it set for later tests.
    LoadingPanel::levelEnvironment = [&c](int mode, int level) -> std::optional<LevelEnvironment> {
        // Mode 0 picks the lesson map and any other mode the parking map, matching the 0 and 1
        // passed to routeFor below.
        const auto& map = mode == 0 ? c.lessonMap : c.parkingMap;
        return map[std::size_t(level)].environment;
    };
    int nights = 0;
    for (int i = 0; i < 30; ++i) {
        // Lessons without a cutscene route by their environment straight to the town.
        if (!LoadingPanel::isCutsceneLevel(i)) {
            EXPECT_EQ(LoadingPanel::routeFor(0, i, "Garage_Baked"), "Day") << "lesson " << i;
        }
        EXPECT_EQ(LoadingPanel::routeFor(1, i, "Garage_Baked"), "Car_Parking") << "parking " << i;
        // The result screen restarts odd parking levels at the airport.
        EXPECT_EQ(c.parkingMap[std::size_t(i)].environment == LevelEnvironment::airport,
                  i % 2 == 1);
        nights += c.lessonMap[std::size_t(i)].environment == LevelEnvironment::NIGHT;
    }
    LoadingPanel::levelEnvironment = nullptr;
    // Together these demand a mix: at least one lesson at night and at least one that is not.
    EXPECT_GT(nights, 0);
    EXPECT_LT(nights, 30);

    // Each map scrolls from its first level (0) to its last (1), one level after another.
    for (const auto* map : {&c.lessonMap, &c.parkingMap, &c.licenseMap}) {
        EXPECT_FLOAT_EQ(map->front().lerpAmount, 0);
        EXPECT_FLOAT_EQ(map->back().lerpAmount, 1);
        // Strictly greater, so two levels at the same scroll position fail as well as two out of
        // order.
        for (std::size_t i = 1; i < map->size(); ++i)
            EXPECT_GT((*map)[i].lerpAmount, (*map)[i - 1].lerpAmount);
    }
}

// A data directory of its own holding the shipped files, one of them spoilt.
struct SpoiltCatalogue : ::testing::Test {
    LogCapture log;
    std::filesystem::path dir;
    // Optional so that SetUp can build the copy and TearDown can drop it at a fixed point.
    std::optional<test::DataCopy> data;

    void SetUp() override {
        data.emplace(std::initializer_list<const char*>{"lessons.json", "level_maps.json"});
        dir = data->dir();
    }
    void TearDown() override { data.reset(); }
    void write(const char* file, const std::string& text) { std::ofstream(dir / file) << text; }
};

struct Spoil {
    // Also used as the case's directory name, so it must be unique and usable in a path; a repeat
    // would make copy_file fail on the existing files.
    const char* what;
    const char* file;
    std::function<void(Json&)> edit; // null: the file is replaced by text that is not JSON
    // One log capture spans the whole test, so each case needs a message that no earlier case
    // produces.
    const char* logged;              // after the file name
    // Entries expected in each part after loading: 0 for a part that was refused, its full size
    // otherwise.
    std::size_t lessons, lessonMap, parkingMap, licenseMap;
};

TEST_F(SpoiltCatalogue, ABadFileNamesItsFieldAndEmptiesOnlyItsPart) {
    // A bad lessons.json gives 0, 30, 30, 20: no lessons, but full maps. A bad entry in one map
    // empties just that map, so a wrong parking level gives 30, 30, 0, 20. Text that isn't JSON
    // empties the three maps together, while an unknown fourth map is logged and empties nothing.
    const Spoil cases[] = {
        {"too few lessons", "lessons.json", [](Json& j) { j["lessons"].erase(29); },
         "lessons.json: lessons: expected 30 entries, found 29", 0, 30, 30, 20},
        {"empty name", "lessons.json", [](Json& j) { j["lessons"][4]["name"] = ""; },
         "lessons.json: lessons[4].name: must not be empty", 0, 30, 30, 20},
        {"text as a number", "lessons.json", [](Json& j) { j["lessons"][2]["description"] = 7; },
         "lessons.json: lessons[2].description: wrong type", 0, 30, 30, 20},
        {"sign that is no picture", "lessons.json",
         [](Json& j) { j["lessons"][6]["sign"] = "stop"; },
         "lessons.json: lessons[6].sign: 'stop' is not a sign picture", 0, 30, 30, 20},
        {"maps not JSON", "level_maps.json", nullptr, "level_maps.json:1:14: not valid JSON", 30, 0,
         0, 0},
        {"lesson at the airport", "level_maps.json",
         [](Json& j) { j["lessons"][13]["environment"] = "airport"; },
         "level_maps.json: lessons[13].environment: unknown environment 'airport'", 30, 0, 30, 20},
        {"parking by day", "level_maps.json",
         [](Json& j) { j["parking"][3]["environment"] = "DAY"; },
         "level_maps.json: parking[3].environment: unknown environment 'DAY'", 30, 30, 0, 20},
        {"even parking level at the airport", "level_maps.json",
         [](Json& j) { j["parking"][2]["environment"] = "airport"; },
         "level_maps.json: parking[2].environment: even parking levels", 30, 30, 0, 20},
        {"scroll past the end", "level_maps.json",
         [](Json& j) { j["license"][7]["lerpAmount"] = 1.5; },
         "level_maps.json: license[7].lerpAmount: out of range", 30, 30, 30, 0},
        {"missing scroll position", "level_maps.json",
         [](Json& j) { j["license"][0].erase("lerpAmount"); },
         "level_maps.json: license[0].lerpAmount: missing field", 30, 30, 30, 0},
        {"licence map short", "level_maps.json", [](Json& j) { j["license"].erase(19); },
         "level_maps.json: license: expected 20 entries, found 19", 30, 30, 30, 0},
        {"misspelt lesson field", "lessons.json",
         [](Json& j) { j["lessons"][3]["sing"] = j["lessons"][3]["sign"]; },
         "lessons.json: lessons[3].sing: unknown field", 0, 30, 30, 20},
        {"misspelt map field", "level_maps.json", [](Json& j) { j["parking"][5]["lerp"] = 0.5; },
         "level_maps.json: parking[5].lerp: unknown field", 30, 30, 0, 20},
        {"a fourth map", "level_maps.json", [](Json& j) { j["licence"] = Json::array(); },
         "level_maps.json: licence: unknown field", 30, 30, 30, 20},
    };
    for (const Spoil& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory per case: the catalogue of a directory is read once.
        const std::filesystem::path caseDir = dir / c.what;
        std::filesystem::create_directories(caseDir);
        // Both files are copied, so the one not under test loads normally and shows that the
        // damage stays contained.
        for (const char* f : {"lessons.json", "level_maps.json"})
            std::filesystem::copy_file(dir / f, caseDir / f);
        // Opening the stream truncates the case's copy at once, which is why the JSON to edit is
        // read from the fixture's directory instead.
        std::ofstream out(caseDir / c.file);
        if (c.edit) {
            Json j = readJson(dir / c.file); // the shipped copy
            c.edit(j);
            out << j.dump();
        } else {
            // This text is 13 characters long, so the parser runs out of input at column 14, the
            // 1:14 in the expected message.
            out << "{\"lessons\": [";
        }
        // Flushes the text to disk before the catalogue reads it; otherwise it could still sit in
        // the stream's buffer.
        out.close();
        ::setenv("KERBSIDE_DATA", caseDir.c_str(), 1);

        const LevelCatalogue& cat = levelCatalogue();
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_EQ(cat.lessons.size(), c.lessons);
        EXPECT_EQ(cat.lessonMap.size(), c.lessonMap);
        EXPECT_EQ(cat.parkingMap.size(), c.parkingMap);
        EXPECT_EQ(cat.licenseMap.size(), c.licenseMap);
    }
}

TEST_F(SpoiltCatalogue, MissingFilesLeaveAnEmptyCatalogue) {
    // The files must go before the first levelCatalogue() call for this directory, because a
    // catalogue already read would not notice the removal.
    std::filesystem::remove(dir / "lessons.json");
    std::filesystem::remove(dir / "level_maps.json");
    const LevelCatalogue& c = levelCatalogue();
    // Both messages are required, so failing to read the first file must not keep the second from
    // being tried and reported.
    EXPECT_TRUE(log.contains("lessons.json: cannot be read")) << log.text();
    EXPECT_TRUE(log.contains("level_maps.json: cannot be read")) << log.text();
    EXPECT_TRUE(c.lessons.empty() && c.lessonMap.empty() && c.parkingMap.empty() &&
                c.licenseMap.empty());
}

} // namespace
} // namespace kb
