#pragma once
// Tweens of the interface widgets' own fields: an image's fill and colour, a text's
// colour, a canvas group's alpha. They are field tweens of the tween module (tween.h),
// owned by the widget, so they stop when the widget is destroyed, and they follow every
// rule listed in tween.h. A bad duration or a missing tween system is reported under
// the call that was made ("Tween.fill: ...").
//
//     fadeId = Tween::alpha(group, 0, 0.5f).setOnComplete([this] { hidePanel(); }).id();

#include "core/math.h"
#include "tween/tween.h"

namespace kb {

class CanvasGroup;
class Image;
class Text;

namespace Tween {

TweenHandle fill(Image& image, float to, float durationSeconds);  // fillAmount
TweenHandle alpha(Image& image, float to, float durationSeconds); // color.a
TweenHandle alpha(Text& text, float to, float durationSeconds);   // color.a
TweenHandle alpha(CanvasGroup& group, float to, float durationSeconds);
TweenHandle color(Image& image, Color to, float durationSeconds); // all four channels
TweenHandle color(Text& text, Color to, float durationSeconds);

} // namespace Tween
} // namespace kb
