/*
 * Builds the text of numbered preference keys and tells which value type a key is stored with. The
 * builders pass their numbers through keyNumber, which replaces bad input with 0, and join them
 * with fixed text. typeOf searches the table of fixed keys first and then the patterns of built
 * keys, which share the suffix functions with the builders. The patterns are assembled once, on
 * first use, and do not change afterwards. A stored value is found by the exact text of its key,
 * so changing a prefix, a suffix or the number format cuts the game off from values saved under
 * the old text.
 */
#include "state/keys.h"

#include "core/log.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace kb::keys {

// Gives digits only, which is the form matches() accepts. A negative number ends up on the key of
// index 0: -3 gives "0".
std::string keyNumber(int n) {
    if (n < 0) {
        Log::warning("keys: negative number " + std::to_string(n) + " in a built key; 0 used");
        n = 0;
    }
    return std::to_string(n);
}

std::string keyNumber(float n) {
    // Must come before the cast below, since converting NaN or infinity to int is undefined.
    if (!std::isfinite(n)) {
        Log::warning("keys: non-finite number in a built key; 0 used");
        return "0";
    }
    // Keys hold whole numbers; an index reader truncates toward zero, so the key does too.
    const float whole = std::trunc(n);
    // This is the largest float that fits in an int; the next one up is 2147483648, which the cast
    // could not hold.
    if (whole > 2147483520.0f) {
        Log::warning("keys: number too large for a built key; 0 used");
        return "0";
    }
    // The int overload deals with the sign: -2.0 is logged there and gives "0", while -0.5 has
    // already been truncated to zero and gives "0" without a warning.
    return keyNumber(static_cast<int>(whole));
}

std::string ownership(int car) {
    // The view is wrapped in a std::string because, before C++26, a string and a view cannot be
    // joined with +.
    return std::string(VehiclePrefix) + keyNumber(car);
}

// The switch has no default, so a compiler that checks enum switches can report a track added
// without a case. The return after it serves values outside the enumeration.
std::string_view upgradeSuffix(UpgradeTrack track) {
    switch (track) {
    case UpgradeTrack::Turbo:
        return CurrentTurboLevel;
    case UpgradeTrack::Suspension:
        return CurrentSuspensionLevel;
    case UpgradeTrack::Brake:
        return CurrentBrakeLevel;
    case UpgradeTrack::Engine:
        return CurrentEngineLevel;
    case UpgradeTrack::Nitro:
        return CurrentNitroLevel;
    case UpgradeTrack::Transmission:
        return CurrentTransmissionLevel;
    }
    return CurrentTurboLevel;
}

std::string upgradeLevel(int car, UpgradeTrack track) {
    return keyNumber(car) + std::string(upgradeSuffix(track));
}

// The views returned here and by unlockedSuffix point at string literals, so they stay valid for
// the whole run. A new part kind needs a case in both functions and an entry in the list in
// patterns().
std::string_view selectedSuffix(PartKind kind) {
    switch (kind) {
    case PartKind::Color:
        return "SelectedColor";
    case PartKind::Wheel:
        return "SelectedWheel";
    case PartKind::Spoiler:
        return "SelectedSpoiler";
    case PartKind::NeonColor:
        return "SelectedNeonColor";
    case PartKind::FrontBumper:
        return "SelectedFrontBumper";
    case PartKind::RearBumper:
        return "SelectedRearBumper";
    case PartKind::SidePanel:
        return "SelectedSidePanel";
    case PartKind::RoofScoop:
        return "SelectedRoofScoop";
    case PartKind::Wings:
        return "SelectedWings";
    }
    return "SelectedColor";
}

std::string_view unlockedSuffix(PartKind kind) {
    switch (kind) {
    case PartKind::Color:
        return "ColorUnlockedStatus";
    case PartKind::Wheel:
        return "WheelUnlockedStatus";
    case PartKind::Spoiler:
        return "SpoilerUnlockedStatus";
    case PartKind::NeonColor:
        return "NeonColorUnlockedStatus";
    case PartKind::FrontBumper:
        return "FrontBumperUnlockedStatus";
    case PartKind::RearBumper:
        return "RearBumperUnlockedStatus";
    case PartKind::SidePanel:
        return "SidePanelUnlockedStatus";
    case PartKind::RoofScoop:
        return "RoofScoopUnlockedStatus";
    case PartKind::Wings:
        return "WingsUnlockedStatus";
    }
    return "ColorUnlockedStatus";
}

std::string carSelected(int car, PartKind kind) {
    return "Car" + keyNumber(car) + std::string(selectedSuffix(kind));
}

// The suffix between the two numbers keeps them apart, so car 1 with variant 12 and car 11 with
// variant 2 get different keys.
std::string carUnlocked(int car, PartKind kind, int variant) {
    return "Car" + keyNumber(car) + std::string(unlockedSuffix(kind)) + keyNumber(variant);
}

std::string getThisCar(int car) {
    return std::string(GetThisCar) + keyNumber(car);
}

std::string modeUnlock(int mode) {
    return "ModeUnlock" + keyNumber(mode);
}
// Takes floats as they come from the store. Without it a float would convert to int silently and
// skip the checks in keyNumber(float).
std::string modeUnlock(float mode) {
    return "ModeUnlock" + keyNumber(mode);
}

std::string levelModeCleared(int level, int mode) {
    return "Level" + keyNumber(level) + "Mode" + keyNumber(mode) + "Cleared";
}
// Both arguments must have the same type: an int with a float is ambiguous between the two
// overloads and does not compile.
std::string levelModeCleared(float level, float mode) {
    return "Level" + keyNumber(level) + "Mode" + keyNumber(mode) + "Cleared";
}

// The number of arguments picks the key: (1) gives the counter "LevelMode1Cleared", (3, 1) gives
// the marker "Level3Mode1Cleared".
std::string levelModeCleared(int mode) {
    return "LevelMode" + keyNumber(mode) + "Cleared";
}
std::string levelModeCleared(float mode) {
    return "LevelMode" + keyNumber(mode) + "Cleared";
}

// typeOf knows only the LastReward and LastRewardTime prefixes in this form; "DebugTime_0" comes
// back as Unknown.
std::string dailyRewardInstance(std::string_view prefix, int instance) {
    return std::string(prefix) + "_" + keyNumber(instance);
}

// ---- Stored types ----

std::span<const KeyInfo> fixedKeys() {
    // Static, because the returned span points into the table and must outlive the call. Some
    // rows, such as ModeUnlock1, also fit a built pattern; the row is found first, so its type
    // should agree with the pattern's.
    static constexpr KeyInfo table[] = {
        {Mode, KeyType::Float},
        {SelectedLevel, KeyType::Float},
        {IsFromGarage, KeyType::Int},
        {SelectedVehicleIndex, KeyType::Int},
        {SelfCreativeMission, KeyType::Float},
        {FirstTimeVisit, KeyType::Float},
        {Privacy, KeyType::Int},
        {LevelMode0Cleared, KeyType::Float},
        {LevelMode1Cleared, KeyType::Float},
        {LevelMode3Cleared, KeyType::Float},
        {ModeUnlock1, KeyType::Float},
        {ModeUnlock2, KeyType::Float},
        {ModeUnlock3, KeyType::Float},
        {GameStatus, KeyType::Int},
        {RulesFollowed, KeyType::Int},
        {RulesNotFollowed, KeyType::Int},
        {CarHit, KeyType::Float},
        {LevelEarning, KeyType::Float},
        {TotalEarning, KeyType::Float},
        {LastStoredEar, KeyType::Float},
        {RestartMission, KeyType::Int},
        {VehicleToBuy, KeyType::Int},
        {LastStoredVehicle, KeyType::Int},
        {ThreeTimeAdBuy, KeyType::Int},
        {ThirdVisit, KeyType::Int},
        {LastCar, KeyType::Int},
        {LastVehcleNo, KeyType::Int},
        {NormalVisit, KeyType::Int},
        {NormalVisitCounter, KeyType::Int},
        {FreeCash, KeyType::Int},
        {MissionCompletDouble, KeyType::Int},
        {MissionCompletCar, KeyType::Int},
        {Ad3Times, KeyType::Int},
        {SkipLevelWatchVideo, KeyType::Float},
        {GetThisCar, KeyType::Float},
        {UnlockMode, KeyType::Float},
        {DailyRewardDouble, KeyType::Float},
        {Tip, KeyType::Int},
        {DoubleEarn, KeyType::Float},
        {LeaveMission, KeyType::Int},
        {WatchAd, KeyType::Int},
        {UpdatedEarning, KeyType::Float},
        {PreviousTotalEarning, KeyType::Float},
        {IsFreeCash, KeyType::String},
        {DoubleDailyReward, KeyType::Int},
        {Earn1000, KeyType::Int},
        {Triple, KeyType::Float},
        {RandomOpenDialogeFailed, KeyType::Int},
        {CarFromGarage, KeyType::Int},
        {DefaultCustomizeValues, KeyType::Int},
        {FirstRun, KeyType::Int},
        {MusicVolume, KeyType::Float},
        {SoundVolume, KeyType::Float},
        {Gyro, KeyType::Float},
        {Controls, KeyType::Int},
        {ControlDirection, KeyType::Int},
        {FirstRunSet, KeyType::Int},
        {SteerSens, KeyType::Float},
        {SoundSwitch, KeyType::Int},
        {MusicSwitch, KeyType::Int},
        {PlayerName, KeyType::String},
        {PlayerIconID, KeyType::Int},
        {SelectedFlagID, KeyType::Int},
        {ProfileSubmit, KeyType::Int},
        {First, KeyType::Int},
        {Cutscene, KeyType::Int},
        {UserFirstTimeEnter, KeyType::Int},
        {VelmarTutorial, KeyType::Int},
        {Prop, KeyType::Int},
        {StartingPoint, KeyType::Int},
        {PreTotalEarning, KeyType::Float},
        {DailyReward, KeyType::Float},
        {Car5, KeyType::Int},
        {DayCounter, KeyType::Int},
    };
    return table;
}

namespace {

// Filled in two steps: add() collects names and types at matching indexes, and `infos` is made
// from them once the names are complete.
struct Patterns {
    std::vector<std::string> names; // the storage the views of `infos` point into
    std::vector<KeyType> types;
    std::vector<KeyInfo> infos;

    // Leaves `infos` alone: a later push_back may move the strings, and a short string keeps its
    // characters inside itself, so a view taken now could be left dangling.
    void add(std::string name, KeyType type) {
        names.push_back(std::move(name));
        types.push_back(type);
    }
};

// Built from the same suffixes the key builders use, so a renamed part or track cannot
// leave a pattern behind.
const Patterns& patterns() {
    // Initialised by the first call, and only once even if several threads call together.
    static const Patterns all = [] {
        Patterns p;
        p.add(std::string(VehiclePrefix) + "<car>", KeyType::Int);
        // This list and the one of part kinds below are written out by hand; a value missing from
        // them makes typeOf answer Unknown for its keys.
        for (UpgradeTrack t :
             {UpgradeTrack::Turbo, UpgradeTrack::Suspension, UpgradeTrack::Brake,
              UpgradeTrack::Engine, UpgradeTrack::Nitro, UpgradeTrack::Transmission})
            p.add("<car>" + std::string(upgradeSuffix(t)), KeyType::Int);
        for (PartKind k : {PartKind::Color, PartKind::Wheel, PartKind::Spoiler, PartKind::NeonColor,
                           PartKind::FrontBumper, PartKind::RearBumper, PartKind::SidePanel,
                           PartKind::RoofScoop, PartKind::Wings}) {
            p.add("Car<car>" + std::string(selectedSuffix(k)), KeyType::Int);
            p.add("Car<car>" + std::string(unlockedSuffix(k)) + "<variant>", KeyType::Int);
        }
        p.add(std::string(GetThisCar) + "<car>", KeyType::Float);
        // The mode and level patterns repeat the text of their builders as literals, so the two
        // have to be changed together.
        p.add("ModeUnlock<mode>", KeyType::Float);
        p.add("Level<level>Mode<mode>Cleared", KeyType::Float);
        p.add("LevelMode<mode>Cleared", KeyType::Float);
        p.add(std::string(LastReward) + "_<instance>", KeyType::String);
        p.add(std::string(LastRewardTime) + "_<instance>", KeyType::String);
        // Runs after the last add(), when the strings no longer move.
        for (std::size_t i = 0; i < p.names.size(); ++i)
            p.infos.push_back({p.names[i], p.types[i]});
        // Returning `p` moves it at most, and a moved vector hands over its buffer, so the strings
        // stay where the views point. A copy would break that.
        return p;
    }();
    return all;
}

// Whether `key` is `pattern` with each "<...>" replaced by a plain decimal number (no
// sign, no leading zero), as keyNumber writes it.
bool matches(std::string_view pattern, std::string_view key) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '<') {
            const std::size_t close = pattern.find('>', i);
            if (close == std::string_view::npos) return false;
            // Jumps past the placeholder's name, which is never compared with the key.
            i = close + 1;
            const std::size_t start = k;
            // The cast is needed because isdigit is undefined for negative char values.
            while (k < key.size() && std::isdigit(static_cast<unsigned char>(key[k])))
                ++k;
            // Rejects a missing number and a leading zero: "Vehicle0" passes, "Vehicle" and
            // "Vehicle03" do not.
            if (k == start || (key[start] == '0' && k - start > 1)) return false;
            continue;
        }
        if (k >= key.size() || key[k] != pattern[i]) return false;
        ++k;
        ++i;
    }
    // The key must be used up too: "Vehicle3x" gets through the whole pattern but has an "x" left
    // over.
    return k == key.size();
}

} // namespace

std::span<const KeyInfo> builtKeyPatterns() {
    return patterns().infos;
}

// Names are compared exactly, case included. "Car5" is found in the fixed table, while
// "Car5SelectedWheel" falls through to the pattern "Car<car>SelectedWheel"; both are Int.
KeyType typeOf(std::string_view key) {
    for (const KeyInfo& k : fixedKeys())
        if (k.name == key) return k.type;
    for (const KeyInfo& k : builtKeyPatterns())
        if (matches(k.name, key)) return k.type;
    return KeyType::Unknown;
}

std::string_view typeName(KeyType type) {
    switch (type) {
    case KeyType::Int:
        return "int";
    case KeyType::Float:
        return "float";
    case KeyType::String:
        return "string";
    // Shares the final return with values outside the enumeration.
    case KeyType::Unknown:
        break;
    }
    return "unknown";
}

} // namespace kb::keys
