// The earning table file: the shipped table, and refusals that name the file, the JSON path
// and the reason.

#include "data/game_earning.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <string>

using namespace kb;

namespace {

// Feeds the earning table parser generated JSON, and the loader a real and a nonexistent path.
// This helper repeats one entry a chosen number of times, so the count and the entry can be spoilt
// separately: table(29) is wrong by length, while table(30, "7") has the right length and a bad
// first entry. A fault further in needs text built by hand, as the missing tier case does.
std::string table(int entries, const std::string& entry =
                                   R"({"threeStarEarning": 900, "twoStarEarning": 600,
                                       "oneStarEarning": 300})") {
    std::string s = R"({"levels": [)";
    // The comma goes before each entry but the first, so no trailing comma is left and zero
    // entries give an empty array.
    for (int i = 0; i < entries; ++i)
        s += (i ? "," : "") + entry;
    return s + "]}";
}

TEST(GameEarningFile, ShippedTableHasAnEntryForEveryLevel) {
    GameEarningFileResult r = loadGameEarningFile((dataDirectory() / "earnings.json").string());
    // Stops the test here, since the lines below dereference the table.
    ASSERT_TRUE(r.table) << r.error.message();
    ASSERT_EQ(int(r.table->size()), kEarningLevels);
    for (const GameEarning& e : *r.table)
        EXPECT_GT(e.threeStarEarning, 0);
}

TEST(GameEarningFile, ReadsTheThreeTiers) {
    GameEarningFileResult r = parseGameEarningFile(table(30), "t.json");
    ASSERT_TRUE(r.table) << r.error.message();
    // Index 29 is the last of 30 entries, and the three different amounts would expose swapped
    // tiers.
    EXPECT_EQ((*r.table)[29].threeStarEarning, 900);
    EXPECT_EQ((*r.table)[29].twoStarEarning, 600);
    EXPECT_EQ((*r.table)[29].oneStarEarning, 300);
}

TEST(GameEarningFile, RefusalsNameThePathAndTheReason) {
    const std::string bad3 = R"({"threeStarEarning": 900, "oneStarEarning": 300})";
    struct Case {
        std::string text;
        // Compared exactly; empty when the fault lies in the document as a whole and no path
        // applies.
        std::string field;
        std::string reason;
    };
    const std::string good = R"({"threeStarEarning": 1, "twoStarEarning": 1, "oneStarEarning": 1})";
    // Three good entries put the bad one at index 3, which proves that the reported index is
    // counted and not fixed at 0.
    std::string missingTier = R"({"levels": [)" + good + "," + good + "," + good + "," + bad3;
    // Adds entries 4 to 29, 26 of them, to reach 30; with fewer, the length would be a second
    // fault beside the missing tier.
    for (int i = 4; i < 30; ++i)
        missingTier += "," + good;
    missingTier += "]}";
    const Case cases[] = {
        {"{ not json", "", "not valid JSON"},
        {"[]", "", "must be an object"},
        {"{}", "levels", "missing field"},
        {R"({"levels": 3})", "levels", "must be an array"},
        {table(29), "levels", "found 29"},
        {table(31), "levels", "found 31"},
        {missingTier, "levels[3].twoStarEarning", "missing field"},
        {table(30, R"({"threeStarEarning": 1.5, "twoStarEarning": 1, "oneStarEarning": 1})"),
         "levels[0].threeStarEarning", "whole number"},
        {table(30, R"({"threeStarEarning": -5, "twoStarEarning": 1, "oneStarEarning": 1})"),
         "levels[0].threeStarEarning", "found -5"},
        {table(30, R"({"threeStarEarning": "900", "twoStarEarning": 1, "oneStarEarning": 1})"),
         "levels[0].threeStarEarning", "whole number"},
        {table(30, "7"), "levels[0]", "must be an object"},
    };
    // The checks don't stop the loop, so one wrong case still lets the others run, and the printed
    // text tells which one failed.
    for (const Case& c : cases) {
        GameEarningFileResult r = parseGameEarningFile(c.text, "earnings.json");
        EXPECT_FALSE(r.table) << c.text;
        EXPECT_EQ(r.error.file, "earnings.json");
        EXPECT_EQ(r.error.field, c.field) << c.text;
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos)
            << c.text << " gave: " << r.error.reason;
    }
}

TEST(GameEarningFile, MissingFileIsRefused) {
    GameEarningFileResult r = loadGameEarningFile("/nonexistent/earnings.json");
    EXPECT_FALSE(r.table);
    // The whole reason is compared here, so an unreadable file can't pass as one with invalid
    // JSON.
    EXPECT_EQ(r.error.reason, "cannot be read");
}

} // namespace
