/*
 * Routes both setters through one guarded step that stores, redraws and optionally notifies, while
 * awake and lateUpdate re-place the boxes without an event.
 */
#include "ui/value_control.h"

#include "core/log.h"

#include <cmath>
#include <string>

namespace kb {

void ValueControl::set(float newValue, bool notify) {
    if (!std::isfinite(newValue)) {
        Log::error(std::string(className()) + " '" + gameObject().path() + "': value " +
                   std::to_string(newValue) + " is not a number; the value stays " +
                   std::to_string(value));
        return;
    }
    // Limits apply before the comparison: with a maximum of 1 and value already 1, setting 5 gives
    // 1 and fires nothing.
    const float v = constrained(newValue);
    if (v == value) return;
    value = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(value);
}

void ValueControl::setValue(float newValue) {
    set(newValue, true);
}
void ValueControl::setValueWithoutNotify(float newValue) {
    set(newValue, false);
}

void ValueControl::awake() {
    updateVisuals();
}
void ValueControl::lateUpdate() {
    updateVisuals();
}

} // namespace kb
