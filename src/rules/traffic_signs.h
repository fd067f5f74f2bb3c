#pragma once
// The rule a checker judges, as it reports to the rule monitor. Values 0 to 15 also index
// the monitor's sign pictures; Revers (reverse parking) has no picture of its own.

#include <cstdint>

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

} // namespace kb
