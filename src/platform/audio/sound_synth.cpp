// The sound synthesiser's parts and the bank that renders a list of sounds.
//
// [SECTION] building blocks (sine table, the note renderer, sweeps, noise)
// [SECTION] bank

#include "audio/sound_synth.h"

#include "core/log.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <utility>

namespace kb {

// [SECTION] building blocks ------------------------------------------------------

namespace synth {

SineTable::SineTable() {
    for (int i = 0; i <= kSize; ++i)
        table_[std::size_t(i)] = float(std::sin(kTau * double(i) / kSize));
}

const SineTable& sine() {
    static const SineTable table;
    return table;
}

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::size_t Canvas::startIndex(double seconds) const {
    const long long n = (long long)samples.size();
    long long i = std::llround(seconds * rate);
    if (circular) i = ((i % n) + n) % n;
    return std::size_t(std::clamp(i, 0LL, n));
}

namespace {

// One period of an instrument's partials, for one lookup a sample however many
// partials it has.
class Wavetable : public PeriodTable<2048> {
public:
    explicit Wavetable(const std::array<float, 8>& partials) {
        const SineTable& s = sine();
        for (int i = 0; i <= kSize; ++i) {
            float v = 0;
            for (std::size_t k = 0; k < partials.size(); ++k)
                if (partials[k] != 0) v += partials[k] * s(double(k + 1) * double(i) / kSize);
            table_[std::size_t(i)] = v;
        }
    }
};

} // namespace

void note(Canvas& c, double start, double duration, double hz, float velocity,
          const Instrument& ins) {
    const SineTable& s = sine();
    const Wavetable wave(ins.partials);
    const double total = duration + ins.release;
    const long long count = (long long)(total * c.rate);
    const double decayStep =
        ins.decaySeconds > 0 ? std::exp(-1.0 / (ins.decaySeconds * c.rate)) : 1;
    const double dt = 1.0 / c.rate;
    const double invAttack = 1.0 / ins.attack, invRelease = 1.0 / ins.release;
    const double step = hz * dt, step2 = hz * (1.0 + ins.detune) * dt;
    double decay = 1;
    double phase = 0, phase2 = 0;
    std::size_t at = c.startIndex(start);
    for (long long i = 0; i < count && !c.full(at); ++i) {
        const double t = double(i) * dt;
        double env = t < ins.attack ? t * invAttack : 1.0;
        if (t > duration) env *= std::max(0.0, 1.0 - (t - duration) * invRelease);
        env *= decay;
        decay *= decayStep;
        double wobble = 1;
        if (ins.vibratoDepth > 0)
            wobble += ins.vibratoDepth * s(ins.vibratoHz * t) * std::min(1.0, t / 0.3);
        float v = wave(phase);
        if (ins.detune > 0) v = 0.5f * (v + wave(phase2));
        at = c.add(at, v * float(env) * velocity);
        phase += step * wobble;
        phase2 += step2 * wobble;
    }
}

// A frequency sweep from hz0 to hz1 (exponential), for chirps and drums.
void sweep(Canvas& c, double start, double duration, double hz0, double hz1, float velocity,
           double decaySeconds) {
    const SineTable& s = sine();
    const long long count = (long long)(duration * c.rate);
    const double ratio = std::pow(hz1 / hz0, 1.0 / double(std::max(count, 1LL)));
    const double decayStep = std::exp(-1.0 / (decaySeconds * c.rate));
    double f = hz0, decay = 1, phase = 0;
    std::size_t at = c.startIndex(start);
    for (long long i = 0; i < count && !c.full(at); ++i) {
        const double t = double(i) / c.rate;
        const double env = std::min(1.0, t / 0.002) * decay;
        at = c.add(at, s(phase) * float(env) * velocity);
        phase += f / c.rate;
        f *= ratio;
        decay *= decayStep;
    }
}

// Noise through a one-pole low-pass (0 < smoothing < 1; nearer 1 is darker), or its
// high-passed rest with highPass.
void noiseBurst(Canvas& c, double start, double duration, float velocity, double decaySeconds,
                float smoothing, bool highPass, std::uint32_t seed) {
    Noise n(seed);
    const long long count = (long long)(duration * c.rate);
    const double decayStep = std::exp(-1.0 / (decaySeconds * c.rate));
    double decay = 1;
    float low = 0;
    std::size_t at = c.startIndex(start);
    for (long long i = 0; i < count && !c.full(at); ++i) {
        const double t = double(i) / c.rate;
        const float w = n.next();
        low += (1.0f - smoothing) * (w - low);
        const float v = highPass ? w - low : low;
        const double env = std::min(1.0, t / 0.001) * decay;
        decay *= decayStep;
        at = c.add(at, v * float(env) * velocity);
    }
}

// Scales to the wanted peak.
void normalise(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float v : samples)
        top = std::max(top, std::fabs(v));
    if (top <= 0) return;
    const float k = peak / top;
    for (float& v : samples)
        v *= k;
}

// The last few milliseconds of an effect go to silence, so a cut never clicks.
void fadeTail(std::vector<float>& samples, int rate, double seconds) {
    const std::size_t n = std::min(samples.size(), std::size_t(seconds * rate));
    for (std::size_t i = 0; i < n; ++i)
        samples[samples.size() - 1 - i] *= float(i) / float(n);
}

} // namespace synth

// [SECTION] bank -----------------------------------------------------------------

bool synthRateSupported(int sampleRate) {
    return sampleRate >= 8000 && sampleRate <= 192000;
}

SampleBuffer renderSound(const SoundInfo& sound, int rate) {
    if (!synthRateSupported(rate)) {
        Log::warning("synthesizeSound: sample rate " + std::to_string(rate) + " refused; '" +
                     std::string(sound.name) + "' is empty");
        return {};
    }
    if (!sound.make) {
        Log::warning("synthesizeSound: '" + std::string(sound.name) + "' has no renderer");
        SampleBuffer none;
        none.sampleRate = rate;
        return none;
    }
    return sound.make(rate);
}

SoundBank SoundBank::synthesize(std::span<const SoundInfo> sounds, int sampleRate) {
    // The loops are the long ones: each is made on its own thread while this one makes
    // the effects. The samples are the same either way.
    synth::sine(); // the shared table, built once before the threads read it
    std::vector<std::pair<std::string_view, std::future<SampleBuffer>>> loops;
    SoundBank bank;
    for (const SoundInfo& s : sounds) {
        if (s.loops) {
            try {
                loops.emplace_back(s.name, std::async(std::launch::async, [&s, sampleRate] {
                                       return renderSound(s, sampleRate);
                                   }));
                continue;
            } catch (const std::system_error&) {
                // No thread to be had: make it here.
            }
        }
        bank.clips_.emplace(std::string(s.name), renderSound(s, sampleRate));
    }
    for (auto& [name, samples] : loops)
        bank.clips_.emplace(std::string(name), samples.get());
    return bank;
}

const SampleBuffer* SoundBank::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

} // namespace kb
