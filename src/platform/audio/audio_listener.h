#pragma once
// The listener's master volume, 0 to 1, over every source. Process-wide state, as the
// game treats it: a scene that sets it leaves it set for the next one (the game's
// exits put it back to 1). Atomic, because the mixer thread reads it.

namespace kb {

class AudioListener {
public:
    AudioListener() = delete;

    static float volume();
    // Clamped to [0, 1]; not-a-number is refused with a warning.
    static void setVolume(float volume);
};

} // namespace kb
