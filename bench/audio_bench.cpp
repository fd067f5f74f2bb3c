// The mixer's cost per 10 ms block (480 stereo frames at 48 kHz), as the audio
// callback pays it: a driving scene's usual load (the music, the engine at a moving
// pitch, two effects) and the worst case of every voice sounding. The budget is the
// block's own 10 ms; a mixer that needs a few microseconds leaves the device idle.

#include "audio/audio_mixer.h"
#include "audio/sound_synth.h"
#include "menus/sound_bank.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBlock = 480;

const kb::SoundBank& bank() {
    static const kb::SoundBank b = kb::SoundBank::synthesize(kb::soundCatalogue(), 48000);
    return b;
}

void mixBlocks(benchmark::State& state, kb::AudioMixer& mixer) {
    std::vector<float> out(2 * kBlock);
    float pitch = 1;
    for (auto _ : state) {
        pitch = pitch > 2.2f ? 0.8f : pitch + 0.01f; // the engine revving
        mixer.setChannel(1, 0.7f, pitch);
        mixer.mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = mixer.activeVoices();
}

void BM_MixDrivingScene(benchmark::State& state) {
    kb::AudioMixer mixer(48000);
    mixer.play(0, bank().find("music_drive"), 1, false, true);
    mixer.play(1, bank().find("engine"), 1, false, true);
    mixer.play(2, bank().find("horn"), 1, false, true); // effects, looped to last
    mixer.play(3, bank().find("click"), 1, false, true);
    mixBlocks(state, mixer);
}
BENCHMARK(BM_MixDrivingScene);

void BM_MixEveryVoice(benchmark::State& state) {
    kb::AudioMixer mixer(48000);
    for (int v = 0; v < kb::AudioMixer::kVoices; ++v) {
        mixer.setChannel(v, 0.02f, 0.5f + 0.03f * float(v)); // odd pitches: interpolation
        mixer.play(v, bank().find(v % 2 ? "music_menu" : "engine"), 1, false, true);
    }
    mixBlocks(state, mixer);
}
BENCHMARK(BM_MixEveryVoice);

} // namespace
