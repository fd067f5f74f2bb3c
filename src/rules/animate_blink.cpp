#include "rules/animate_blink.h"

namespace kb {

KB_REGISTER(AnimateBlink, KB_OP(blinkOn), KB_OP(blinkOff), KB_FIELD(onObject),
            KB_FIELD(closeObject))

namespace {

void setShown(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

} // namespace

void AnimateBlink::onEnable() {
    blinkOn();
}

void AnimateBlink::onDisable() {
    // Scheduled operations outlive a deactivation: without this the ring would go on
    // blinking while hidden and come back mid-cycle.
    cancelInvoke("blinkOn");
    cancelInvoke("blinkOff");
}

void AnimateBlink::blinkOn() {
    setShown(onObject, true);
    setShown(closeObject, false);
    invoke("blinkOff", kSwapSeconds);
}

void AnimateBlink::blinkOff() {
    setShown(onObject, false);
    setShown(closeObject, true);
    invoke("blinkOn", kSwapSeconds);
}

} // namespace kb
