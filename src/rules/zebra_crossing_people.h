#pragma once
// A pedestrian crossing held by a stop or yield sign: once the car has stopped or
// yielded there, the pedestrians (the children of `people`) start walking across and
// `trafficHalt` stays up until every one of them has reached the far side (PeopleHalt).

#include "core/object.h"

#include <cstdint>

namespace kb {

class ZebraCrossingPeople : public Behaviour {
    KB_BEHAVIOUR(ZebraCrossingPeople)
public:
    GameObject* people = nullptr;      // its children are the pedestrians
    GameObject* peopleHalt = nullptr;  // the far-side volume; the code does not use it
    GameObject* trafficHalt = nullptr; // active while traffic waits for the pedestrians
    std::int32_t peopleCount = 0;      // the children of `people`, counted at creation

    void awake() override;
    // Raises the traffic halt and sets every pedestrian walking: its animator and its
    // constant-motion component are enabled.
    void startMoving();
};

} // namespace kb
