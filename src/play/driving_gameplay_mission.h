#pragma once
// A driving level's route: a row of checkpoints (the children of a parent object, in
// child order) driven through in order, then a parking zone. Only the current
// checkpoint is armed (green marker, trigger on); the next one shows a yellow preview
// with its trigger off; the rest are hidden. An optional second route runs alongside.

#include "core/core.h"

namespace kb {

class DrivingGameplayMission : public Behaviour {
    KB_BEHAVIOUR(DrivingGameplayMission)
public:
    static inline Handle<DrivingGameplayMission> instance;

    GameObject* checkpointsParent = nullptr;  // the first route's checkpoints
    GameObject* checkpointsParent2 = nullptr; // optional second route
    GameObject* parkingZone = nullptr;        // the first route's final parking zone
    GameObject* parkingZone2 = nullptr;       // the second route's final parking zone
    int currentCheckpoint = 0;
    int currentCheckpoint2 = 0;

    void awake() override;
    // Becoming active sets both routes up.
    void onEnable() override;

    // Sets up the second route.
    void check2();
    // One checkpoint passed: each route moves on while its parent object is active.
    void incrementCheckpoint();
    void incrementCheckpoint2();

private:
    static void setUp(GameObject* parent, GameObject* zone, const char* routeName);
    static void advance(GameObject* parent, GameObject* zone, int& current);
};

} // namespace kb
