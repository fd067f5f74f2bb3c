/*
 * Alternates two pictures by switching their Image components, so both objects stay active, with
 * firstOn_ remembering which one is lit and a delayed call bringing in the close button.
 */
#include "rules/animate_obj.h"

#include "ui/image.h"

namespace kb {

KB_REGISTER(AnimateObj, KB_OP(showCloseBtn), KB_OP(alternate), KB_FIELD(obj1), KB_FIELD(obj2),
            KB_FIELD(CloseBtn))

namespace {

void enableImage(GameObject* o, bool on) {
    if (!o) return;
    if (Image* image = o->getComponent<Image>())
        image->setEnabled(on);
    else
        Log::warning("AnimateObj: " + o->path() + " has no Image to alternate");
}

} // namespace

void AnimateObj::onEnable() {
    if (CloseBtn) invoke("showCloseBtn", kCloseBtnSeconds);
    // Resets the phase, so a cycle cut short by deactivation does not carry over into the next
    // showing.
    showFirst(true);
    invokeRepeating("alternate", kAlternateSeconds, kAlternateSeconds);
}

void AnimateObj::onDisable() {
    cancelInvoke("alternate");
}

void AnimateObj::showCloseBtn() {
    if (CloseBtn) CloseBtn->setActive(true);
}

void AnimateObj::alternate() {
    showFirst(!firstOn_);
}

void AnimateObj::showFirst(bool first) {
    firstOn_ = first;
    enableImage(obj1, first);
    enableImage(obj2, !first);
}

} // namespace kb
