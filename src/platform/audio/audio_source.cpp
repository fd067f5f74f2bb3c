// Audio sources keep their own playback clock, so isPlaying() answers the same with
// any backend (or none): headless runs and tests see real clip lengths.

#include "audio/audio_source.h"

#include "audio/audio_backend.h"
#include "core/engine.h"
#include "core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kb {

KB_REGISTER(AudioSource, KB_OP(play), KB_OP(stop), KB_OP(pause), KB_OP(unPause), KB_FIELD(volume),
            KB_FIELD(pitch), KB_FIELD(loop), KB_FIELD(mute), KB_FIELD(playOnAwake))

AudioBackend* AudioSource::backend() const {
    return engine().service<AudioBackend>();
}

double AudioSource::now() const {
    return engine().clock().unscaledTime;
}

// Returns true when the caller must give up. Both checks come before any state changes, so a
// refused call leaves current playback as it was.
bool AudioSource::refuse(const char* operation, const AudioClip& what) const {
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on '" + gameObject().path() + "': " + operation +
                     " refused, the source is not active and enabled");
        return true;
    }
    if (what.empty()) {
        Log::warning("AudioSource on '" + gameObject().path() + "': " + operation +
                     " with no clip");
        return true;
    }
    return false;
}

// Called before the state changes and on each update, so a new pitch applies only to the time
// since the last fold. The stamp moves even when nothing plays.
void AudioSource::fold() {
    const double t = now();
    if (state_ == State::Playing && pitch > 0) position_ += (t - stamp_) * double(pitch);
    stamp_ = t;
}

// The same sum as fold without storing it, which keeps the query const and exact between updates.
double AudioSource::time() const {
    if (state_ != State::Playing || pitch <= 0) return position_;
    return position_ + (now() - stamp_) * double(pitch);
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    return loop || time() + kTimeEpsilon < double(clip.lengthSeconds);
}

void AudioSource::play() {
    if (refuse("play()", clip)) return;
    state_ = State::Playing;
    position_ = 0;
    stamp_ = now();
    // Scale 1, because the backend reads the source's own volume itself.
    if (AudioBackend* b = backend()) b->play(*this, clip, 1.0f, false);
}

void AudioSource::stop() {
    // Worked out before the fields are cleared. A paused clip or a running one-shot also counts,
    // so the backend is told to end those too.
    const bool sounding = state_ != State::Stopped || oneShotsUntil_ > now();
    state_ = State::Stopped;
    position_ = 0;
    oneShotsUntil_ = 0;
    if (sounding)
        if (AudioBackend* b = backend()) b->stop(*this);
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    fold();
    state_ = State::Paused;
    if (AudioBackend* b = backend()) b->pause(*this);
}

void AudioSource::unPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // A fresh stamp leaves the paused stretch out of the position.
    stamp_ = now();
    if (AudioBackend* b = backend()) b->resume(*this);
}

void AudioSource::playOneShot(const AudioClip& oneShotClip, float volumeScale) {
    if (refuse("playOneShot()", oneShotClip)) return;
    // Without forward pitch a one-shot never runs out, so infinity makes a later stop() still
    // reach the backend.
    const double length = pitch > 0 ? double(oneShotClip.lengthSeconds) / double(pitch)
                                    : std::numeric_limits<double>::infinity();
    // The latest end wins: a short one-shot started over a long one must not shorten the wait.
    oneShotsUntil_ = std::max(oneShotsUntil_, now() + length);
    if (AudioBackend* b = backend()) b->play(*this, oneShotClip, volumeScale, true);
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::update() {
    if (state_ != State::Playing) return;
    fold();
    const double length = clip.lengthSeconds;
    if (loop) {
        // A 2 s loop at 2.3 s wraps to 0.3 s, keeping the overshoot.
        if (length > 0 && position_ >= length) position_ = std::fmod(position_, length);
    } else if (position_ + kTimeEpsilon >= length) {
        // The clip ran out: the backend ends it by itself.
        state_ = State::Stopped;
        // Rewound as stop() does, but oneShotsUntil_ stays, since one-shots may outlast the clip.
        position_ = 0;
    }
}

} // namespace kb
