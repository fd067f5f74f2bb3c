#pragma once
// The on-screen joystick: the finger's offset from the centre of the joystick's box,
// divided by its radius (half the smaller side of the box times handleRange), kept in
// the unit disc. Let go, it returns to (0, 0) at once. The optional handle (a child
// widget) is moved to show the knob.

#include "core/object.h"
#include "ui/pointer_handler.h"

namespace kb {

class RectTransform;

class Joystick : public Behaviour, public PointerHandler {
    KB_BEHAVIOUR(Joystick)
public:
    Vec2 input{0, 0};                // x right, y up; length at most 1
    float handleRange = 1;           // fraction of the box's half size the knob may travel
    RectTransform* handle = nullptr; // the knob, moved by input (optional)

    bool held() const { return pointer_ != kNoPointer; }
    // Centres the stick at once and forgets the finger (releaseAll).
    void reset();

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void follow(Vec2 screenPoint);
    void placeHandle();

    int pointer_ = kNoPointer;
};

} // namespace kb
