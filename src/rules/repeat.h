#pragma once
// Replays the value animations of a few scene objects on a beat (the coins beside the
// garage's shop button): from its start, every 2.2 s of game time, the first after 2.2 s,
// it restarts every StripAnimation on the first three entries of `coins`.

#include "core/core.h"

#include <vector>

namespace kb {

class Repeat : public Behaviour {
    KB_BEHAVIOUR(Repeat)
public:
    std::vector<GameObject*> coins; // at least 3; only the first three are replayed

    void start() override;
    void repeatAnim();

    static constexpr float kBeatSeconds = 2.2f;
    static constexpr std::size_t kReplayed = 3;
};

} // namespace kb
