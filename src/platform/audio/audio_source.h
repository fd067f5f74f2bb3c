#pragma once
// A sound-emitting behaviour: plays its clip, or one-shots over it. Playback runs in
// UNSCALED time (a paused game still finishes a click), at `pitch` times the clip's
// rate: a clip of 1 s at pitch 2 plays for 0.5 s. A pitch of 0 or below holds the
// playback where it is.
//
// Lifecycle: with playOnAwake and a clip, the source plays each time it becomes
// enabled and active (scene load, activation of its object); it stops when disabled or
// deactivated. play() on a source that is not active and enabled is refused with a
// warning, as is play() without a clip.

#include "audio/audio_clip.h"
#include "core/object.h"

namespace kb {

class AudioBackend;

class AudioSource : public Behaviour {
    KB_BEHAVIOUR(AudioSource)
public:
    AudioClip clip;
    float volume = 1;        // 0 to 1, times the listener volume
    float pitch = 1;         // playback rate
    bool loop = false;       // plays on until stopped
    bool mute = false;       // plays, silently
    bool playOnAwake = true; // plays when enabled (see above)

    // Starts the clip from the beginning (again, if it was playing).
    void play();
    void stop();  // also ends one-shots
    void pause(); // keeps the position for unPause()
    void unPause();
    // Plays `oneShotClip` once over whatever plays, at volume x volumeScale. One-shots
    // do not count for isPlaying().
    void playOneShot(const AudioClip& oneShotClip, float volumeScale = 1);

    // The clip is playing: from play() for its length (divided by the pitch), or until
    // stopped when looping. False while paused.
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the clip (at the clip's own rate).
    double time() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };

    AudioBackend* backend() const;
    bool refuse(const char* operation, const AudioClip& what) const;
    double now() const;
    void fold(); // moves the elapsed playback into position_

    State state_ = State::Stopped;
    double position_ = 0;      // seconds into the clip at stamp_
    double stamp_ = 0;         // unscaled time of position_
    double oneShotsUntil_ = 0; // unscaled time when the last one-shot ends
};

} // namespace kb
