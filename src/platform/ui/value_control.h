#pragma once
// The base of the widgets that hold one number the player drags (Slider, Scrollbar): the
// value, its change event, and the one way it is set. setValue refuses a value that is
// not a number (logged), passes it through the widget's limits, and, only when the
// result differs from the value held, stores it, moves the widget's boxes and fires
// onValueChanged. What the limits are and how a drag moves the value is each widget's own.
//
// value is a plain field so the scene builder can set a starting value; a direct write
// shows after the frame's late update.

#include "ui/event.h"
#include "ui/selectable.h"

namespace kb {

class ValueControl : public Selectable {
public:
    float value = 0;
    Event<float> onValueChanged; // the new value

    void setValue(float newValue);
    void setValueWithoutNotify(float newValue);

    void awake() override;
    void lateUpdate() override; // keeps the boxes on `value` after direct writes

protected:
    // The value as the widget's limits allow it.
    virtual float constrained(float v) const = 0;
    // Sizes and places the boxes the scene builder wired to the widget.
    virtual void updateVisuals() = 0;

private:
    void set(float newValue, bool notify);
};

} // namespace kb
