/*
 * Turns queued commands and per-channel settings into a limited stereo stream. play, stop, pause
 * and resume fill a Command and hand it to push; mix drains that queue, which changes voice
 * states, then renders the voices into the block and applies the master gain and the limiter.
 * Stopping and Pausing are one-block states in which render fades a voice out before it is freed
 * or held. The sent, consumed and voices counts together tell the main thread when a channel can
 * be reused.
 */
#include "audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
// The limiter: linear up to the knee, then bending toward (never reaching) full scale.
constexpr float kKnee = 0.9f;
// Knee plus headroom caps the output at 0.99: a sum of 1.2 comes out at about 0.9898.
constexpr float kHeadroom = 0.09f;
} // namespace

// The rate is a divisor in render, so zero or a negative value falls back to 48000.
AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

bool AudioMixer::push(const Command& c) {
    if (c.channel >= kChannels) return false;
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    const std::uint32_t tail = tail_.load(std::memory_order_acquire);
    // head and tail count up without being reduced, so their unsigned difference is the fill level
    // even after they wrap past 32 bits.
    if (head - tail >= std::uint32_t(kQueueSize)) return false;
    queue_[head % kQueueSize] = c;
    // Counted only for accepted commands; counting a dropped one would keep channelIdle false for
    // good.
    ++channels_[c.channel].sent;
    // The release store comes after the slot is written, so the audio thread never sees the new
    // head with a half-written command.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool AudioMixer::play(int channel, const SampleBuffer* clip, float volumeScale, bool oneShot,
                      bool loop) {
    if (channel < 0 || channel >= kChannels || !clip || clip->samples.empty()) return false;
    Command c;
    c.type = CommandType::Play;
    c.channel = std::uint16_t(channel);
    c.clip = clip;
    c.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    c.oneShot = oneShot;
    c.loop = loop && !oneShot;
    return push(c);
}

bool AudioMixer::stop(int channel) {
    if (channel < 0 || channel >= kChannels) return false;
    Command c;
    c.type = CommandType::Stop;
    c.channel = std::uint16_t(channel);
    return push(c);
}

bool AudioMixer::pause(int channel) {
    if (channel < 0 || channel >= kChannels) return false;
    Command c;
    c.type = CommandType::Pause;
    c.channel = std::uint16_t(channel);
    return push(c);
}

bool AudioMixer::resume(int channel) {
    if (channel < 0 || channel >= kChannels) return false;
    Command c;
    c.type = CommandType::Resume;
    c.channel = std::uint16_t(channel);
    return push(c);
}

void AudioMixer::setChannel(int channel, float gain, float pitch) {
    if (channel < 0 || channel >= kChannels) return;
    // A negative or non-finite gain becomes silence; a non-finite pitch becomes 0, which holds
    // playback.
    channels_[channel].gain.store(std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f,
                                  std::memory_order_relaxed);
    channels_[channel].pitch.store(std::isfinite(pitch) ? pitch : 0.0f, std::memory_order_relaxed);
}

void AudioMixer::setListenerVolume(float volume) {
    listenerVolume_.store(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f,
                          std::memory_order_relaxed);
}

void AudioMixer::setMuted(bool muted) {
    muted_.store(muted, std::memory_order_relaxed);
}

bool AudioMixer::channelIdle(int channel) const {
    if (channel < 0 || channel >= kChannels) return true;
    const Channel& ch = channels_[channel];
    // consumed is stored after the voice count of the same commands (release), so a
    // matching count here sees their voices.
    return ch.consumed.load(std::memory_order_acquire) == ch.sent &&
           ch.voices.load(std::memory_order_relaxed) == 0;
}

int AudioMixer::activeVoices() const {
    return int(std::count_if(std::begin(voices_), std::end(voices_),
                             [](const Voice& v) { return v.state != VoiceState::Free; }));
}

void AudioMixer::freeVoice(Voice& v) {
    // The guard keeps a voice from being taken off its channel's count twice.
    if (v.state == VoiceState::Free) return;
    v.state = VoiceState::Free;
    v.clip = nullptr;
    channels_[v.channel].voices.fetch_sub(1, std::memory_order_relaxed);
}

void AudioMixer::startVoice(const Command& c) {
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.state == VoiceState::Free) {
            slot = &v;
            break;
        }
    // With all voices busy the play is dropped and counted, but apply still marks the command
    // consumed, so the channel can become idle.
    if (!slot) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    slot->state = VoiceState::Playing;
    slot->oneShot = c.oneShot;
    slot->loop = c.loop;
    slot->channel = c.channel;
    slot->volumeScale = c.volumeScale;
    // Clips begin at silence, so the first block may start at full gain.
    slot->gain = channels_[c.channel].gain.load(std::memory_order_relaxed) * c.volumeScale;
    slot->position = 0;
    slot->clip = c.clip;
    channels_[c.channel].voices.fetch_add(1, std::memory_order_relaxed);
}

// Existing voices are changed first and the new one is started afterwards; the other way round, a
// new clip would mark itself as replaced. The old clip fades out during the block in which the new
// one begins, so a replacement briefly holds two voices.
void AudioMixer::apply(const Command& c) {
    for (Voice& v : voices_) {
        if (v.state == VoiceState::Free || v.channel != c.channel) continue;
        switch (c.type) {
        case CommandType::Play:
            if (!c.oneShot && !v.oneShot) v.state = VoiceState::Stopping; // replaced
            break;
        case CommandType::Stop:
            if (v.state == VoiceState::Paused)
                freeVoice(v); // silent already
            else
                v.state = VoiceState::Stopping;
            break;
        case CommandType::Pause:
            // Only a playing voice can pause, so a voice already stopping still runs to its end.
            if (v.state == VoiceState::Playing) v.state = VoiceState::Pausing;
            break;
        case CommandType::Resume:
            // Pausing is included because a pause and a resume can be drained in the same block,
            // before render has turned the voice to Paused.
            if (v.state == VoiceState::Paused || v.state == VoiceState::Pausing)
                v.state = VoiceState::Playing; // fades back in from its gain
            break;
        }
    }
    if (c.type == CommandType::Play) startVoice(c);
    channels_[c.channel].consumed.fetch_add(1, std::memory_order_release);
}

void AudioMixer::drain() {
    std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint32_t head = head_.load(std::memory_order_acquire);
    while (tail != head) {
        apply(queue_[tail % kQueueSize]);
        ++tail;
    }
    // Published after the slots were read, since push may overwrite them from then on.
    tail_.store(tail, std::memory_order_release);
}

bool AudioMixer::render(Voice& v, float* out, int frames, float listenerGain) {
    if (v.state == VoiceState::Paused) return true;
    const Channel& ch = channels_[v.channel];
    const bool fadingOut = v.state == VoiceState::Stopping || v.state == VoiceState::Pausing;
    const float target = fadingOut ? 0.0f : ch.gain.load(std::memory_order_relaxed) * v.volumeScale;
    const float pitch = ch.pitch.load(std::memory_order_relaxed);
    // Source samples per output frame: a 24000 Hz clip at pitch 1.5 into 48000 Hz advances 0.75 a
    // frame. Pitch 0 or below gives 0, so the position stands still.
    const double step =
        pitch > 0 ? double(pitch) * double(v.clip->sampleRate) / double(sampleRate_) : 0.0;
    const float* data = v.clip->samples.data();
    const double length = double(v.clip->samples.size());
    const std::size_t last = v.clip->samples.size() - 1;

    float gain = v.gain;
    // Reaches the target on the last frame of the block: from 0 to 1 over 500 frames adds 0.002 a
    // frame.
    const float gainStep = (target - v.gain) / float(frames);
    double pos = v.position;
    bool ended = false;
    // A voice that is silent now and stays silent only advances its position.
    const bool audible = (gain > 0 || target > 0) && listenerGain > 0;
    for (int i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (!v.loop) {
                ended = true;
                break;
            }
            // Keeps the overshoot so the loop stays in time: length 100 and position 100.75
            // continue at 0.75. fmod also covers a step longer than the whole clip.
            pos = std::fmod(pos, length);
        }
        gain += gainStep;
        if (audible) {
            // Linear interpolation: position 10.25 mixes three quarters of sample 10 with one
            // quarter of sample 11.
            const std::size_t at = std::size_t(pos);
            const float frac = float(pos - double(at));
            // Interpolating across the loop point joins the end to the start.
            const float next = at < last ? data[at + 1] : (v.loop ? data[0] : 0.0f);
            const float s = (data[at] + (next - data[at]) * frac) * gain;
            out[2 * i] += s;
            out[2 * i + 1] += s;
        }
        pos += step;
    }
    v.position = pos;
    v.gain = target;
    // A stopping voice has reached gain 0 by now, so one block is all it needs; false makes mix
    // free it.
    if (ended || v.state == VoiceState::Stopping) return false;
    if (v.state == VoiceState::Pausing) v.state = VoiceState::Paused;
    return true;
}

void AudioMixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Drained before rendering, so commands already queued take effect in this block.
    drain();
    std::fill(out, out + 2 * std::size_t(frames), 0.0f);
    const float master = muted_.load(std::memory_order_relaxed)
                             ? 0.0f
                             : listenerVolume_.load(std::memory_order_relaxed);
    // Either end of the glide counts: while fading to mute the master is 0 but masterGain_ is not,
    // and the voices must still be heard.
    const bool anyAudible = master > 0 || masterGain_ > 0;
    for (Voice& v : voices_) {
        if (v.state == VoiceState::Free) continue;
        if (!render(v, out, frames, anyAudible ? 1.0f : 0.0f)) freeVoice(v);
    }
    // The listener volume and the mute glide over the block like the voices' gains;
    // then a soft knee keeps a loud sum from wrapping or clipping hard.
    const float masterStep = (master - masterGain_) / float(frames);
    float g = masterGain_;
    for (int i = 0; i < frames; ++i) {
        g += masterStep;
        for (int c = 0; c < 2; ++c) {
            float s = out[2 * i + c] * g;
            // Works on the magnitude and puts the sign back with copysign, so both halves of the
            // wave bend alike.
            const float a = std::fabs(s);
            if (a > kKnee)
                s = std::copysign(kKnee + kHeadroom * std::tanh((a - kKnee) / kHeadroom), s);
            out[2 * i + c] = s;
        }
    }
    masterGain_ = master;
}

} // namespace kb
