// The game's sounds, synthesised. [SECTIONS] catalogue, building blocks (sine table,
// noise, the note renderer), the effects, the engine loop, the two music loops, the
// bank.
//
// Every sound is deterministic: the same samples on every run and machine (the noise
// is a fixed-seed generator), so tests can hold them to their figures.

#include "audio/sound_synth.h"

#include "core/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace kb {

// [SECTION] catalogue ------------------------------------------------------------

namespace {

// The music loops last a whole number of bars, and 18 s, 20 s and 24 s each divide the
// 90 or 120 s a scene may give its music clip.
constexpr SoundInfo kCatalogue[] = {
    {"click", 0.1f, false, "button click"},
    {"horn", 0.6f, false, "two-tone car horn"},
    {"engine", 0.4f, true, "engine loop; pitch and volume follow the revs"},
    {"win", 2.0f, false, "level completed jingle"},
    {"lose", 2.0f, false, "level failed jingle"},
    {"coin", 0.5f, false, "coins paid into the balance"},
    {"garage_buy", 0.6f, false, "a car or part bought: coins spent"},
    {"garage_back", 0.2f, false, "back out of a garage screen"},
    {"garage_equip", 0.4f, false, "a part or car equipped"},
    {"garage_part", 0.35f, false, "a cosmetic part swapped on the car"},
    {"garage_upgrade", 0.8f, false, "a performance upgrade bought"},
    {"seatbelt", 0.3f, false, "seat belt fastened"},
    {"music_menu", 18.0f, true, "menu music: C Am F G, eight bars"},
    {"music_drive", 20.0f, true, "driving music: Em C G D, eight bars"},
    {"music_garage", 24.0f, true, "garage music: F Dm Bb C, eight slow bars"},
};

} // namespace

std::span<const SoundInfo> soundCatalogue() {
    return kCatalogue;
}

const SoundInfo* findSound(std::string_view name) {
    for (const SoundInfo& s : kCatalogue)
        if (s.name == name) return &s;
    return nullptr;
}

AudioClip soundClip(std::string_view name) {
    if (const SoundInfo* s = findSound(name)) return {std::string(s->name), s->lengthSeconds};
    Log::warning("soundClip: no sound named '" + std::string(name) + "'; the source stays silent");
    return {};
}

// [SECTION] building blocks ------------------------------------------------------

namespace {

constexpr double kTau = 6.283185307179586;

// sin(2 pi x) for x in cycles, from a table: the music renders millions of partials.
class SineTable {
public:
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[std::size_t(i)] = float(std::sin(kTau * double(i) / kSize));
    }
    float operator()(double cycles) const {
        // No std::floor: on a baseline x86-64 build it is a library call per lookup.
        const double f = cycles * kSize;
        long long whole = (long long)f;
        if (f < double(whole)) --whole;
        const float t = float(f - double(whole));
        const std::size_t i = std::size_t(whole & (kSize - 1));
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table_{};
};

const SineTable& sine() {
    static const SineTable table;
    return table;
}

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

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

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

// A buffer notes are added into; a circular one wraps what rings past its end to the
// start, which is what makes a loop seamless.
struct Canvas {
    std::vector<float>& samples;
    int rate;
    bool circular;

    // Where a sound starting `seconds` in lands, and how many of `count` samples fit
    // from there (all of them when circular).
    std::size_t startIndex(double seconds) const {
        const long long n = (long long)samples.size();
        long long i = std::llround(seconds * rate);
        if (circular) i = ((i % n) + n) % n;
        return std::size_t(std::clamp(i, 0LL, n));
    }
    // Adds v at index i and returns the next index (wrapping), or samples.size() when
    // a non-circular canvas is full.
    std::size_t add(std::size_t i, float v) {
        samples[i] += v;
        if (++i == samples.size() && circular) i = 0;
        return i;
    }
    bool full(std::size_t i) const { return i >= samples.size(); }
};

// One period of an instrument's partials, for one lookup a sample however many
// partials it has.
class Wavetable {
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
    float operator()(double cycles) const {
        const double f = cycles * kSize;
        long long whole = (long long)f;
        if (f < double(whole)) --whole;
        const float t = float(f - double(whole));
        const std::size_t i = std::size_t(whole & (kSize - 1));
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

private:
    static constexpr int kSize = 2048;
    std::array<float, kSize + 1> table_{};
};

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
void fadeTail(std::vector<float>& samples, int rate, double seconds = 0.005) {
    const std::size_t n = std::min(samples.size(), std::size_t(seconds * rate));
    for (std::size_t i = 0; i < n; ++i)
        samples[samples.size() - 1 - i] *= float(i) / float(n);
}

SampleBuffer blank(std::string_view name, int rate) {
    SampleBuffer b;
    b.sampleRate = rate;
    const SoundInfo* info = findSound(name);
    b.samples.assign(std::size_t(std::llround(double(info->lengthSeconds) * rate)), 0.0f);
    return b;
}

const Instrument kBell{{1, 0, 0.35f, 0, 0.12f}, 0.004, 0.2, 0.35};
const Instrument kSquareLead{{1, 0, 0.3f, 0, 0.15f, 0, 0.08f}, 0.01, 0.08};
const Instrument kPluckBass{{1, 0.45f, 0.2f, 0.1f}, 0.005, 0.08, 0.45};
const Instrument kPad{{1, 0.3f, 0.12f, 0.05f}, 0.25, 0.6, 0, 0, 0, 0.003};
const Instrument kSoftLead{{1, 0.25f, 0.12f, 0.05f}, 0.02, 0.15, 0, 5.0, 0.004};

// [SECTION] effects --------------------------------------------------------------

SampleBuffer makeClick(int rate) {
    SampleBuffer b = blank("click", rate);
    Canvas c{b.samples, rate, false};
    sweep(c, 0, 0.06, 2600, 1800, 1.0f, 0.012);
    noiseBurst(c, 0, 0.01, 0.5f, 0.002, 0.3f, true, 7);
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makeHorn(int rate) {
    SampleBuffer b = blank("horn", rate);
    Canvas c{b.samples, rate, false};
    // Two reeds a major third apart, brassy (falling harmonics).
    const Instrument reed{{1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f}, 0.015, 0.06};
    const double held = b.lengthSeconds() - reed.release - 0.005;
    note(c, 0, held, 370.0, 1.0f, reed);
    note(c, 0, held, 466.2, 0.9f, reed);
    normalise(b.samples, 0.8f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makeWin(int rate) {
    SampleBuffer b = blank("win", rate);
    Canvas c{b.samples, rate, false};
    // A rising C major arpeggio into a held chord.
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        note(c, 0.12 * i, 0.14, midiHz(notes[i]), 0.8f, kSquareLead);
    for (int n : {72, 76, 79, 84})
        note(c, 0.5, 1.1, midiHz(n), 0.45f, Instrument{{1, 0, 0.35f, 0, 0.12f}, 0.004, 0.3, 0.6});
    normalise(b.samples, 0.75f);
    fadeTail(b.samples, rate, 0.05);
    return b;
}

SampleBuffer makeLose(int rate) {
    SampleBuffer b = blank("lose", rate);
    Canvas c{b.samples, rate, false};
    // Four falling semitones, the last one long and wavering.
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        note(c, 0.3 * i, 0.24, midiHz(notes[i]), 0.8f, kSquareLead);
    Instrument last = kSquareLead;
    last.vibratoHz = 6;
    last.vibratoDepth = 0.015;
    last.release = 0.3;
    note(c, 0.9, 0.7, midiHz(64), 0.8f, last);
    note(c, 0.9, 0.7, midiHz(52), 0.35f, kPad);
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate, 0.05);
    return b;
}

// Coins: a bright two-note ring (also the buy sound, a little longer).
SampleBuffer makeCoin(std::string_view name, int rate) {
    SampleBuffer b = blank(name, rate);
    Canvas c{b.samples, rate, false};
    const Instrument ring{{1, 0, 0.4f, 0, 0.2f}, 0.002, 0.05, 0.12};
    note(c, 0, 0.07, midiHz(83), 0.8f, ring);                        // B5
    note(c, 0.07, b.lengthSeconds() - 0.15, midiHz(88), 1.0f, ring); // E6
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makeBack(int rate) {
    SampleBuffer b = blank("garage_back", rate);
    Canvas c{b.samples, rate, false};
    // A soft falling blip: the way out.
    sweep(c, 0, 0.15, 900, 500, 0.8f, 0.05);
    normalise(b.samples, 0.6f);
    fadeTail(b.samples, rate, 0.02);
    return b;
}

SampleBuffer makeEquip(int rate) {
    SampleBuffer b = blank("garage_equip", rate);
    Canvas c{b.samples, rate, false};
    note(c, 0, 0.06, midiHz(79), 0.8f, kBell);
    note(c, 0.07, 0.1, midiHz(86), 0.9f, kBell);
    noiseBurst(c, 0, 0.02, 0.3f, 0.004, 0.5f, true, 11);
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makePartChange(int rate) {
    SampleBuffer b = blank("garage_part", rate);
    Canvas c{b.samples, rate, false};
    // A short whoosh (noise, a swelling then dying envelope) with a click at its end.
    Noise n(23);
    float low = 0;
    const std::size_t len = std::size_t(0.22 * rate);
    for (std::size_t i = 0; i < len && i < b.samples.size(); ++i) {
        const double t = double(i) / len;
        const float smoothing = float(0.97 - 0.25 * t); // brightens as it passes
        low += (1.0f - smoothing) * (n.next() - low);
        b.samples[i] += low * float(std::sin(3.14159265 * t)) * 3.0f;
    }
    sweep(c, 0.2, 0.1, 1500, 900, 0.6f, 0.015);
    normalise(b.samples, 0.65f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makeUpgrade(int rate) {
    SampleBuffer b = blank("garage_upgrade", rate);
    Canvas c{b.samples, rate, false};
    sweep(c, 0, 0.35, 300, 1200, 0.35f, 0.3);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        note(c, 0.06 * i, 0.08, midiHz(notes[i]), 0.6f + 0.08f * i, kBell);
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate, 0.03);
    return b;
}

SampleBuffer makeSeatbelt(int rate) {
    SampleBuffer b = blank("seatbelt", rate);
    Canvas c{b.samples, rate, false};
    // The tongue sliding in, then the latch: two metallic clicks.
    for (double at : {0.0, 0.12}) {
        noiseBurst(c, at, 0.03, 0.7f, 0.004, 0.2f, true, 31);
        note(c, at, 0.01, 2100, 0.5f, Instrument{{1, 0, 0, 0.3f}, 0.001, 0.02, 0.02});
    }
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate);
    return b;
}

// [SECTION] engine loop ----------------------------------------------------------

// 0.4 s of a four-cylinder's note at 50 Hz firing (and its 25 Hz rumble): both hold a
// whole number of cycles, and the combustion noise is filtered around the circle, so the
// loop joins exactly. The pitch of the source moves it up the revs.
SampleBuffer makeEngine(int rate) {
    SampleBuffer b = blank("engine", rate);
    const std::size_t n = b.samples.size();
    const double f0 = 50;
    const SineTable& s = sine();
    Noise rnd(5);
    std::array<float, 16> phases{};
    for (float& p : phases)
        p = 0.5f * (rnd.next() + 1.0f);
    std::vector<float> noise(n);
    for (float& v : noise)
        v = rnd.next();
    // Two passes around the circle: the second starts from the first's end state.
    std::vector<float> low(n);
    float state = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            state += 0.15f * (noise[i] - state);
            low[i] = state;
        }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        float v = 0.6f * s(0.5 * f0 * t + 0.1);
        for (std::size_t k = 0; k < phases.size(); ++k)
            v += s(double(k + 1) * f0 * t + phases[k]) / std::pow(float(k + 1), 1.1f);
        const float pulse = float(std::pow(0.5 + 0.5 * std::cos(kTau * f0 * t), 3.0));
        v += 1.2f * low[i] * pulse;
        b.samples[i] = v;
    }
    normalise(b.samples, 0.7f);
    return b;
}

// [SECTION] music ----------------------------------------------------------------

struct Step {
    double beat;
    double beats;
    int note;
};

struct Song {
    double beatSeconds;
    std::array<std::array<int, 3>, 4> chords; // one per two bars
    std::array<int, 4> bass;                  // the root, low
    std::vector<Step> melody;
    bool drive; // eighth-note bass and drums
};

void renderSong(SampleBuffer& b, const Song& song) {
    Canvas c{b.samples, b.sampleRate, true};
    const double beat = song.beatSeconds;
    for (int chord = 0; chord < 4; ++chord) {
        const double start = chord * 8 * beat;
        for (int n : song.chords[std::size_t(chord)])
            note(c, start, 8 * beat - 0.1, midiHz(n), 0.22f, kPad);
        const double root = midiHz(song.bass[std::size_t(chord)]);
        if (song.drive) {
            for (int e = 0; e < 16; ++e)
                note(c, start + e * beat / 2, beat / 2 - 0.03, root, e % 2 ? 0.35f : 0.45f,
                     kPluckBass);
        } else {
            for (int h = 0; h < 4; ++h)
                note(c, start + h * 2 * beat, 2 * beat - 0.05, root, 0.45f, kPluckBass);
            // A bell arpeggio over the chord, an octave up, in eighths.
            const auto& ch = song.chords[std::size_t(chord)];
            for (int e = 0; e < 16; ++e) {
                const int n = ch[std::size_t(e % 3)] + 12;
                note(c, start + e * beat / 2, beat / 2, midiHz(n), 0.12f, kBell);
            }
        }
    }
    for (const Step& st : song.melody)
        note(c, st.beat * beat, st.beats * beat - 0.04, midiHz(st.note), 0.3f, kSoftLead);
    if (song.drive) {
        for (int q = 0; q < 32; ++q) {
            const double at = q * beat;
            if (q % 2 == 0)
                sweep(c, at, 0.3, 120, 45, 0.5f, 0.12); // kick
            else
                noiseBurst(c, at, 0.15, 0.25f, 0.05, 0.55f, false, 100u + unsigned(q)); // snare
            noiseBurst(c, at + beat / 2, 0.05, 0.12f, 0.012, 0.3f, true, 200u + unsigned(q));
        }
    }
    normalise(b.samples, 0.6f);
}

SampleBuffer makeMenuMusic(int rate) {
    SampleBuffer b = blank("music_menu", rate);
    // 32 beats in 18 s.
    const Song song{18.0 / 32.0,
                    {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}},
                    {36, 45, 41, 43},
                    {{0, 1, 76},  {1, 1, 79},  {2, 1, 76},  {3, 1, 74},  {4, 2, 72},  {6, 1, 74},
                     {7, 1, 76},  {8, 1, 72},  {9, 1, 76},  {10, 1, 74}, {11, 1, 72}, {12, 2, 69},
                     {14, 1, 71}, {15, 1, 72}, {16, 1, 69}, {17, 1, 72}, {18, 1, 77}, {19, 1, 76},
                     {20, 2, 74}, {22, 1, 72}, {23, 1, 74}, {24, 1, 71}, {25, 1, 74}, {26, 1, 79},
                     {27, 1, 77}, {28, 2, 74}, {30, 1, 71}, {31, 1, 74}},
                    false};
    renderSong(b, song);
    return b;
}

SampleBuffer makeDriveMusic(int rate) {
    SampleBuffer b = blank("music_drive", rate);
    // 32 beats in 20 s (96 a minute).
    const Song song{20.0 / 32.0,
                    {{{52, 55, 59}, {48, 52, 55}, {55, 59, 62}, {50, 54, 57}}},
                    {40, 36, 43, 38},
                    {{0, 1.5, 71},  {1.5, 0.5, 74},  {2, 1, 76},   {3, 1, 74},     {4, 2, 71},
                     {6, 1, 67},    {7, 1, 69},      {8, 1.5, 71}, {9.5, 0.5, 72}, {10, 1, 71},
                     {11, 1, 67},   {12, 3, 64},     {15, 1, 67},  {16, 1.5, 74},  {17.5, 0.5, 76},
                     {18, 1, 79},   {19, 1, 78},     {20, 2, 74},  {22, 1, 71},    {23, 1, 74},
                     {24, 1.5, 78}, {25.5, 0.5, 76}, {26, 1, 74},  {27, 1, 69},    {28, 2, 74},
                     {30, 1, 66},   {31, 1, 69}},
                    true};
    renderSong(b, song);
    return b;
}

SampleBuffer makeGarageMusic(int rate) {
    SampleBuffer b = blank("music_garage", rate);
    // 32 beats in 24 s (80 a minute): the calm of the showroom.
    const Song song{24.0 / 32.0,
                    {{{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}}},
                    {41, 38, 46, 36},
                    {{0, 2, 77},  {2, 1, 76},  {3, 1, 74},  {4, 3, 72},  {7, 1, 69},
                     {8, 2, 74},  {10, 1, 72}, {11, 1, 69}, {12, 3, 65}, {15, 1, 69},
                     {16, 2, 70}, {18, 1, 72}, {19, 1, 74}, {20, 3, 77}, {23, 1, 74},
                     {24, 2, 72}, {26, 1, 70}, {27, 1, 69}, {28, 3, 67}, {31, 1, 72}},
                    false};
    renderSong(b, song);
    return b;
}

} // namespace

// [SECTION] bank -----------------------------------------------------------------

SampleBuffer synthesizeSound(std::string_view name, int rate) {
    if (rate < 8000 || rate > 192000) {
        Log::warning("synthesizeSound: sample rate " + std::to_string(rate) + " refused; '" +
                     std::string(name) + "' is empty");
        return {};
    }
    if (name == "click") return makeClick(rate);
    if (name == "horn") return makeHorn(rate);
    if (name == "engine") return makeEngine(rate);
    if (name == "win") return makeWin(rate);
    if (name == "lose") return makeLose(rate);
    if (name == "coin" || name == "garage_buy") return makeCoin(name, rate);
    if (name == "garage_back") return makeBack(rate);
    if (name == "garage_equip") return makeEquip(rate);
    if (name == "garage_part") return makePartChange(rate);
    if (name == "garage_upgrade") return makeUpgrade(rate);
    if (name == "seatbelt") return makeSeatbelt(rate);
    if (name == "music_menu") return makeMenuMusic(rate);
    if (name == "music_drive") return makeDriveMusic(rate);
    if (name == "music_garage") return makeGarageMusic(rate);
    SampleBuffer none;
    none.sampleRate = rate;
    return none;
}

SoundBank SoundBank::synthesize(int sampleRate) {
    // The loops are the long ones: each is made on its own thread while this one makes
    // the effects. The samples are the same either way.
    sine(); // the shared table, built once before the threads read it
    std::vector<std::pair<std::string_view, std::future<SampleBuffer>>> loops;
    SoundBank bank;
    for (const SoundInfo& s : kCatalogue) {
        if (s.loops) {
            try {
                loops.emplace_back(s.name,
                                   std::async(std::launch::async, [name = s.name, sampleRate] {
                                       return synthesizeSound(name, sampleRate);
                                   }));
                continue;
            } catch (const std::system_error&) {
                // No thread to be had: make it here.
            }
        }
        bank.clips_.emplace(std::string(s.name), synthesizeSound(s.name, sampleRate));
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
