#pragma once
// The windowed edition's sound: an SDL2 audio device (48 kHz stereo float) fed by the
// AudioMixer from its callback thread, and the clips the game lists (Options::sounds) made
// by the synthesiser at start-up. The main thread tells the mixer what to play (AudioBackend) and
// once a frame copies each sounding source's volume, pitch and mute and the listener volume.
//
// Without a device (no sound server, a CI machine, SDL_AUDIODRIVER naming none) it
// says so in one log line and stays silent; everything else behaves the same.
//
// A source is followed by a handle, not a pointer: one whose clip ran out stops
// telling the backend, and may be destroyed while its tail still sounds.

#include "audio/audio_backend.h"
#include "audio/audio_mixer.h"
#include "audio/sound_synth.h"
#include "core/handle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kb {

class SdlAudioBackend : public AudioBackend {
public:
    struct Options {
        int sampleRate = 48000;
        int bufferFrames = 512; // per callback: about 10 ms
        bool muted = false;
        // What the synthesiser makes when the device opens; a clip not among them plays
        // silently. The list must outlive the backend's start.
        std::span<const SoundInfo> sounds;
    };

    // Opens the default device, or falls back to silence (see above).
    explicit SdlAudioBackend(const Options& options);
    SdlAudioBackend() : SdlAudioBackend(Options{}) {}
    ~SdlAudioBackend() override; // closes the device before the clips go
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // A device is open and sounding.
    bool hasDevice() const { return device_ != 0; }
    // Why no device opened (empty when one did).
    const std::string& deviceError() const { return error_; }
    // The master mute over everything (the listener volume still applies when off).
    void setMuted(bool muted);
    bool muted() const { return mixer_.muted(); }
    // Sources followed now (sounding or paused).
    int trackedSources() const;

    void play(const AudioSource& source, const AudioClip& clip, float volumeScale,
              bool oneShot) override;
    void stop(const AudioSource& source) override;
    void pause(const AudioSource& source) override;
    void resume(const AudioSource& source) override;
    void frame() override;

private:
    struct Tracked {
        Handle<AudioSource> source;
        bool used = false;
    };

    int channelOf(const AudioSource& source) const;
    int claimChannel(const AudioSource& source);
    void release(int channel);
    void sendParameters(int channel, const AudioSource& source);
    static void callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer mixer_;
    SoundBank bank_;
    Tracked tracked_[AudioMixer::kChannels];
    std::vector<std::string> unknownClips_; // named once in the log each
    std::uint32_t device_ = 0;
    std::string error_;
    bool warnedFull_ = false;
};

} // namespace kb
