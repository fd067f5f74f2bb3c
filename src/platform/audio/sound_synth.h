#pragma once
// The sound synthesiser: sounds made by code rather than loaded from sample files. A game
// describes each of its clips as a SoundInfo (name, length, whether it loops, and the
// function that renders it) built from the parts below: a sine table, fixed-seed noise,
// instruments of partials under an envelope, notes, sweeps and noise bursts added into a
// canvas. A SoundBank renders a list of them once, for the mixer to read.
//
// A circular canvas wraps what rings past its end to the start, so a loop's join is
// inaudible; effects end in silence. Everything is deterministic: the same samples on
// every run and machine, so tests can hold sounds to their figures.

#include "audio/audio_mixer.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct SoundInfo {
    std::string_view name;
    float lengthSeconds = 0;
    bool loops = false; // made to be played looping
    std::string_view what;
    SampleBuffer (*make)(int sampleRate) = nullptr; // mono, peak below 1
};

// The synthesiser renders at 8 to 192 kHz.
bool synthRateSupported(int sampleRate);
// One clip's samples at sampleRate; an empty buffer (and a log line) at a rate the
// synthesiser refuses or for a sound with no renderer.
SampleBuffer renderSound(const SoundInfo& sound, int sampleRate);

// Clips rendered once; immutable afterwards, so the mixer thread may read them freely.
class SoundBank {
public:
    SoundBank() = default;
    // Renders every sound of the list (the long loops each on a thread of its own).
    static SoundBank synthesize(std::span<const SoundInfo> sounds, int sampleRate);

    const SampleBuffer* find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }

private:
    std::map<std::string, SampleBuffer, std::less<>> clips_;
};

// The parts sounds are made of.
namespace synth {

inline constexpr double kTau = 6.283185307179586;

// One period of a waveform in a table of Size steps (a power of two), read at x cycles with
// linear interpolation; x wraps to its period.
template <int Size>
class PeriodTable {
public:
    float operator()(double cycles) const {
        // No std::floor: on a baseline x86-64 build it is a library call per lookup.
        const double f = cycles * kSize;
        long long whole = (long long)f;
        if (f < double(whole)) --whole;
        const float t = float(f - double(whole));
        const std::size_t i = std::size_t(whole & (kSize - 1));
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

protected:
    static constexpr int kSize = Size;
    std::array<float, kSize + 1> table_{}; // the last entry repeats the first
};

// sin(2 pi x) for x in cycles, from a table: music renders millions of partials.
class SineTable : public PeriodTable<4096> {
public:
    SineTable();
};

// The shared table, built on first use (build it before threads read it).
const SineTable& sine();

// A fixed-seed generator: white noise in [-1, 1).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// The frequency of a MIDI note number (69 is A4, 440 Hz).
double midiHz(double note);

// How a note sounds: its partials (amplitude of harmonic 1, 2, ...) and its envelope.
// A pluck (decaySeconds > 0) dies away exponentially under the envelope.
struct Instrument {
    std::array<float, 8> partials{1};
    double attack = 0.01;
    double release = 0.1;
    double decaySeconds = 0; // 0: held at full level until the release
    double vibratoHz = 0;
    double vibratoDepth = 0; // fraction of the frequency
    double detune = 0;       // a second voice this much sharper (fraction), for width
};

// A buffer sounds are added into; a circular one wraps what rings past its end to the
// start, which is what makes a loop seamless.
struct Canvas {
    std::vector<float>& samples;
    int rate;
    bool circular;

    // Where a sound starting `seconds` in lands (wrapped when circular).
    std::size_t startIndex(double seconds) const;
    // Adds v at index i and returns the next index (wrapping), or samples.size() when
    // a non-circular canvas is full.
    std::size_t add(std::size_t i, float v) {
        samples[i] += v;
        if (++i == samples.size() && circular) i = 0;
        return i;
    }
    bool full(std::size_t i) const { return i >= samples.size(); }
};

// A note of `hz` held `duration` seconds from `start`, then released.
void note(Canvas& c, double start, double duration, double hz, float velocity,
          const Instrument& ins);
// A frequency sweep from hz0 to hz1 (exponential), for chirps and drums.
void sweep(Canvas& c, double start, double duration, double hz0, double hz1, float velocity,
           double decaySeconds);
// Noise through a one-pole low-pass (0 < smoothing < 1; nearer 1 is darker), or its
// high-passed rest with highPass.
void noiseBurst(Canvas& c, double start, double duration, float velocity, double decaySeconds,
                float smoothing, bool highPass, std::uint32_t seed);
// Scales to the wanted peak.
void normalise(std::vector<float>& samples, float peak);
// The last few milliseconds of an effect go to silence, so a cut never clicks.
void fadeTail(std::vector<float>& samples, int rate, double seconds = 0.005);

} // namespace synth

} // namespace kb
