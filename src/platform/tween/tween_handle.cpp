/*
 * Passes each setting, with the stored id, to the system that made the tween and returns a copy of
 * the handle for chaining; the system ignores ids that have ended.
 */
#include "tween/tween_handle.h"

#include "tween/tween_system.h"

namespace kb {

TweenHandle TweenHandle::setEase(Ease ease, const EaseParams& params) const {
    if (system_) system_->setEase(id_, ease, params);
    return *this;
}

TweenHandle TweenHandle::setDelay(float delaySeconds) const {
    if (system_) system_->setDelay(id_, delaySeconds);
    return *this;
}

TweenHandle TweenHandle::setIgnoreTimeScale(bool ignore) const {
    if (system_) system_->setIgnoreTimeScale(id_, ignore);
    return *this;
}

TweenHandle TweenHandle::setOnComplete(std::function<void()> onComplete) const {
    // A duration-0 tween never entered the system's lists, so forwarding its id would find nothing
    // and the function would be dropped.
    if (endedAtStart_) {
        if (onComplete) onComplete();
    } else if (system_) {
        system_->setOnComplete(id_, std::move(onComplete));
    }
    return *this;
}

TweenHandle TweenHandle::setLoops(int count) const {
    if (system_) system_->setLoops(id_, count, false);
    return *this;
}

TweenHandle TweenHandle::setPingPong(int count) const {
    if (system_) system_->setLoops(id_, count, true);
    return *this;
}

} // namespace kb
