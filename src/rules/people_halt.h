#pragma once
// The far side of a pedestrian crossing: every "Car"-tagged object that enters is
// counted and put away; when all of the crossing's pedestrians have arrived the traffic
// halt lifts. The pedestrians carry the tag "Car" for this, so the volume must lie where
// the player's car cannot reach it.

#include "core/object.h"

#include <cstdint>

namespace kb {

class ZebraCrossingPeople;

class PeopleHalt : public Behaviour {
    KB_BEHAVIOUR(PeopleHalt)
public:
    ZebraCrossingPeople* zebraCrossing = nullptr;
    std::int32_t count = 0; // arrivals so far; never reset

    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
