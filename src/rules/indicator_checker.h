#pragma once
// A volume on the approach to a turn. While the player's car is inside, switching on the
// indicator for the required side is a followed rule (once); leaving without having done
// so is a forgotten indicator (not reported in licence mode). Every exit of the car also
// switches the indicators off and shows both indicator buttons unlit, so the next turn
// starts from a clean state.

#include "core/core.h"

#include <cstdint>

namespace kb {

class Collider;

// The side a checker requires.
enum class IndicatorType : std::int32_t { RightTurn = 0, LeftTurn = 1 };

class IndicatorChecker : public Behaviour {
    KB_BEHAVIOUR(IndicatorChecker)
public:
    IndicatorType currentIndicatorType = IndicatorType::RightTurn; // set per placed checker
    bool isTrigger = false; // the car has been judged; never cleared

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool noCarLogged_ = false; // the stay check runs every step: say it once
};

} // namespace kb
