/*
 * Copies each play's values into a record at the moment of the call, so later changes to the
 * source or listener leave it as it was; stops, pauses and resumes are counted even when no record
 * is kept.
 */
#include "audio/null_audio_backend.h"

#include "audio/audio_listener.h"
#include "audio/audio_source.h"

#include <algorithm>

namespace kb {

void NullAudioBackend::play(const AudioSource& source, const AudioClip& clip, float volumeScale,
                            bool oneShot) {
    if (!keepRecord_) return;
    Played p;
    p.source = source.gameObject().path();
    p.clip = clip.name;
    p.volume = source.volume * volumeScale;
    // Source volume 0.5, scale 0.5 and listener 0.5 give volume 0.25 and audibleVolume 0.125;
    // muting zeroes only the second.
    p.audibleVolume = source.mute ? 0.0f : p.volume * AudioListener::volume();
    p.oneShot = oneShot;
    // A one-shot is recorded as not looping even when its source loops.
    p.loop = !oneShot && source.loop;
    played_.push_back(std::move(p));
}

void NullAudioBackend::stop(const AudioSource& source) {
    (void)source;
    ++stops_;
}

void NullAudioBackend::pause(const AudioSource& source) {
    (void)source;
    ++pauses_;
}

void NullAudioBackend::resume(const AudioSource& source) {
    (void)source;
    ++resumes_;
}

int NullAudioBackend::timesPlayed(std::string_view clip) const {
    return int(std::count_if(played_.begin(), played_.end(),
                             [&](const Played& p) { return p.clip == clip; }));
}

void NullAudioBackend::clear() {
    played_.clear();
    stops_ = pauses_ = resumes_ = 0;
}

} // namespace kb
