// The game's sounds, made by the engine's synthesiser when the sound starts up: the
// catalogue, the effects, the engine loop and the three music loops.
//
// [SECTION] lengths
// [SECTION] effects
// [SECTION] engine loop
// [SECTION] music
// [SECTION] catalogue

#include "menus/sound_bank.h"

#include "core/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kb {

namespace {

using namespace synth;

// [SECTION] lengths --------------------------------------------------------------

const SoundInfo* infoOf(std::string_view name);

// The length comes from the catalogue entry under this name, so the name must be catalogued: the
// entry is used without a null check. Each maker mixes into the silent buffer returned here.
SampleBuffer blank(std::string_view name, int rate) {
    SampleBuffer b;
    b.sampleRate = rate;
    const SoundInfo* info = infoOf(name);
    // Rounding matters because the lengths are floats: 0.35f is stored slightly below 0.35, so at
    // 44100 Hz truncation would give 15434 samples where llround gives 15435.
    b.samples.assign(std::size_t(std::llround(double(info->lengthSeconds) * rate)), 0.0f);
    return b;
}

// The inner list holds the strengths of the harmonics, fundamental first. The bell and the square
// lead leave the even ones at zero, which gives the hollow tone of a square wave.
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
    // Several layers are summed above without regard to their total level, so the peak is set only
    // once they are all in. The fade follows, to bring the end of the clip down without a step.
    normalise(b.samples, 0.7f);
    fadeTail(b.samples, rate);
    return b;
}

SampleBuffer makeHorn(int rate) {
    SampleBuffer b = blank("horn", rate);
    Canvas c{b.samples, rate, false};
    // Two reeds a major third apart, brassy (falling harmonics).
    const Instrument reed{{1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f}, 0.015, 0.06};
    // The held part is the clip length less the release and 5 ms, so both reeds die away inside
    // the buffer. A longer release shortens the hold by itself.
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
    // Notes start 0.12 s apart and last 0.14 s, so each overlaps the next slightly. The fourth
    // ends at 0.36 + 0.14 = 0.5 s, just where the chord enters.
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
    // A copy, so the wavering and the longer release do not reach the shared lead. The last note
    // is held from 0.9 to 1.6 s and its 0.3 s release ends at 1.9 s, inside the 2 s clip.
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
    // The name selects the length, so one recipe serves two catalogue entries.
    SampleBuffer b = blank(name, rate);
    Canvas c{b.samples, rate, false};
    const Instrument ring{{1, 0, 0.4f, 0, 0.2f}, 0.002, 0.05, 0.12};
    note(c, 0, 0.07, midiHz(83), 0.8f, ring);                        // B5
    // The second note fills whatever the clip length leaves: 0.35 s for the 0.5 s coin and 0.45 s
    // for the 0.6 s purchase. It starts at 0.07 s, so in both cases 0.08 s remains after the hold
    // for the ring to die away.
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
    // State of a one-pole low-pass filter, carried from sample to sample; resetting it inside the
    // loop would lose the smoothing.
    float low = 0;
    const std::size_t len = std::size_t(0.22 * rate);
    for (std::size_t i = 0; i < len && i < b.samples.size(); ++i) {
        const double t = double(i) / len;
        // The share of new noise let in per sample grows from 0.03 at the start to 0.28 at the
        // end, which raises the cutoff.
        const float smoothing = float(0.97 - 0.25 * t); // brightens as it passes
        low += (1.0f - smoothing) * (n.next() - low);
        // The half sine is 0 at both ends and 1 in the middle, so the whoosh starts and stops
        // without a step. The factor 3 makes up for the level the filter takes away.
        b.samples[i] += low * float(std::sin(3.14159265 * t)) * 3.0f;
    }
    // The click starts 0.02 s before the 0.22 s whoosh is over, so the two run together without a
    // gap.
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
    // Each note is louder than the one before, from 0.6 to 0.92, so the run builds up along with
    // the rising sweep.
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
    // At 0.4 s the clip holds 20 cycles of 50 Hz and 10 of 25 Hz. A new length or firing rate must
    // keep both counts whole, or the loop clicks at its join.
    SampleBuffer b = blank("engine", rate);
    const std::size_t n = b.samples.size();
    const double f0 = 50;
    const SineTable& s = sine();
    Noise rnd(5);
    // Scattered starting phases, in cycles from 0 to 1, keep the 16 harmonics from peaking
    // together in one sharp spike. The generator starts from a fixed number, so the engine sounds
    // the same on each run.
    std::array<float, 16> phases{};
    for (float& p : phases)
        p = 0.5f * (rnd.next() + 1.0f);
    std::vector<float> noise(n);
    for (float& v : noise)
        v = rnd.next();
    // Two passes around the circle: the second starts from the first's end state.
    std::vector<float> low(n);
    // State is deliberately not reset between passes. The second pass overwrites the first, so
    // sample 0 follows on from the filtered last sample just as it will when the loop repeats.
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
        // A raised cosine, cubed: 1 at each firing, 0.125 a quarter cycle away and 0 halfway
        // between. It gathers the noise into bursts, one per firing.
        const float pulse = float(std::pow(0.5 + 0.5 * std::cos(kTau * f0 * t), 3.0));
        v += 1.2f * low[i] * pulse;
        b.samples[i] = v;
    }
    // No fadeTail here: a faded end would be heard as a dip at each repeat, every 0.4 s.
    normalise(b.samples, 0.7f);
    return b;
}

// [SECTION] music ----------------------------------------------------------------

struct Step {
    double beat;
    double beats;
    int note;
};

// Four chords of eight beats make 32 beats, so beatSeconds must be the clip length divided by 32
// for the song to fill its buffer exactly.
struct Song {
    double beatSeconds;
    std::array<std::array<int, 3>, 4> chords; // one per two bars
    std::array<int, 4> bass;                  // the root, low
    std::vector<Step> melody;
    bool drive; // eighth-note bass and drums
};

// Adds the layers of a song to a buffer that blank has already sized and given its sample rate:
// pads, bass, then bells or drums, with the melody on top.
void renderSong(SampleBuffer& b, const Song& song) {
    Canvas c{b.samples, b.sampleRate, true};
    const double beat = song.beatSeconds;
    for (int chord = 0; chord < 4; ++chord) {
        // With the driving song's beat of 0.625 s, for example, the third chord (index 2) starts
        // at 2 * 8 * 0.625 = 10 s.
        const double start = chord * 8 * beat;
        for (int n : song.chords[std::size_t(chord)])
            note(c, start, 8 * beat - 0.1, midiHz(n), 0.22f, kPad);
        const double root = midiHz(song.bass[std::size_t(chord)]);
        if (song.drive) {
            // Sixteen eighths fill the eight beats. Even ones fall on the beat and are played
            // louder; each stops 0.03 s early so that repeated roots stay separate.
            for (int e = 0; e < 16; ++e)
                note(c, start + e * beat / 2, beat / 2 - 0.03, root, e % 2 ? 0.35f : 0.45f,
                     kPluckBass);
        } else {
            for (int h = 0; h < 4; ++h)
                note(c, start + h * 2 * beat, 2 * beat - 0.05, root, 0.45f, kPluckBass);
            // A bell arpeggio over the chord, an octave up, in eighths.
            const auto& ch = song.chords[std::size_t(chord)];
            for (int e = 0; e < 16; ++e) {
                // The three chord notes cycle against the eighths, and since 16 is not a multiple
                // of 3 the pattern ends on the first chord note. It starts afresh with each chord.
                const int n = ch[std::size_t(e % 3)] + 12;
                note(c, start + e * beat / 2, beat / 2, midiHz(n), 0.12f, kBell);
            }
        }
    }
    for (const Step& st : song.melody)
        note(c, st.beat * beat, st.beats * beat - 0.04, midiHz(st.note), 0.3f, kSoftLead);
    if (song.drive) {
        // One pass per beat: kick on even beats, snare on odd ones, and a short, quieter burst on
        // each half beat between them.
        for (int q = 0; q < 32; ++q) {
            const double at = q * beat;
            if (q % 2 == 0)
                sweep(c, at, 0.3, 120, 45, 0.5f, 0.12); // kick
            else
                noiseBurst(c, at, 0.15, 0.25f, 0.05, 0.55f, false, 100u + unsigned(q)); // snare
            noiseBurst(c, at + beat / 2, 0.05, 0.12f, 0.012, 0.3f, true, 200u + unsigned(q));
        }
    }
    // As in the engine loop there is no tail fade, which would leave a hole at each repeat.
    normalise(b.samples, 0.6f);
}

// The 18 here and the catalogue length of music_menu must change together, or the 32 beats no
// longer match the buffer. The other two songs are tied to their entries in the same way.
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

// The only song with drive set, so it has the eighth-note bass and drums and no bell arpeggio. Its
// half-beat melody steps last 0.3125 s, less the 0.04 s gap.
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

// A beat lasts 0.75 s and many melody notes are held for two or three beats; the last step starts
// at beat 31 and ends at 32, where the loop returns to its start.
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

// [SECTION] catalogue ------------------------------------------------------------

// The music loops last a whole number of bars, and 18 s, 20 s and 24 s each divide the
// 90 or 120 s a scene may give its music clip.
constexpr SoundInfo kCatalogue[] = {
    {"click", 0.1f, false, "button click", makeClick},
    {"horn", 0.6f, false, "two-tone car horn", makeHorn},
    {"engine", 0.4f, true, "engine loop; pitch and volume follow the revs", makeEngine},
    {"win", 2.0f, false, "level completed jingle", makeWin},
    {"lose", 2.0f, false, "level failed jingle", makeLose},
    {"coin", 0.5f, false, "coins paid into the balance",
     [](int rate) { return makeCoin("coin", rate); }},
    {"garage_buy", 0.6f, false, "a car or part bought: coins spent",
     [](int rate) { return makeCoin("garage_buy", rate); }},
    {"garage_back", 0.2f, false, "back out of a garage screen", makeBack},
    {"garage_equip", 0.4f, false, "a part or car equipped", makeEquip},
    {"garage_part", 0.35f, false, "a cosmetic part swapped on the car", makePartChange},
    {"garage_upgrade", 0.8f, false, "a performance upgrade bought", makeUpgrade},
    {"seatbelt", 0.3f, false, "seat belt fastened", makeSeatbelt},
    {"music_menu", 18.0f, true, "menu music: C Am F G, eight bars", makeMenuMusic},
    {"music_drive", 20.0f, true, "driving music: Em C G D, eight bars", makeDriveMusic},
    {"music_garage", 24.0f, true, "garage music: F Dm Bb C, eight slow bars", makeGarageMusic},
};

// Declared near the top because blank needs it, but defined here because the catalogue itself
// names the makers. The match is exact, and the pointer leads into a constant table, so it stays
// valid for the whole run.
const SoundInfo* infoOf(std::string_view name) {
    for (const SoundInfo& s : kCatalogue)
        if (s.name == name) return &s;
    return nullptr;
}

} // namespace

// A view of the constant table, not a copy: callers own nothing and may keep it.
std::span<const SoundInfo> soundCatalogue() {
    return kCatalogue;
}

const SoundInfo* findSound(std::string_view name) {
    return infoOf(name);
}

// For example "horn" gives {"horn", 0.6}. No samples are made here; only the name and length are
// handed out.
AudioClip soundClip(std::string_view name) {
    if (const SoundInfo* s = findSound(name)) return {std::string(s->name), s->lengthSeconds};
    Log::warning("soundClip: no sound named '" + std::string(name) + "'; the source stays silent");
    return {};
}

// A catalogued name goes straight to renderSound. For other names the rate decides: an unsupported
// one is logged and gives a default buffer, a supported one gives no samples but keeps the
// requested rate.
SampleBuffer synthesizeSound(std::string_view name, int rate) {
    if (const SoundInfo* s = findSound(name)) return renderSound(*s, rate);
    if (!synthRateSupported(rate)) {
        Log::warning("synthesizeSound: sample rate " + std::to_string(rate) + " refused; '" +
                     std::string(name) + "' is empty");
        return {};
    }
    SampleBuffer none;
    none.sampleRate = rate;
    return none;
}

CarSounds carSounds() {
    return {soundClip("engine"), soundClip("horn")};
}

} // namespace kb
