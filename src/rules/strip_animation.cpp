/*
 * Runs a scale or alpha tween on its own object, with an optional second tween that switches the
 * object off. The ids of both are kept so that the next play() can cancel them before it writes
 * the start value. playById() finds an animation on a target object and hands over to play().
 */
#include "rules/strip_animation.h"

#include "tween/tween.h"
#include "ui/image.h"
#include "ui/ui_tweens.h"

namespace kb {

KB_REGISTER(StripAnimation, KB_OP(play), KB_FIELD(id))

void StripAnimation::cancelRunning() {
    if (!Tween::system()) return;
    if (tweenId_) Tween::cancel(tweenId_);
    if (hideId_) Tween::cancel(hideId_);
    tweenId_ = hideId_ = 0;
}

void StripAnimation::play() {
    cancelRunning();
    GameObject& self = gameObject();
    if (kind == Kind::Scale) {
        self.transform.setLocalScale({from, from, from});
        tweenId_ = Tween::scale(self, {to, to, to}, durationSeconds)
                       .setIgnoreTimeScale(ignoreTimeScale)
                       .id();
    } else {
        Image* image = self.getComponent<Image>();
        if (!image) {
            Log::warning("StripAnimation: " + self.path() + " has no Image to fade");
            // Leaving here also skips the hide timer below, so without an Image the object stays
            // active.
            return;
        }
        image->color.a = from;
        tweenId_ =
            Tween::alpha(*image, to, durationSeconds).setIgnoreTimeScale(ignoreTimeScale).id();
    }
    if (hideAfterSeconds > 0) {
        // An empty tween serves as a timer. It starts together with the animation, so with 2 s
        // here and a 0.25 s animation the end value shows for about 1.75 s.
        hideId_ = Tween::value(*this, 0.0f, 1.0f, hideAfterSeconds, [](float) {})
                      .setIgnoreTimeScale(ignoreTimeScale)
                      .setOnComplete([this] { gameObject().setActive(false); })
                      .id();
    }
}

bool StripAnimation::playById(GameObject& target, std::string_view wanted) {
    // An object may carry several of these; the first with a matching id plays and the search
    // ends.
    for (const auto& b : target.behaviours())
        if (auto* a = dynamic_cast<StripAnimation*>(b.get()); a && a->id == wanted) {
            a->play();
            return true;
        }
    Log::warning("StripAnimation: " + target.path() + " has no animation with id \"" +
                 std::string(wanted) + "\"");
    return false;
}

} // namespace kb
