#pragma once
// Raw pointer input for widgets that are not plain buttons: the gas and brake pedals
// need held flags, the steering wheel needs drags, a slider follows the finger. A
// behaviour that also derives from PointerHandler receives these from the UiSystem:
//
//   class GasPedal : public Behaviour, public PointerHandler { ... };
//
// onPointerDown goes to the handlers on the topmost hit object or its nearest parent that
// has a handler or a Button; onDrag and onPointerUp go to that same object for as long as
// the pointer stays down, wherever the pointer is. A handler that is disabled or whose
// object is inactive gets nothing, so a handler keeping "held" state should clear it in
// onDisable.

#include "core/math.h"

namespace kb {

// The pointer id of UiSystem::tap and tapObject, apart from every real finger.
inline constexpr int kAutomationPointer = -1;

struct PointerEvent {
    int pointerId = 0;  // the finger (or mouse button); automation taps use kAutomationPointer
    Vec2 position;      // screen pixels, y up
    Vec2 delta;         // movement since the previous event of this pointer
    Vec2 pressPosition; // where this pointer went down
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) { (void)event; }
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }
    virtual void onDrag(const PointerEvent& event) { (void)event; }
};

} // namespace kb
