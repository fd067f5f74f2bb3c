/*
 * Gathers lines such as "A.awake" from several objects in one list, so a test can compare their
 * order as a single string. Recorders keep only a pointer to the journal, which must outlive them.
 * Update counters always run, but the per-frame lines are opt-in, since they would swamp the
 * one-time callbacks. The frames helper drives the engine in equal steps.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared journal, for tests
// that pin the order of the lifecycle.

#include "core/core.h"

#include <string>
#include <vector>

namespace kb::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    std::string joined() const {
        std::string s;
        // A space goes in only once there is text, so an empty journal gives an empty string.
        for (auto& l : lines)
            s += (s.empty() ? "" : " ") + l;
        return s;
    }
    void clear() { lines.clear(); }
};

class Recorder : public Behaviour {
    KB_BEHAVIOUR(Recorder)
public:
    Recorder(Journal& j, std::string tag, bool logFrames = false)
        : journal(&j), label(std::move(tag)), frames(logFrames) {}
    Journal* journal;
    std::string label;
    bool frames;
    int updates = 0;
    int fixedUpdates = 0;
    int pings = 0;

    void awake() override { journal->add(label + ".awake"); }
    void onEnable() override { journal->add(label + ".onEnable"); }
    void start() override { journal->add(label + ".start"); }
    void update() override {
        ++updates;
        if (frames) journal->add(label + ".update");
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (frames) journal->add(label + ".fixedUpdate");
    }
    void onDisable() override { journal->add(label + ".onDisable"); }
    void onDestroy() override { journal->add(label + ".onDestroy"); }

    void ping() {
        ++pings;
        // The frame number lets a test pin when a scheduled call fired, as in "R.ping@60".
        journal->add(label + ".ping@" + std::to_string(engine().clock().frameCount));
    }
    void pong() { journal->add(label + ".pong"); }
};

// Runs frames of 1/60 s.
inline void frames(Engine& e, int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i)
        e.runFrame(dt);
}

} // namespace kb::test
