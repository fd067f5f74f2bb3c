#pragma once
// The player car's contact handling: checkpoints and finish volumes advance the level;
// knocks against traffic, barriers and untagged obstacles cost car health; health 0
// or any contact with a civilian car or a bicycle fails the level.

#include "core/core.h"

namespace kb {

class TriggeringManager : public Behaviour {
    KB_BEHAVIOUR(TriggeringManager)
public:
    float carHealth = 4; // 0 means destroyed
    // Damage lock: one continuous contact costs one point.
    bool isCarCollisionHappened = false;
    GameObject* camLerpPostion = nullptr;
    GameObject* reverseParkingCollider = nullptr;
    int count = 0; // "Finish" volumes entered

    static inline Handle<TriggeringManager> instance;

    void awake() override;
    // Every activation: full health, lock released; hides the arrow in modes 2 and 3.
    void onEnable() override;
    // "checkpoint" advances both routes; the second "Finish" volume starts the finish.
    void onTriggerEnter(Collider& other) override;
    // "Untagged", "TrafficCar", "Barrier": one point of damage per contact (locked);
    // health 0, "Car" or "Bcycle": fail in slow motion. Fails AGAIN on every later
    // collision while a fail condition holds.
    void onCollisionEnter(const Collision& collision) override;
    // The end of an "Untagged" or "TrafficCar" contact re-arms the damage lock.
    void onCollisionExit(const Collision& collision) override;

private:
    void fail();
};

} // namespace kb
