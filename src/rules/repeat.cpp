/*
 * Starts a repeating timer on the scene object and, on each beat, looks through the listed
 * objects' behaviours for strip animations to play again.
 */
#include "rules/repeat.h"

#include "rules/strip_animation.h"

#include <string>

namespace kb {

KB_REGISTER(Repeat, KB_OP(repeatAnim))

void Repeat::start() {
    if (coins.size() < kReplayed)
        Log::warning("Repeat: " + gameObject().path() + " has " + std::to_string(coins.size()) +
                     " coins, expected at least " + std::to_string(kReplayed) +
                     "; replaying those it has");
    // The string has to match the operation registered through KB_OP above.
    invokeRepeating("repeatAnim", kBeatSeconds, kBeatSeconds);
}

void Repeat::repeatAnim() {
    for (std::size_t i = 0; i < coins.size() && i < kReplayed; ++i) {
        // An empty entry still uses up one of the three places.
        if (!coins[i]) continue;
        for (const auto& b : coins[i]->behaviours())
            if (auto* animation = dynamic_cast<StripAnimation*>(b.get())) animation->play();
    }
}

} // namespace kb
