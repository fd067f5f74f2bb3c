// The sound synthesiser: a bank renders every sound of a list at its rate, loops (made on
// threads of their own) the same as on this one; a circular canvas wraps what rings past
// its end to the start; a refused rate gives silence and a log line.

#include "audio/sound_synth.h"
#include "core/core.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kb;
using namespace kb::synth;

namespace {

SampleBuffer blip(int rate) {
    SampleBuffer b;
    b.sampleRate = rate;
    b.samples.assign(std::size_t(0.2 * rate), 0.0f);
    Canvas c{b.samples, rate, false};
    note(c, 0, 0.1, midiHz(69), 1.0f, Instrument{});
    normalise(b.samples, 0.5f);
    fadeTail(b.samples, rate);
    return b;
}

// A note that starts near the end of a one-second loop and rings on past it.
SampleBuffer wrapped(int rate) {
    SampleBuffer b;
    b.sampleRate = rate;
    b.samples.assign(std::size_t(rate), 0.0f);
    Canvas c{b.samples, rate, true};
    note(c, 0.9, 0.3, 220, 1.0f, Instrument{});
    return b;
}

constexpr SoundInfo kSounds[] = {
    {"blip", 0.2f, false, "an effect", blip},
    {"wrapped", 1.0f, true, "a loop", wrapped},
};

TEST(SoundSynth, ABankRendersEverySoundOfItsListAtItsRate) {
    const SoundBank bank = SoundBank::synthesize(kSounds, 22050);
    EXPECT_EQ(bank.size(), 2u);
    const SampleBuffer* effect = bank.find("blip");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->sampleRate, 22050);
    EXPECT_NEAR(effect->lengthSeconds(), 0.2f, 1e-4);
    EXPECT_LT(std::fabs(effect->samples.back()), 1e-3f); // faded out
    // The loop, made on a thread of its own, is the same as made here.
    ASSERT_NE(bank.find("wrapped"), nullptr);
    EXPECT_EQ(bank.find("wrapped")->samples, wrapped(22050).samples);
    EXPECT_EQ(bank.find("nothing"), nullptr);
}

TEST(SoundSynth, ACircularCanvasCarriesANotePastItsEndToItsStart) {
    const SampleBuffer b = wrapped(8000);
    auto loudness = [&](double from, double to) {
        float peak = 0;
        for (std::size_t i = std::size_t(from * 8000); i < std::size_t(to * 8000); ++i)
            peak = std::max(peak, std::fabs(b.samples[i]));
        return peak;
    };
    EXPECT_GT(loudness(0.0, 0.1), 0.5f); // the note's last 0.2 s, wrapped
    EXPECT_EQ(loudness(0.35, 0.85), 0.0f);
    EXPECT_GT(loudness(0.9, 1.0), 0.5f);
}

TEST(SoundSynth, ARefusedRateGivesSilenceAndALogLine) {
    LogCapture log;
    EXPECT_FALSE(synthRateSupported(4000));
    EXPECT_TRUE(renderSound(kSounds[0], 4000).samples.empty());
    EXPECT_TRUE(log.contains("'blip'"));
    EXPECT_TRUE(renderSound(SoundInfo{"none", 1, false, "", nullptr}, 8000).samples.empty());
}

} // namespace
