// The widget tweens: each is a field tween of the running engine's tween system on the
// widget's own field, with the widget as the field's owner.

#include "ui/ui_tweens.h"

#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/text.h"

namespace kb::Tween {

// The system is looked up first, so without one the caller gets an empty handle and the duration
// is not checked. The target is passed on as given, with no limiting to a range here.
TweenHandle fill(Image& image, float to, float durationSeconds) {
    TweenSystem* s = systemFor("fill");
    return s ? s->floatProperty(image, image.fillAmount, to,
                                checkedDuration(durationSeconds, "fill"))
             : TweenHandle{};
}

TweenHandle alpha(Image& image, float to, float durationSeconds) {
    TweenSystem* s = systemFor("alpha");
    return s ? s->floatProperty(image, image.color.a, to, checkedDuration(durationSeconds, "alpha"))
             : TweenHandle{};
}

TweenHandle alpha(Text& text, float to, float durationSeconds) {
    TweenSystem* s = systemFor("alpha");
    return s ? s->floatProperty(text, text.color.a, to, checkedDuration(durationSeconds, "alpha"))
             : TweenHandle{};
}

// Fading to 0 does not touch blocksRaycasts, so an invisible group can still take taps until the
// caller turns that off.
TweenHandle alpha(CanvasGroup& group, float to, float durationSeconds) {
    TweenSystem* s = systemFor("alpha");
    return s ? s->floatProperty(group, group.alpha, to, checkedDuration(durationSeconds, "alpha"))
             : TweenHandle{};
}

// Alpha moves too: a half-transparent image given a target whose a is 1 ends opaque, so put the
// present alpha in the target to keep it.
TweenHandle color(Image& image, Color to, float durationSeconds) {
    TweenSystem* s = systemFor("color");
    return s ? s->colorProperty(image, image.color, to, checkedDuration(durationSeconds, "color"))
             : TweenHandle{};
}

TweenHandle color(Text& text, Color to, float durationSeconds) {
    TweenSystem* s = systemFor("color");
    return s ? s->colorProperty(text, text.color, to, checkedDuration(durationSeconds, "color"))
             : TweenHandle{};
}

} // namespace kb::Tween
