#pragma once

// Every preference-store key the game reads or writes, in one place. Keys are case-sensitive:
// "music" (float volume) and "Music" (int switch) are different keys, as are "sound" and
// "Sound". Each constant notes the value type and its meaning; a key read before anything
// wrote it gives 0, 0.0 or the empty string. Levels, modes and progress counters are floats
// holding whole numbers; readers truncate them toward zero where an index is needed.

#include <span>
#include <string>
#include <string_view>

namespace kb::keys {

// ---- Play parameters and first launch ----
// float: mode number of the level to play (0 lesson, 1 parking, 2 self-creative, 3 licence).
inline constexpr std::string_view Mode = "Mode";
// float: level index to play (in mode 2, the self-creative mission index).
inline constexpr std::string_view SelectedLevel = "selectedLevel";
// int: 1 when the level was chosen on a level map in the garage (description already shown).
inline constexpr std::string_view IsFromGarage = "isFromGarage";
// int: car index of the car to drive.
inline constexpr std::string_view SelectedVehicleIndex = "SelectedVehicleIndex";
// float: index of the next self-creative mission, 0 to 29 (wraps to 0 at 30).
inline constexpr std::string_view SelfCreativeMission = "SelfCreativeMission";
// float: 0 until the first launch sent the player into the first lesson, then 1.
inline constexpr std::string_view FirstTimeVisit = "FirstTimeVisit";
// int: 1 once the player accepted the privacy notice.
inline constexpr std::string_view Privacy = "privacy";

// ---- Level progress and mode unlocks ----
// float: lesson levels cleared = index of the current lesson level, 0 to 30 (2 after first launch).
inline constexpr std::string_view LevelMode0Cleared = "LevelMode0Cleared";
// float: parking levels cleared, 0 to 30.
inline constexpr std::string_view LevelMode1Cleared = "LevelMode1Cleared";
// float: licence levels cleared, 0 to 20.
inline constexpr std::string_view LevelMode3Cleared = "LevelMode3Cleared";
// float: 1 when mode 1, 2 or 3 was opened early by a rewarded video (see modeUnlock()).
inline constexpr std::string_view ModeUnlock1 = "ModeUnlock1";
inline constexpr std::string_view ModeUnlock2 = "ModeUnlock2";
inline constexpr std::string_view ModeUnlock3 = "ModeUnlock3";

// ---- Level outcome and coins ----
// int: outcome of the last level: 0 completed, 1 failed.
inline constexpr std::string_view GameStatus = "GameStatus";
// int: rules followed in the last level.
inline constexpr std::string_view RulesFollowed = "RulesFollowed";
// int: rules broken in the last level.
inline constexpr std::string_view RulesNotFollowed = "RulesNotFollowed";
// float: car health left at the end of the last level, 0 to 4.
inline constexpr std::string_view CarHit = "CarHit";
// float: coins earned by the last level (before any doubling).
inline constexpr std::string_view LevelEarning = "LevelEarning";
// float: the player's coin balance.
inline constexpr std::string_view TotalEarning = "TotalEarning";
// float: read by the result screen's earning bookkeeping; never written (always 0).
inline constexpr std::string_view LastStoredEar = "LastStoredEar";
// int: 1 once the player restarted from a result screen.
inline constexpr std::string_view RestartMission = "RestartMission";

// ---- Result-screen bookkeeping ----
// int: 1 while the selected car is a locked car lent for a trial.
inline constexpr std::string_view VehicleToBuy = "VehicleToBuy";
// int: the player's own car index, saved when a trial car was selected.
inline constexpr std::string_view LastStoredVehicle = "LastStoredVehicle";
// int: 1 when the trial car was won by rewarded videos; cleared when the player leaves.
inline constexpr std::string_view ThreeTimeAdBuy = "3TimeAdBuy";
// int: 1 when a trial ended without winning the car.
inline constexpr std::string_view ThirdVisit = "3rdVisit";
// int: highest index of a car not yet owned (result screen's car offer).
inline constexpr std::string_view LastCar = "LastCar";
// int: car index offered last time, so the offer changes.
inline constexpr std::string_view LastVehcleNo = "LastVehcleNo";
// int: 1 once the one-time detour to the garage has happened.
inline constexpr std::string_view NormalVisit = "Normal Visit";
// int: Next presses counted toward that detour; 2 when due or done.
inline constexpr std::string_view NormalVisitCounter = "Normal Visit Counter";

// ---- Reward keys (1 = a video was requested for this reward, reward pending) ----
// int: reward-pending flag from any rewarded-video request until the dispatch ran.
inline constexpr std::string_view FreeCash = "FreeCash";
// int: double the level earning.
inline constexpr std::string_view MissionCompletDouble = "MissionCompletDouble";
// int: try the offered car.
inline constexpr std::string_view MissionCompletCar = "MissionCompletCar";
// int: one more video toward winning the trial car.
inline constexpr std::string_view Ad3Times = "Ad3Times";
// float: skip the current level.
inline constexpr std::string_view SkipLevelWatchVideo = "SkipLevelWatchVideo";
// float: one more video toward a garage car (the per-car count is getThisCar()).
inline constexpr std::string_view GetThisCar = "GetThisCar";
// float: open the current mode early.
inline constexpr std::string_view UnlockMode = "UnlockMode";
// float: double the day's daily reward.
inline constexpr std::string_view DailyRewardDouble = "DailyRewardDouble";
// int: a tip video is running; no free coins are paid for it.
inline constexpr std::string_view Tip = "Tip";
// float: tested and cleared by the dispatch; nothing sets it.
inline constexpr std::string_view DoubleEarn = "DoubleEarn";
// int: tested by the dispatch; nothing sets it.
inline constexpr std::string_view LeaveMission = "LeaveMission";
// int: 1 after a result-screen reward was paid; no reader.
inline constexpr std::string_view WatchAd = "WatchAd";
// float: coin balance after a doubled earning; no reader.
inline constexpr std::string_view UpdatedEarning = "UpdatedEarning";
// float: read by the dispatch; nothing sets it.
inline constexpr std::string_view PreviousTotalEarning = "PreviousTotalEarning";
// string: "Yes" after a free-coins video was requested; no reader.
inline constexpr std::string_view IsFreeCash = "IsFreeCash";
// int: 1 after a double-daily-reward video was requested; no reader.
inline constexpr std::string_view DoubleDailyReward = "DoubleDailyReward";
// int: 1 when the pause settings' free-cash completion runs with a network connection.
inline constexpr std::string_view Earn1000 = "Earn1000";
// float: read by the result screen's test mode; nothing sets it.
inline constexpr std::string_view Triple = "Triple";
// int: read by the unlock dialogue when it starts; nothing sets it.
inline constexpr std::string_view RandomOpenDialogeFailed = "RandomOpenDialogeFailed";

// ---- Garage ----
// Prefix of the int ownership key "Vehicle" + car index (1 = owned); see ownership().
inline constexpr std::string_view VehiclePrefix = "Vehicle";
// int: 1 once Play was pressed in the garage; no reader.
inline constexpr std::string_view CarFromGarage = "CarFromGarage";
// int: 1 once every upgrade level of every car was set to 1.
inline constexpr std::string_view DefaultCustomizeValues = "DefaultCustomizeValues";
// Suffixes of the int upgrade keys car index + suffix (level 1 to 5); see upgradeLevel().
inline constexpr std::string_view CurrentTurboLevel = "CurrentTurboLevel";
inline constexpr std::string_view CurrentSuspensionLevel = "CurrentSuspensionLevel";
inline constexpr std::string_view CurrentBrakeLevel = "CurrentBrakeLevel";
inline constexpr std::string_view CurrentEngineLevel = "CurrentEngineLevel";
inline constexpr std::string_view CurrentNitroLevel = "CurrentNitroLevel";
// Read by the upgrade manager; nothing writes it.
inline constexpr std::string_view CurrentTransmissionLevel = "CurrentTransmissionLevel";

// ---- Settings ----
// int: 1 once the settings manager wrote its first-run defaults.
inline constexpr std::string_view FirstRun = "FirstRun";
// float: music VOLUME 0 to 1 (0.75 on first run); 0 switches the music source off.
inline constexpr std::string_view MusicVolume = "music";
// float: sound-effect VOLUME 0 to 1 (0.75 on first run); 0 silences every click.
inline constexpr std::string_view SoundVolume = "sound";
// float: tilt steering sensitivity given to the vehicle settings (3 on first run).
inline constexpr std::string_view Gyro = "gyro";
// int: control type: 0 touch buttons, 1 steering wheel, 2 joystick.
inline constexpr std::string_view Controls = "Controls";
// int: hand of the driving controls: 0 left-hand layout, 1 right-hand layout.
inline constexpr std::string_view ControlDirection = "ControlDirection";
// int: 1 once the pause settings wrote their first-run defaults.
inline constexpr std::string_view FirstRunSet = "FirstRunSet";
// float: pause settings' tilt steering sensitivity, 1 to 5.
inline constexpr std::string_view SteerSens = "SteerSens";
// int: pause settings' sound SWITCH: 0 on, 1 off (also silences the garage action clips).
inline constexpr std::string_view SoundSwitch = "Sound";
// int: pause settings' music SWITCH: 0 on, 1 off.
inline constexpr std::string_view MusicSwitch = "Music";

// ---- Player profile ----
// string: the player's display name.
inline constexpr std::string_view PlayerName = "PlayerName";
// int: avatar index.
inline constexpr std::string_view PlayerIconID = "playerIconID";
// int: country flag index; 0 counts as no flag chosen.
inline constexpr std::string_view SelectedFlagID = "SelectedFlagID";
// int: 1 once the profile dialogue was accepted.
inline constexpr std::string_view ProfileSubmit = "ProfileSubmit";
// int: 1 once the first-time profile panel was confirmed.
inline constexpr std::string_view First = "First";

// ---- Menus, tutorial and the self-creative builder ----
// int: 1 once the garage's introduction cutscene was shown.
inline constexpr std::string_view Cutscene = "Cutscene";
// int: garage-entry counter for the daily-reward panel (1, 2, 3, then back to 0).
inline constexpr std::string_view UserFirstTimeEnter = "UserFirstTimeEnter";
// int: 1 once the driving-controls tutorial was dismissed.
inline constexpr std::string_view VelmarTutorial = "Velmar-Tutorial";
// int: roadside prop chosen in the self-creative builder.
inline constexpr std::string_view Prop = "Prop";
// int: starting point chosen in the self-creative builder.
inline constexpr std::string_view StartingPoint = "StartingPoint";

// ---- Daily-reward panel ----
// float: balance before the claim.
inline constexpr std::string_view PreTotalEarning = "PreTotalEarning";
// float: the day's reward.
inline constexpr std::string_view DailyReward = "dailyReward";
// int: 1 when the fifth day's prize was claimed (no reader; car 5's ownership is Vehicle5).
inline constexpr std::string_view Car5 = "Car5";
// int: the panel's day counter.
inline constexpr std::string_view DayCounter = "DayCounter";
// Prefixes of the panel's per-instance keys: prefix + "_" + instance number.
inline constexpr std::string_view LastReward = "LastReward";
inline constexpr std::string_view LastRewardTime = "LastRewardTime";
inline constexpr std::string_view DebugTime = "DebugTime";

// ---- Built keys ----
// Numbers are written in plain decimal: no sign, no leading zeros, no decimals. The float
// overloads take a float holding a whole number (level 3.0 gives "3"); a fraction is
// truncated toward zero. A negative number is bad input: it is logged and 0 is used.

// Upgrade tracks of the int key car index + "Current...Level".
enum class UpgradeTrack { Turbo, Suspension, Brake, Engine, Nitro, Transmission };
// Cosmetic part kinds of the "Car" + i + "Selected"... and "Car" + i + ...UnlockedStatus keys.
enum class PartKind {
    Color,
    Wheel,
    Spoiler,
    NeonColor,
    FrontBumper,
    RearBumper,
    SidePanel,
    RoofScoop,
    Wings
};

// Plain decimal form of a key number ("3" for 3 or 3.0f).
std::string keyNumber(int n);
std::string keyNumber(float n);

// int ownership key: "Vehicle3".
std::string ownership(int car);
// Suffix of an upgrade track: "CurrentTurboLevel", ...
std::string_view upgradeSuffix(UpgradeTrack track);
// int upgrade key: "2CurrentTurboLevel".
std::string upgradeLevel(int car, UpgradeTrack track);
// Selection suffix of a part kind: "SelectedWheel", ...
std::string_view selectedSuffix(PartKind kind);
// Unlock suffix of a part kind: "WheelUnlockedStatus", ...
std::string_view unlockedSuffix(PartKind kind);
// int installed-variant key: "Car2SelectedWheel".
std::string carSelected(int car, PartKind kind);
// int variant-owned key: "Car2WheelUnlockedStatus3".
std::string carUnlocked(int car, PartKind kind, int variant);
// float videos watched toward a garage car: "GetThisCar4".
std::string getThisCar(int car);
// float early mode unlock: "ModeUnlock2".
std::string modeUnlock(int mode);
std::string modeUnlock(float mode);
// float skip marker: "Level" + level + "Mode" + mode + "Cleared", e.g. "Level3Mode1Cleared".
std::string levelModeCleared(int level, int mode);
std::string levelModeCleared(float level, float mode);
// float progress counter of a mode: "LevelMode0Cleared".
std::string levelModeCleared(int mode);
std::string levelModeCleared(float mode);
// Daily-reward per-instance key: prefix + "_" + instance, e.g. "LastReward_0".
std::string dailyRewardInstance(std::string_view prefix, int instance);

// ---- Stored types ----
// The one list of which type each key is stored with, so that a script cannot write a key
// with a type the game does not read it with (see docs/scripts.md, which lists it too).

enum class KeyType { Unknown, Int, Float, String };

struct KeyInfo {
    std::string_view name; // a fixed key, or a built key's pattern
    KeyType type;
};

// Every fixed key above with the type its comment names, in the order above. Prefixes and
// suffixes of built keys are not keys and are not listed.
std::span<const KeyInfo> fixedKeys();
// The built keys as patterns: each "<...>" stands for a number in plain decimal
// ("Vehicle<car>", "Car<car>WheelUnlockedStatus<variant>"). DebugTime_<n> is not listed:
// nothing reads or writes it, so it has no type.
std::span<const KeyInfo> builtKeyPatterns();
// The stored type of a key: a fixed key's, else a built key's, else Unknown.
KeyType typeOf(std::string_view key);
// "int", "float", "string" or "unknown".
std::string_view typeName(KeyType type);

} // namespace kb::keys
