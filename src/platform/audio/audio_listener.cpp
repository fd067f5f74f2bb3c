/*
 * Keeps the master volume in one atomic; relaxed order is enough because no other data is
 * published through it.
 */
#include "audio/audio_listener.h"

#include "core/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kb {
namespace {
std::atomic<float> gListenerVolume{1.0f};
}

float AudioListener::volume() {
    return gListenerVolume.load(std::memory_order_relaxed);
}

void AudioListener::setVolume(float volume) {
    // Tested before the clamp, because std::clamp would let NaN through.
    if (std::isnan(volume)) {
        Log::warning("AudioListener: volume NaN refused; it stays " +
                     std::to_string(AudioListener::volume()));
        return;
    }
    gListenerVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

} // namespace kb
