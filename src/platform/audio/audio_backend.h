#pragma once
// What makes the sound. Audio sources tell the backend when they start, stop, pause
// and resume; the backend reads a playing source's volume, pitch and mute (and the
// listener volume) itself while it mixes. A source sends stop() when it is stopped,
// disabled or goes away WHILE it sounds by its own clock; one whose clip already ran out
// by that clock sends nothing more, even when destroyed, so a backend that follows a
// source keeps a Handle to it, not a pointer. No audio library type appears here.

namespace kb {

class AudioSource;
struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // oneShot false: the source's clip starts from the beginning, replacing what the
    // source played. oneShot true: the clip plays once over it, at volumeScale.
    virtual void play(const AudioSource& source, const AudioClip& clip, float volumeScale,
                      bool oneShot) = 0;
    virtual void stop(const AudioSource& source) = 0; // the clip and its one-shots
    virtual void pause(const AudioSource& source) = 0;
    virtual void resume(const AudioSource& source) = 0;
    // Once a frame, in the engine's render phase.
    virtual void frame() {}
};

} // namespace kb
