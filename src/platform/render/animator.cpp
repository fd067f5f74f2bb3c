/*
 * Keeps a state name, a clock and the length that applies to that state, and tells whether the
 * clock has reached the length. play() resets the clock and copies the length out of lengths_,
 * update() adds the frame's delta, and stateFinished() compares the two without a search.
 * setStateLength() therefore has to refresh the copy as well when it changes the state being
 * played.
 */
#include "render/animator.h"

#include "core/clock.h"
#include "core/log.h"

namespace kb {

KB_REGISTER(Animator, KB_OP_AS(play, void (Animator::*)(std::string_view)))

void Animator::play(std::string_view state) {
    if (state.empty()) {
        Log::warning("Animator on '" + gameObject().path() + "': play with an empty state name");
        return;
    }
    if (state_ != state) state_.assign(state);
    stateTime_ = 0;
    currentLength_ = lengthOf(state);
    ++playCount_;
}

void Animator::setBool(std::string_view name, bool value) {
    for (Flag& f : flags_) {
        if (f.name == name) {
            f.value = value;
            return;
        }
    }
    flags_.push_back({std::string(name), value});
}

bool Animator::getBool(std::string_view name) const {
    for (const Flag& f : flags_)
        if (f.name == name) return f.value;
    return false;
}

void Animator::setStateLength(std::string_view state, float seconds) {
    if (seconds < 0) {
        Log::warning("Animator: negative length for state '" + std::string(state) + "' ignored");
        return;
    }
    bool found = false;
    for (Length& l : lengths_) {
        if (l.state == state) {
            l.seconds = seconds;
            found = true;
        }
    }
    if (!found) lengths_.push_back({std::string(state), seconds});
    if (state_ == state) currentLength_ = seconds;
}

bool Animator::stateFinished() const {
    // The epsilon lets a clock that float summing leaves just short of the length count as
    // finished. A length of 0 finishes at once, and -1 never does.
    return !state_.empty() && currentLength_ >= 0 && stateTime_ + kTimeEpsilon >= currentLength_;
}

void Animator::update() {
    if (!state_.empty()) stateTime_ += Time::deltaTime();
}

float Animator::lengthOf(std::string_view state) const {
    for (const Length& l : lengths_)
        if (l.state == state) return l.seconds;
    return -1;
}

} // namespace kb
