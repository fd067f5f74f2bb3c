#pragma once
// The on-screen steering wheel: the finger turns it about the centre of its box, up to
// maximumSteeringAngle either way; input is that turn as a fraction, -1 full left to
// +1 full right. Released, it spins back to the middle at returnSpeed. The wheel's
// graphic turns with the input (its transform's roll, input x maximumSteeringAngle
// clockwise), however the input was set: by the finger, the autopilot or a script.

#include "core/object.h"
#include "ui/pointer_handler.h"

namespace kb {

class SteeringWheel : public Behaviour, public PointerHandler {
    KB_BEHAVIOUR(SteeringWheel)
public:
    float input = 0;                  // -1 .. 1, positive steers right
    float maximumSteeringAngle = 270; // degrees of wheel turn for full lock
    float returnSpeed = 720;          // degrees per second (unscaled) when let go

    bool held() const { return pointer_ != kNoPointer; }
    // Centres the wheel at once and forgets the finger (releaseAll).
    void reset();

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void update() override;
    void onDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    float angleAt(Vec2 screenPoint) const; // degrees, counter-clockwise, about the centre
    void applyAngle(float wheelDegrees);
    void showInput(); // the graphic's roll from input, written only on a change

    int pointer_ = kNoPointer;
    float wheelAngle_ = 0; // degrees, positive clockwise (right)
    float lastPointerAngle_ = 0;
    float shownInput_ = 0; // the input the graphic's roll shows
};

} // namespace kb
