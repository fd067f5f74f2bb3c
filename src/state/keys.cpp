#include "state/keys.h"

#include "core/log.h"

#include <cmath>

namespace kb::keys {

std::string keyNumber(int n) {
    if (n < 0) {
        Log::warning("keys: negative number " + std::to_string(n) + " in a built key; 0 used");
        n = 0;
    }
    return std::to_string(n);
}

std::string keyNumber(float n) {
    if (!std::isfinite(n)) {
        Log::warning("keys: non-finite number in a built key; 0 used");
        return "0";
    }
    // Keys hold whole numbers; an index reader truncates toward zero, so the key does too.
    const float whole = std::trunc(n);
    if (whole > 2147483520.0f) {
        Log::warning("keys: number too large for a built key; 0 used");
        return "0";
    }
    return keyNumber(static_cast<int>(whole));
}

std::string ownership(int car) {
    return std::string(VehiclePrefix) + keyNumber(car);
}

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

std::string carUnlocked(int car, PartKind kind, int variant) {
    return "Car" + keyNumber(car) + std::string(unlockedSuffix(kind)) + keyNumber(variant);
}

std::string getThisCar(int car) {
    return std::string(GetThisCar) + keyNumber(car);
}

std::string modeUnlock(int mode) {
    return "ModeUnlock" + keyNumber(mode);
}
std::string modeUnlock(float mode) {
    return "ModeUnlock" + keyNumber(mode);
}

std::string levelModeCleared(int level, int mode) {
    return "Level" + keyNumber(level) + "Mode" + keyNumber(mode) + "Cleared";
}
std::string levelModeCleared(float level, float mode) {
    return "Level" + keyNumber(level) + "Mode" + keyNumber(mode) + "Cleared";
}

std::string levelModeCleared(int mode) {
    return "LevelMode" + keyNumber(mode) + "Cleared";
}
std::string levelModeCleared(float mode) {
    return "LevelMode" + keyNumber(mode) + "Cleared";
}

std::string dailyRewardInstance(std::string_view prefix, int instance) {
    return std::string(prefix) + "_" + keyNumber(instance);
}

} // namespace kb::keys
