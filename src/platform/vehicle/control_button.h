#pragma once
// A hold-to-drive button of the on-screen controls (gas, brake, left, right): pressed
// while a finger is on it. It needs a RectTransform and an Image (the hit area) on its
// object. Unlike a Button it never clicks; it reports press and release.

#include "core/object.h"
#include "ui/event.h"
#include "ui/pointer_handler.h"

namespace kb {

class ControlButton : public Behaviour, public PointerHandler {
    KB_BEHAVIOUR(ControlButton)
public:
    bool pressed = false; // a finger holds it (or a script or the keyboard does); with two
                          // fingers on it, until the last one lifts

    Event<> onPressed;  // when pressed turns true
    Event<> onReleased; // when pressed turns false, also through release() and onDisable

    // Sets the held state as a finger would, firing the matching event on a change.
    // release() lets go for every finger at once.
    void press();
    void release();

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    // A hidden button cannot be held: a finger's release would never reach it.
    void onDisable() override;

private:
    int fingers_ = 0; // pointers down on it now
};

} // namespace kb
