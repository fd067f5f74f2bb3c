#pragma once
// The finish-scene camera: glides, one physics step at a time, towards one of a set of
// fixed viewpoints (the children of `parent`). Lesson cutscenes move it between
// viewpoints by setting `num`/`t` or with OnNext/OnPrevious.

#include "core/core.h"

namespace kb {

class CamLerp : public Behaviour {
    KB_BEHAVIOUR(CamLerp)
public:
    static inline Handle<CamLerp> instance;

    Transform* parent = nullptr;     // its children are the viewpoints
    float t = 0;                     // interpolation parameter of the current glide
    float time2reach = 10;           // seconds for t to run from 0 to 1
    GameObject* particles = nullptr; // shown during the finish scene
    int num = 0;                     // index of the target viewpoint

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // Next viewpoint, at most the last one; restarts the glide.
    void OnNext();
    // Previous viewpoint, not below the first; restarts the glide.
    void OnPrevious();
    // Moves on to the next viewpoint, wrapping to the first after the last; returns it
    // (null when there are no viewpoints).
    Transform* GetNextPosition();

private:
    int lastIndex() const; // -1 without viewpoints
    bool warnedTime_ = false;
};

} // namespace kb
