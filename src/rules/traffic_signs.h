#pragma once
// The rule a checker judges, as it reports to the rule monitor, and the one table of sign
// kinds: each kind's name and the picture the monitor (and a town post) shows for it.
// Values 0 to 15 have a picture; Revers (reverse parking) has none of its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

enum class TrafficSigns : std::int32_t {
    DoubleLine = 0,
    Stop = 1,
    Yield = 2,
    LeftTurn = 3,
    RightTurn = 4,
    NoParking = 5,
    DonotPass = 6,
    DonotEnter = 7,
    SpeedLimit40 = 8,
    SpeedLimit80 = 9,
    SchoolSpeedLimit = 10,
    curveSpeedLimit = 11,
    DonotBlockBox = 12,
    Uturn = 13,
    BikePathOnly = 14,
    TrafficSignal = 15,
    Revers = 16,
};

struct SignKind {
    TrafficSigns sign;
    const char* name;
    const char* picture; // a sprite of rules/sign_pictures.h; null: none
};

// In the order of the values, so a value indexes its own row.
inline constexpr std::array<SignKind, 17> kSignKinds{{
    {TrafficSigns::DoubleLine, "DoubleLine", "sign_double_line"},
    {TrafficSigns::Stop, "Stop", "sign_stop"},
    {TrafficSigns::Yield, "Yield", "sign_yield"},
    {TrafficSigns::LeftTurn, "LeftTurn", "sign_left_turn"},
    {TrafficSigns::RightTurn, "RightTurn", "sign_right_turn"},
    {TrafficSigns::NoParking, "NoParking", "sign_no_parking"},
    {TrafficSigns::DonotPass, "DonotPass", "sign_do_not_pass"},
    {TrafficSigns::DonotEnter, "DonotEnter", "sign_do_not_enter"},
    {TrafficSigns::SpeedLimit40, "SpeedLimit40", "sign_speed_40"},
    {TrafficSigns::SpeedLimit80, "SpeedLimit80", "sign_speed_80"},
    {TrafficSigns::SchoolSpeedLimit, "SchoolSpeedLimit", "sign_school_speed"},
    {TrafficSigns::curveSpeedLimit, "curveSpeedLimit", "sign_curve_speed"},
    {TrafficSigns::DonotBlockBox, "DonotBlockBox", "sign_do_not_block"},
    {TrafficSigns::Uturn, "Uturn", "sign_u_turn"},
    {TrafficSigns::BikePathOnly, "BikePathOnly", "sign_bike_path"},
    {TrafficSigns::TrafficSignal, "TrafficSignal", "sign_traffic_signal"},
    {TrafficSigns::Revers, "Revers", nullptr},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kSignKinds.size(); ++i)
            if (static_cast<std::size_t>(kSignKinds[i].sign) != i) return false;
        return true;
    }(),
    "kSignKinds runs in the order of the values");

// The generic warning picture: the monitor's fallback and a lesson's without a sign.
inline constexpr const char* kWarningSignPicture = "sign_warning";

// The kind's row; null for a value outside the enum.
constexpr const SignKind* signKindOf(TrafficSigns sign) {
    const auto i = static_cast<std::int32_t>(sign);
    return i >= 0 && i < std::int32_t(kSignKinds.size()) ? &kSignKinds[std::size_t(i)] : nullptr;
}

// The kind's picture; null for Revers and for a value outside the enum.
constexpr const char* signPictureOf(TrafficSigns sign) {
    const SignKind* kind = signKindOf(sign);
    return kind ? kind->picture : nullptr;
}

// The kind's name ("Stop", "curveSpeedLimit"); "?" outside the enum.
constexpr const char* signNameOf(TrafficSigns sign) {
    const SignKind* kind = signKindOf(sign);
    return kind ? kind->name : "?";
}

// The rule monitor's pictures by value, for PelmoraNotification::signsSprites: one entry
// for every kind that has a picture (0 to 15).
inline std::vector<std::string> monitorSignPictures() {
    std::vector<std::string> pictures;
    for (const SignKind& kind : kSignKinds)
        if (kind.picture) pictures.emplace_back(kind.picture);
    return pictures;
}

} // namespace kb
