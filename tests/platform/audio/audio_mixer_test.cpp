// The software mixer, driven block by block with no device: sums with volumes and the
// listener volume, seamless loops, stop, pause, mute, pitch, and its limits.

#include "audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kb;

namespace {

// Drives AudioMixer by hand: a test sends commands, asks for blocks of samples and compares them
// with values worked out from constant or ramp clips. A play or stop waits in a queue until the
// next block takes it. Volume, stop, pause and mute changes are spread over one block, so many
// tests throw away the block after a command and measure the one after that. Positions are
// therefore counted in blocks of 480 frames, including the discarded ones.
constexpr int kBlock = 480; // 10 ms at 48 kHz

// A flat clip makes the expected output a plain product of volumes, whatever the playback
// position.
SampleBuffer constant(float value, int frames) {
    SampleBuffer b;
    b.samples.assign(std::size_t(frames), value);
    return b;
}

// 0 up to 0.8 (below the limiter's knee): every sample tells its own index.
SampleBuffer ramp(int frames) {
    SampleBuffer b;
    // The last sample stays just under 0.8: for 700 frames it is 0.8 * 699 / 700, about 0.7989.
    // Even 48000 frames give steps of about 0.000017, wider than the 1e-6 tolerance, so a position
    // wrong by one frame is noticed.
    for (int i = 0; i < frames; ++i)
        b.samples.push_back(0.8f * float(i) / float(frames));
    return b;
}

struct Mixer : ::testing::Test {
    AudioMixer mixer{48000};
    std::vector<float> out = std::vector<float>(2 * kBlock);

    // Left channel of one more block.
    std::vector<float> block(int frames = kBlock) {
        // No mix here can give -9, so a frame the mixer leaves unwritten, or adds to instead of
        // overwriting, stands out.
        out.assign(2 * std::size_t(frames), -9.0f);
        mixer.mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            // Output is interleaved, left at 2i and right at 2i + 1. Both sides must agree, which
            // lets the tests look at the left one alone.
            EXPECT_EQ(out[2 * std::size_t(i)], out[2 * std::size_t(i) + 1]) << "frame " << i;
            left.push_back(out[2 * std::size_t(i)]);
        }
        return left;
    }
    static float peak(const std::vector<float>& v) {
        float p = 0;
        for (float x : v)
            p = std::max(p, std::fabs(x));
        return p;
    }
};

TEST_F(Mixer, SumsSourcesAtTheirVolumesTimesTheListenerVolume) {
    const SampleBuffer a = constant(0.5f, 48000), b = constant(0.25f, 48000);
    mixer.setChannel(0, 0.5f, 1);
    mixer.setChannel(1, 1.0f, 1);
    // After the buffer come the play's own volume, whether it is a one-shot, and whether it loops.
    ASSERT_TRUE(mixer.play(0, &a, 1, false, false));
    ASSERT_TRUE(mixer.play(1, &b, 0.8f, true, false)); // a one-shot at 0.8 of its volume
    mixer.setListenerVolume(0.5f);
    block(); // the listener volume glides to 0.5 over this block
    // Works out as (0.25 + 0.2) * 0.5 = 0.225; the channel, play and listener volumes all
    // multiply.
    for (float v : block())
        EXPECT_NEAR(v, (0.5f * 0.5f + 0.25f * 0.8f) * 0.5f, 1e-6f);

    mixer.setChannel(0, 0.0f, 1); // one source turned down: the other remains
    block();
    for (float v : block())
        EXPECT_NEAR(v, 0.25f * 0.8f * 0.5f, 1e-6f);
}

TEST_F(Mixer, VolumeChangesGlideAcrossOneBlockInsteadOfJumping) {
    const SampleBuffer a = constant(1.0f, 48000);
    mixer.setChannel(0, 0.2f, 1);
    mixer.play(0, &a, 1, false, false);
    block();
    mixer.setChannel(0, 0.8f, 1);
    const std::vector<float> glide = block();
    // A rise of 0.6 over 480 frames is about 0.00125 per frame, well under the limit, whereas a
    // jump would show as a single step of 0.6.
    for (std::size_t i = 1; i < glide.size(); ++i)
        EXPECT_LT(std::fabs(glide[i] - glide[i - 1]), 0.01f) << i;
    EXPECT_NEAR(glide.back(), 0.8f, 1e-4f);
}

TEST_F(Mixer, ALoopJoinsItsEndToItsStartWithoutAGap) {
    const SampleBuffer r = ramp(700); // not a multiple of the block
    mixer.play(0, &r, 1, false, true);
    std::vector<float> played;
    // Five blocks are 2400 frames, so the joins at 700, 1400 and 2100 all fall inside a block and
    // not on its edge.
    for (int b = 0; b < 5; ++b)
        for (float v : block())
            played.push_back(v);
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_NEAR(played[i], r.samples[i % 700], 1e-6f) << "frame " << i;
    EXPECT_FALSE(mixer.channelIdle(0));
}

TEST_F(Mixer, AClipThatIsNotLoopedEndsAndFreesItsChannel) {
    const SampleBuffer r = ramp(700);
    mixer.play(0, &r, 1, false, false);
    EXPECT_FALSE(mixer.channelIdle(0)); // sent, not yet taken
    // Declarators are evaluated left to right, so first really is the earlier block. The clip's
    // last frame, 699, lands at 699 - 480 = 219 in the second, and silence must start at 220.
    const std::vector<float> first = block(), second = block();
    EXPECT_NEAR(second[700 - kBlock - 1], r.samples[699], 1e-6f);
    for (int i = 700 - kBlock; i < kBlock; ++i)
        ASSERT_EQ(second[std::size_t(i)], 0.0f) << i;
    EXPECT_TRUE(mixer.channelIdle(0));
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(Mixer, StopEndsTheClipAndItsOneShotsAfterAOneBlockFade) {
    const SampleBuffer a = constant(0.5f, 48000);
    mixer.play(0, &a, 1, false, true);
    mixer.play(0, &a, 1, true, false);
    block();
    mixer.stop(0);
    const std::vector<float> fade = block();
    // Clip and one-shot add up to about 1.0, so a start above 0.9 shows that both are still
    // sounding when the fade begins.
    EXPECT_GT(fade.front(), 0.9f);
    EXPECT_LT(fade.back(), 0.01f);
    EXPECT_EQ(peak(block()), 0.0f);
    EXPECT_TRUE(mixer.channelIdle(0));
}

TEST_F(Mixer, PlayReplacesTheChannelsClipButNotItsOneShots) {
    const SampleBuffer a = constant(0.5f, 48000), b = constant(0.25f, 48000);
    mixer.play(0, &a, 1, true, false); // one-shot
    mixer.play(0, &a, 1, false, true);
    block();
    mixer.play(0, &b, 1, false, true); // the looping clip gives way to b
    block();
    // The block before this one holds the changeover. Now the one-shot and b remain, and their sum
    // of 0.75 stays below the limiter's knee.
    for (float v : block())
        EXPECT_NEAR(v, 0.5f + 0.25f, 1e-6f);
    EXPECT_EQ(mixer.activeVoices(), 2);
}

TEST_F(Mixer, PauseHoldsThePositionAndResumeCarriesOnFromIt) {
    const SampleBuffer r = ramp(48000);
    mixer.play(0, &r, 1, false, false);
    block();
    mixer.pause(0);
    block(); // fades out while it still advances one block
    EXPECT_EQ(peak(block()), 0.0f);
    EXPECT_EQ(peak(block()), 0.0f);
    EXPECT_FALSE(mixer.channelIdle(0)); // a paused clip keeps its channel
    // Two blocks have been consumed, the second during the fade-out, so playback resumes at frame
    // 960 and this block ends on frame 1439. The silent blocks moved nothing.
    mixer.resume(0);
    const std::vector<float> back = block();
    // Compared as a ratio because the ramp is only about 0.024 here, where an absolute tolerance
    // of 1e-3 would say little.
    EXPECT_NEAR(back.back() / r.samples[3 * kBlock - 1], 1.0f, 1e-3f); // faded back in
    for (float v : block(1))
        EXPECT_NEAR(v, r.samples[3 * kBlock], 1e-6f);
}

TEST_F(Mixer, MuteSilencesEverythingWhileClipsPlayOn) {
    const SampleBuffer r = ramp(48000);
    mixer.play(0, &r, 1, false, false);
    mixer.setMuted(true);
    block(); // fades out
    EXPECT_EQ(peak(block()), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 1);
    mixer.setMuted(false);
    block(); // fades in
    const std::vector<float> after = block();
    // Unlike a pause, the muted blocks count: 480 frames each for fade-out, silence and fade-in
    // put the next frame at 1440.
    EXPECT_NEAR(after.front(), r.samples[3 * kBlock], 1e-6f); // it went on playing
}

struct PitchCase {
    float pitch;
    int framesSounding; // of a 960-frame clip
};

class MixerPitch : public Mixer, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitch, PitchScalesThePlaybackRate) {
    const PitchCase c = GetParam();
    const SampleBuffer a = constant(0.5f, 960);
    mixer.setChannel(0, 1, c.pitch);
    mixer.play(0, &a, 1, false, false);
    int sounding = 0;
    // Ten blocks are 4800 frames, beyond the longest case that ends (960 / 0.5 = 1920). At pitch 0
    // the position never advances, so all 4800 sound.
    for (int b = 0; b < 10; ++b)
        for (float v : block())
            sounding += v != 0;
    EXPECT_EQ(sounding, c.framesSounding);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerPitch,
                         ::testing::Values(PitchCase{1, 960}, PitchCase{2, 480},
                                           PitchCase{0.5f, 1920}, PitchCase{1.5f, 640},
                                           PitchCase{0, 4800})); // 0 holds the clip

TEST_F(Mixer, HalfPitchInterpolatesBetweenSamples) {
    SampleBuffer three;
    three.samples = {0.0f, 0.4f, 0.8f};
    mixer.setChannel(0, 1, 0.5f);
    mixer.play(0, &three, 1, false, false);
    const std::vector<float> v = block(8);
    // The position moves by half a sample: at 2.5 it lies midway between 0.8 and the silence after
    // the clip, giving 0.4, and at 3 the clip is over.
    const float want[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f, 0, 0}; // toward silence at the end
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(v[std::size_t(i)], want[i], 1e-6f) << i;
}

TEST_F(Mixer, ALoudSumIsKneedBelowFullScaleInsteadOfClipping) {
    const SampleBuffer a = constant(0.9f, 48000);
    for (int ch = 0; ch < 4; ++ch)
        mixer.play(ch, &a, 1, false, true);
    // The raw sum is 4 * 0.9 = 3.6, far above full scale; the result must stay loud yet below 1.
    const std::vector<float> v = block();
    EXPECT_LT(peak(v), 1.0f);
    EXPECT_GT(peak(v), 0.95f);
}

TEST_F(Mixer, RefusesBadCommandsAndCountsPlaysBeyondItsVoices) {
    const SampleBuffer a = constant(0.5f, 48000);
    const SampleBuffer empty;
    EXPECT_FALSE(mixer.play(-1, &a, 1, false, false));
    EXPECT_FALSE(mixer.play(AudioMixer::kChannels, &a, 1, false, false));
    EXPECT_FALSE(mixer.play(0, nullptr, 1, false, false));
    EXPECT_FALSE(mixer.play(0, &empty, 1, false, false));
    EXPECT_FALSE(mixer.stop(AudioMixer::kChannels));

    for (int i = 0; i < AudioMixer::kVoices + 3; ++i)
        mixer.play(0, &a, 1, true, false);
    // The voice limit is applied when the block takes the queued plays, so the three extra ones
    // are counted as dropped here.
    block();
    EXPECT_EQ(mixer.activeVoices(), AudioMixer::kVoices);
    EXPECT_EQ(mixer.droppedPlays(), 3);

    int accepted = 0; // the queue holds a fixed number between two blocks
    // Nothing plays on channel 1, yet stop returns true while there is room: the result tells
    // whether the command was queued. The block below empties the queue, and stop is accepted
    // again.
    for (int i = 0; i < AudioMixer::kQueueSize + 10; ++i)
        accepted += mixer.stop(1);
    EXPECT_EQ(accepted, AudioMixer::kQueueSize);
    block();
    EXPECT_TRUE(mixer.stop(1));
}

TEST_F(Mixer, NotANumberForAVolumeOrPitchIsTakenAsSilence) {
    const SampleBuffer a = constant(0.5f, 48000);
    mixer.setChannel(0, std::nanf(""), std::nanf(""));
    mixer.setListenerVolume(std::nanf(""));
    mixer.play(0, &a, std::nanf(""), false, false);
    block();
    const std::vector<float> v = block();
    // Checked apart from the peak, because std::max(p, NaN) keeps p and a block full of NaN would
    // otherwise pass as silence.
    for (float x : v)
        ASSERT_FALSE(std::isnan(x));
    EXPECT_EQ(peak(v), 0.0f);
}

} // namespace
