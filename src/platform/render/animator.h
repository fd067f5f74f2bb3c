#pragma once
// A minimal state animator: the current state by name, named bool flags, and optional
// state lengths so that game code can ask whether the state's clip has run out. The
// clips themselves (what the states move) are scene data drawn by the backend; game
// code only switches states and flags.

#include "core/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Animator : public Behaviour {
    KB_BEHAVIOUR(Animator)
public:
    // Switches to a state and restarts it (playing the current state again restarts it).
    // An empty name is refused with a warning.
    void play(std::string_view state);
    // Flags read by the state graph; an unknown flag reads false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // The state playing; empty before the first play().
    const std::string& currentState() const { return state_; }
    // Seconds of game time the current state has run.
    float stateTime() const { return stateTime_; }
    // How many times play() started a state, for tools and tests.
    int playCount() const { return playCount_; }

    // A state's clip length in seconds; a state without one never finishes. A negative
    // length is refused with a warning.
    void setStateLength(std::string_view state, float seconds);
    // Whether the current state has a length and has run at least that long.
    bool stateFinished() const;

    void update() override;

private:
    struct Flag {
        std::string name;
        bool value = false;
    };
    struct Length {
        std::string state;
        float seconds = 0;
    };

    std::string state_;
    float stateTime_ = 0;
    float currentLength_ = -1; // < 0: the current state has no length
    int playCount_ = 0;
    std::vector<Flag> flags_;
    std::vector<Length> lengths_;

    float lengthOf(std::string_view state) const;
};

} // namespace kb
