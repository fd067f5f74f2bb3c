#pragma once
// The handle a started tween returns: a builder for its settings, and its id.
//
//     const int id = Tween::scale(look, Vec3::one(), 0.5f)
//                        .setEase(Ease::InOutQuad)
//                        .setIgnoreTimeScale(true)
//                        .setOnComplete([this] { settled(); })
//                        .id();
//
// Use it in the statement that starts the tween and keep the id, not the handle: the
// handle points at the system that made it. An empty handle (no tween system in the
// running engine) has id 0 and ignores every setting. Settings on a tween that has
// already ended do nothing, except that setOnComplete on a tween of duration 0, which
// ended at the call, runs the function AT ONCE.

#include "tween/ease.h"

#include <functional>

namespace kb {

class TweenSystem;

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, int id, bool endedAtStart)
        : system_(system), id_(id), endedAtStart_(endedAtStart) {}

    // The tween's id (> 0), for Tween::cancel and Tween::isTweening; 0 when empty.
    int id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    TweenHandle setEase(Ease ease, const EaseParams& params = {}) const;
    // Seconds before the tween begins, on the tween's own clock; the start value of a
    // from-current tween is read when the delay ends.
    TweenHandle setDelay(float delaySeconds) const;
    // true: runs on the unscaled clock, so it keeps going while the game is paused or
    // slowed. Keeps the progress made so far when switched mid-way.
    TweenHandle setIgnoreTimeScale(bool ignore = true) const;
    // Runs once after the end value is written; never after a cancel or when the
    // target was destroyed.
    TweenHandle setOnComplete(std::function<void()> onComplete) const;
    // Plays start to end `count` times (-1: forever), jumping back to the start value.
    TweenHandle setLoops(int count) const;
    // Goes there and back `count` times (-1: forever) and ends on the start value.
    TweenHandle setPingPong(int count) const;

private:
    TweenSystem* system_ = nullptr;
    int id_ = 0;
    bool endedAtStart_ = false;
};

} // namespace kb
