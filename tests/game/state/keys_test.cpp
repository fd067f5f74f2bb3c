#include "core/log.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
    EXPECT_EQ(keys::keyNumber(2.9f), "2");
    EXPECT_EQ(keys::keyNumber(0.0f), "0");
    EXPECT_EQ(keys::keyNumber(-0.0f), "0");
    // Bad input takes the safe path of index 0 instead of writing a signed key.
    LogCapture log;
    EXPECT_EQ(keys::keyNumber(-4), "0");
    EXPECT_EQ(keys::keyNumber(-1.0f), "0");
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
            EXPECT_EQ(store.typeOf(p.volume), PrefType::Float);
            EXPECT_EQ(store.getFloat(p.volume), 0.25f);
            EXPECT_EQ(store.typeOf(p.toggle), PrefType::Int);
            EXPECT_EQ(store.getInt(p.toggle), 1);
        }
    };
    {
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

} // namespace
} // namespace kb
