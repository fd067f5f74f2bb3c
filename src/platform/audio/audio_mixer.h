#pragma once
// The software mixer behind the windowed edition's sound: voices playing mono sample
// buffers into an interleaved stereo float stream. Two threads meet here and nowhere
// else: the game's main thread sends commands and sets channel parameters, the audio
// device's callback thread calls mix(). The callback never allocates and never waits:
// commands travel through a fixed single-producer, single-consumer ring, and the
// per-channel volume and pitch are atomics the callback reads once a block.
//
// A channel stands for one audio source. A source's clip and its one-shots are voices
// on its channel; they all follow the channel's gain and pitch. Gains glide to their
// new value over one block and stops, pauses and resumes fade over one block, so no
// change clicks.
//
// Nothing here knows a device: tests drive mix() directly.

#include <atomic>
#include <cstdint>
#include <vector>

namespace kb {

// The samples of a clip: mono floats in [-1, 1] at sampleRate. Immutable while any
// voice plays it; its owner outlives the mixer's use of it.
struct SampleBuffer {
    std::vector<float> samples;
    int sampleRate = 48000;

    float lengthSeconds() const { return float(samples.size()) / float(sampleRate); }
};

class AudioMixer {
public:
    static constexpr int kChannels = 64; // sources sounding at once
    static constexpr int kVoices = 48;   // clips and one-shots sounding at once
    static constexpr int kQueueSize = 512;

    explicit AudioMixer(int sampleRate = 48000);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // --- Main thread. Each returns false when the channel is out of range, the clip
    // is empty or the queue is full (the command is dropped).

    // oneShot false: the clip replaces what the channel played, from its start.
    // oneShot true: it plays once over it at volumeScale, never looping.
    bool play(int channel, const SampleBuffer* clip, float volumeScale, bool oneShot, bool loop);
    bool stop(int channel); // the clip and its one-shots
    bool pause(int channel);
    bool resume(int channel);
    // The source's volume (0 when muted) and pitch; pitch 0 or below holds playback.
    void setChannel(int channel, float gain, float pitch);
    void setListenerVolume(float volume);
    void setMuted(bool muted);
    bool muted() const { return muted_.load(std::memory_order_relaxed); }
    // No voice left on the channel and every command sent to it consumed: the channel
    // may be given to another source.
    bool channelIdle(int channel) const;

    // --- Audio thread.

    // Writes `frames` interleaved stereo frames (overwriting out).
    void mix(float* out, int frames);
    // Voices sounding or paused (read after mix(), e.g. by tests).
    int activeVoices() const;
    // Plays refused for want of a free voice.
    int droppedPlays() const { return dropped_.load(std::memory_order_relaxed); }

private:
    enum class CommandType : std::uint8_t { Play, Stop, Pause, Resume };
    struct Command {
        CommandType type = CommandType::Stop;
        bool oneShot = false;
        bool loop = false;
        std::uint16_t channel = 0;
        float volumeScale = 1;
        const SampleBuffer* clip = nullptr;
    };
    enum class VoiceState : std::uint8_t { Free, Playing, Stopping, Pausing, Paused };
    struct Voice {
        VoiceState state = VoiceState::Free;
        bool oneShot = false;
        bool loop = false;
        int channel = 0;
        float volumeScale = 1;
        float gain = 0; // applied at the end of the last block
        double position = 0;
        const SampleBuffer* clip = nullptr;
    };
    struct Channel {
        std::atomic<float> gain{1};
        std::atomic<float> pitch{1};
        std::atomic<int> voices{0};             // written by the audio thread
        std::atomic<std::uint32_t> consumed{0}; // commands the audio thread took
        std::uint32_t sent = 0;                 // main thread only
    };

    bool push(const Command& c);
    void drain();
    void apply(const Command& c);
    void startVoice(const Command& c);
    void freeVoice(Voice& v);
    // Adds one voice into out; false when it ended.
    bool render(Voice& v, float* out, int frames, float listenerGain);

    int sampleRate_;
    Command queue_[kQueueSize];
    std::atomic<std::uint32_t> head_{0}; // next write (main thread)
    std::atomic<std::uint32_t> tail_{0}; // next read (audio thread)
    Channel channels_[kChannels];
    Voice voices_[kVoices];
    std::atomic<float> listenerVolume_{1};
    std::atomic<bool> muted_{false};
    float masterGain_ = 1; // the listener x mute gain at the end of the last block
    std::atomic<int> dropped_{0};
};

} // namespace kb
