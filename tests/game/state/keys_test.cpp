/*
 * Holds the preference-store keys to their exact text and checks the value type tied to them. The
 * first tests compare built keys with literal strings, try bad numbers and take keys that differ
 * only in case through a real store file. The later ones read sources as text: the header's
 * comments, the code's key lists and the script page must agree on names and types. readSource
 * fetches those files and codeTypes merges the fixed and built lists, so these tests depend on how
 * the header and the page are laid out.
 */
#include "core/log.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kb {
namespace {

struct BuiltKey {
    std::string built;
    const char* expected;
};

TEST(Keys, BuiltKeysHaveTheStoreFormat) {
    using keys::PartKind;
    using keys::UpgradeTrack;
    // Values are found by exact key, so a change of format would leave everything already saved
    // out of reach. Numbers are written without padding: car 3 with spoiler 10 gives
    // Car3SpoilerUnlockedStatus10. levelModeCleared has two forms: with (3, 1) it names level and
    // mode, Level3Mode1Cleared, and with one argument the mode alone, LevelMode3Cleared.
    const std::vector<BuiltKey> cases = {
        {keys::ownership(0), "Vehicle0"},
        {keys::ownership(3), "Vehicle3"},
        {keys::ownership(12), "Vehicle12"},
        {keys::upgradeLevel(2, UpgradeTrack::Turbo), "2CurrentTurboLevel"},
        {keys::upgradeLevel(0, UpgradeTrack::Suspension), "0CurrentSuspensionLevel"},
        {keys::upgradeLevel(5, UpgradeTrack::Brake), "5CurrentBrakeLevel"},
        {keys::upgradeLevel(1, UpgradeTrack::Engine), "1CurrentEngineLevel"},
        {keys::upgradeLevel(10, UpgradeTrack::Nitro), "10CurrentNitroLevel"},
        {keys::upgradeLevel(4, UpgradeTrack::Transmission), "4CurrentTransmissionLevel"},
        {keys::carSelected(2, PartKind::Wheel), "Car2SelectedWheel"},
        {keys::carSelected(0, PartKind::Color), "Car0SelectedColor"},
        {keys::carSelected(1, PartKind::Spoiler), "Car1SelectedSpoiler"},
        {keys::carSelected(1, PartKind::NeonColor), "Car1SelectedNeonColor"},
        {keys::carSelected(1, PartKind::FrontBumper), "Car1SelectedFrontBumper"},
        {keys::carSelected(1, PartKind::RearBumper), "Car1SelectedRearBumper"},
        {keys::carSelected(1, PartKind::SidePanel), "Car1SelectedSidePanel"},
        {keys::carSelected(1, PartKind::RoofScoop), "Car1SelectedRoofScoop"},
        {keys::carSelected(11, PartKind::Wings), "Car11SelectedWings"},
        {keys::carUnlocked(2, PartKind::Wheel, 3), "Car2WheelUnlockedStatus3"},
        {keys::carUnlocked(0, PartKind::Color, 0), "Car0ColorUnlockedStatus0"},
        {keys::carUnlocked(3, PartKind::Spoiler, 10), "Car3SpoilerUnlockedStatus10"},
        {keys::carUnlocked(3, PartKind::NeonColor, 1), "Car3NeonColorUnlockedStatus1"},
        {keys::carUnlocked(3, PartKind::FrontBumper, 2), "Car3FrontBumperUnlockedStatus2"},
        {keys::carUnlocked(3, PartKind::RearBumper, 2), "Car3RearBumperUnlockedStatus2"},
        {keys::carUnlocked(3, PartKind::SidePanel, 2), "Car3SidePanelUnlockedStatus2"},
        {keys::carUnlocked(3, PartKind::RoofScoop, 2), "Car3RoofScoopUnlockedStatus2"},
        {keys::carUnlocked(3, PartKind::Wings, 2), "Car3WingsUnlockedStatus2"},
        {keys::getThisCar(4), "GetThisCar4"},
        {keys::modeUnlock(1), "ModeUnlock1"},
        {keys::modeUnlock(3.0f), "ModeUnlock3"},
        {keys::levelModeCleared(3, 1), "Level3Mode1Cleared"},
        {keys::levelModeCleared(29.0f, 0.0f), "Level29Mode0Cleared"},
        {keys::levelModeCleared(0), "LevelMode0Cleared"},
        {keys::levelModeCleared(1.0f), "LevelMode1Cleared"},
        {keys::levelModeCleared(3), "LevelMode3Cleared"},
        {keys::dailyRewardInstance(keys::LastReward, 0), "LastReward_0"},
        {keys::dailyRewardInstance(keys::LastRewardTime, 2), "LastRewardTime_2"},
        {keys::dailyRewardInstance(keys::DebugTime, 1), "DebugTime_1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST(Keys, FixedBuiltKeysMatchTheirConstants) {
    EXPECT_EQ(keys::modeUnlock(2), keys::ModeUnlock2);
    EXPECT_EQ(keys::levelModeCleared(0), keys::LevelMode0Cleared);
    EXPECT_EQ(keys::levelModeCleared(3), keys::LevelMode3Cleared);
}

TEST(Keys, NumbersArePlainDecimal) {
    // A float holding a whole number is written as that number; fractions truncate toward zero.
    EXPECT_EQ(keys::keyNumber(3.0f), "3");
    EXPECT_EQ(keys::keyNumber(29.0f), "29");
    // 2.9 gives 2 and not 3, and the negative zero below must lose its sign, which ordinary float
    // printing would keep.
    EXPECT_EQ(keys::keyNumber(2.9f), "2");
    EXPECT_EQ(keys::keyNumber(0.0f), "0");
    EXPECT_EQ(keys::keyNumber(-0.0f), "0");
    // Bad input takes the safe path of index 0 instead of writing a signed key.
    LogCapture log;
    EXPECT_EQ(keys::keyNumber(-4), "0");
    EXPECT_EQ(keys::keyNumber(-1.0f), "0");
    // A bad index shares the key of index 0, so ownership(-1) names the first car's entry.
    EXPECT_EQ(keys::ownership(-1), "Vehicle0");
    EXPECT_TRUE(log.contains("negative number -4"));
}

// The volume ("music", a float) and the switch ("Music", an int) of a channel are keys that
// differ only in case: each keeps its own value, in memory and through the store's file.
TEST(Keys, CaseOnlyPairsKeepTheirOwnValuesInTheStore) {
    struct Pair {
        std::string_view volume, toggle;
    };
    const Pair pairs[] = {{keys::MusicVolume, keys::MusicSwitch},
                          {keys::SoundVolume, keys::SoundSwitch}};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kerbside-keys-" + std::to_string(::getpid()));
    auto expectApart = [&](const PrefStore& store, const char* when) {
        for (const Pair& p : pairs) {
            SCOPED_TRACE(std::string(p.volume) + " and " + std::string(p.toggle) + ", " + when);
            // The type is checked along with the value, since the switch, written last, would turn
            // the volume into an int if the keys met. 0.25 is exact in binary, so plain equality
            // can be asked for even after the trip through the file.
            EXPECT_EQ(store.typeOf(p.volume), PrefType::Float);
            EXPECT_EQ(store.getFloat(p.volume), 0.25f);
            EXPECT_EQ(store.typeOf(p.toggle), PrefType::Int);
            EXPECT_EQ(store.getInt(p.toggle), 1);
        }
    };
    {
        // The store lives only inside this block, so it is gone before the file is opened again,
        // and the second check reads what was saved, not what was in memory.
        auto store = PrefStore::open(dir / "prefs.db");
        for (const Pair& p : pairs) {
            store->setFloat(p.volume, 0.25f);
            store->setInt(p.toggle, 1); // had the keys met, this would replace the volume
        }
        expectApart(*store, "in memory");
    }
    expectApart(*PrefStore::open(dir / "prefs.db"), "after reopening the file");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// The EXPECT does not stop the caller. An unreadable file is reported here and comes back as an
// empty string, so the comparisons made from it fail too.
std::string readSource(const char* relative) {
    std::ifstream in(std::filesystem::path(KERBSIDE_SOURCE_DIR) / relative);
    EXPECT_TRUE(in) << "cannot read " << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Types are kept as words, not enum values, so they can be compared with what the page says. Were
// a name in both lists, the built entry would win, being written last.
std::map<std::string, std::string> codeTypes() {
    std::map<std::string, std::string> out;
    for (std::span<const keys::KeyInfo> list : {keys::fixedKeys(), keys::builtKeyPatterns()})
        for (const keys::KeyInfo& k : list)
            out[std::string(k.name)] = std::string(keys::typeName(k.type));
    return out;
}

TEST(KeyTypes, StoredNamesAndBuiltKeysHaveTheirTypes) {
    using keys::KeyType;
    using keys::PartKind;
    // Case decides: sound is a float and Sound an int. A number must look as the builders write
    // it, so Vehicle12 is known but Vehicle03 is not. A bare prefix is unknown unless it is a key
    // itself, as GetThisCar is and Vehicle is not.
    const std::vector<std::pair<std::string, KeyType>> cases = {
        {"selectedLevel", KeyType::Float},
        {"Mode", KeyType::Float},
        {"sound", KeyType::Float},
        {"Sound", KeyType::Int},
        {"Normal Visit", KeyType::Int},
        {"PlayerName", KeyType::String},
        {"VehicleToBuy", KeyType::Int},
        {"GetThisCar", KeyType::Float},
        {keys::ownership(12), KeyType::Int},
        {keys::upgradeLevel(2, keys::UpgradeTrack::Transmission), KeyType::Int},
        {keys::carSelected(2, PartKind::Wings), KeyType::Int},
        {keys::carUnlocked(10, PartKind::NeonColor, 3), KeyType::Int},
        {keys::getThisCar(4), KeyType::Float},
        {keys::modeUnlock(2), KeyType::Float},
        {keys::levelModeCleared(29, 0), KeyType::Float},
        {keys::levelModeCleared(2), KeyType::Float},
        {keys::dailyRewardInstance(keys::LastRewardTime, 1), KeyType::String},
        // Not the game's: the constant's name, a number with a leading zero or none, a
        // prefix alone, an untyped family, a test key.
        {"SoundVolume", KeyType::Unknown},
        {"Vehicle03", KeyType::Unknown},
        {"Vehicle", KeyType::Unknown},
        {"VehicleX", KeyType::Unknown},
        {"Car2SelectedWheel3", KeyType::Unknown},
        {"DebugTime_0", KeyType::Unknown},
        {"Coins", KeyType::Unknown},
    };
    for (const auto& [key, type] : cases)
        EXPECT_EQ(keys::typeName(keys::typeOf(key)), keys::typeName(type)) << key;
}

// The type list is kept beside the constants: every constant whose comment names a type is
// listed with that type, and the list holds nothing else.
TEST(KeyTypes, TheListMatchesTheTypesTheConstantsName) {
    const std::string header = readSource("src/state/keys.h");
    std::map<std::string, std::string> commented;
    std::string type; // of the comment block just above, if it names one
    std::istringstream lines(header);
    const std::regex typeComment(R"(^// (int|float|string): )");
    const std::regex constant(R"re(^inline constexpr std::string_view \w+ = "([^"]*)";)re");
    // A type line sets the type for the constants right below it, and a line that is neither kind
    // clears it. Two constants directly under an int line are thus both int, while a blank line or
    // a second comment line in between leaves them out. The map is keyed by the quoted text, not
    // by the constant's name.
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, typeComment))
            type = m[1];
        else if (std::regex_search(line, m, constant)) {
            if (!type.empty()) commented[m[1]] = type;
        } else
            type.clear();
    }
    std::map<std::string, std::string> listed;
    for (const keys::KeyInfo& k : keys::fixedKeys())
        listed[std::string(k.name)] = std::string(keys::typeName(k.type));
    EXPECT_GT(commented.size(), 50u); // the header was read and parsed
    EXPECT_EQ(listed, commented);
}

// docs/scripts.md lists the keys for script writers; it must say what the code says.
TEST(KeyTypes, TheScriptPageListsEveryKeyWithItsType) {
    const std::string page = readSource("docs/scripts.md");
    std::map<std::string, std::string> documented;
    bool inKeyTable = false;
    std::istringstream lines(page);
    // A row needs the key in backticks and then the type as one word. A table's title row without
    // backticks does not match and is passed over.
    const std::regex row(R"(^\| `([^`]+)` \| (\w+) \|)");
    for (std::string line; std::getline(lines, line);) {
        // Each heading switches the flag, on for the two key tables and off for others, so tables
        // elsewhere on the page are ignored. The heading text must match exactly.
        if (line.starts_with("#"))
            inKeyTable = line == "### Fixed keys" || line == "### Built keys";
        std::smatch m;
        if (inKeyTable && std::regex_search(line, m, row)) documented[m[1]] = m[2];
    }
    const std::map<std::string, std::string> code = codeTypes();
    // The first loop finds keys the page leaves out or types differently, the second those only
    // the page has. The failures are not fatal, so one run lists them all.
    for (const auto& [key, type] : code) {
        const auto it = documented.find(key);
        if (it == documented.end())
            ADD_FAILURE() << "docs/scripts.md does not list `" << key << "` (" << type << ")";
        else
            EXPECT_EQ(it->second, type) << "docs/scripts.md gives `" << key << "` another type";
    }
    for (const auto& [key, type] : documented)
        EXPECT_TRUE(code.contains(key))
            << "docs/scripts.md lists `" << key << "`, which the code has not";
}

} // namespace
} // namespace kb
