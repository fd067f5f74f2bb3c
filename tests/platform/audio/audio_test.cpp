// Audio sources' playback clock, their lifecycle (play on awake, stop on disable),
// one-shots, the listener volume, and what the null backend records.

#include "audio/audio.h"
#include "core/core.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kb;

namespace {

// Steps AudioSource frame by frame through the engine and checks when it reports playing, while
// the null backend records the plays, stops, pauses and resumes it is told of. Most tests get
// their source from load(), which builds a one-object scene, and then count frames: at 60 a
// second, a 1 s clip at pitch 1 ends on the 60th. The tests run up to one frame before the
// expected end and then one more, so an end that is a frame early or late fails.
constexpr float kFrame = 1.0f / 60.0f;
const AudioClip kClick{"click", 1.0f};
const AudioClip kHorn{"horn", 0.5f};

struct AudioFixture : ::testing::Test {
    LogCapture log;
    // Engine and backend come before audio, which is constructed from both; destruction runs in
    // reverse, so audio goes first.
    Engine engine;
    NullAudioBackend backend;
    AudioSystem audio{engine, backend};

    // The listener volume is static and would otherwise carry over into the next test.
    void TearDown() override { AudioListener::setVolume(1); }

    // One source on "Speaker", with the given clip and playOnAwake off unless asked.
    AudioSource& load(AudioClip clip, bool playOnAwake = false, bool active = true) {
        // Fields set after addComponent still count at load, because play on awake happens once
        // the builder has filled them in. The captures are by value, so the builder does not
        // depend on this call's parameters staying alive.
        engine.registerScene("Audio", [=](Scene& s) {
            GameObject& o = s.createObject("Speaker");
            auto& src = o.addComponent<AudioSource>();
            src.clip = clip;
            src.playOnAwake = playOnAwake;
            o.setActive(active);
        });
        EXPECT_TRUE(engine.loadSceneNow("Audio"));
        // The reference points into the loaded scene and is good until that scene is replaced.
        return *engine.find("Speaker")->getComponent<AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
};

// The expected count is 60 / pitch: 30 at pitch 2, 120 at 0.5. The time scale must not change it,
// not even at 0.
struct TimingCase {
    float pitch;
    float timeScale;
    int framesPlaying; // a 1 s clip at 60 frames a second of unscaled time
};

class AudioTimingFixture : public AudioFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AudioTimingFixture, PlaysForTheClipLengthInUnscaledTimeOverThePitch) {
    const TimingCase c = GetParam();
    AudioSource& src = load(kClick);
    src.pitch = c.pitch;
    engine.clock().timeScale = c.timeScale;
    src.play();
    EXPECT_TRUE(src.isPlaying());
    frames(c.framesPlaying - 1);
    EXPECT_TRUE(src.isPlaying());
    frames(1);
    EXPECT_FALSE(src.isPlaying());
    // A few frames more show that the source does not start over, and the play count below stays
    // at 1.
    frames(5);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(backend.timesPlayed("click"), 1);
}

INSTANTIATE_TEST_SUITE_P(PitchAndTimeScale, AudioTimingFixture,
                         ::testing::Values(TimingCase{1, 1, 60}, TimingCase{1, 0, 60},
                                           TimingCase{1, 0.5f, 60}, TimingCase{2, 1, 30},
                                           TimingCase{0.5f, 1, 120}));

TEST_F(AudioFixture, LoopingPlaysUntilStoppedAndPlayRestarts) {
    AudioSource& src = load(kClick);
    src.loop = true;
    src.play();
    frames(150);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.5, 1e-3); // 2.5 s into a 1 s loop
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(backend.stops(), 1);
    src.stop(); // nothing sounds: no second notice
    EXPECT_EQ(backend.stops(), 1);

    src.loop = false;
    src.play();
    frames(30);
    src.play(); // from the beginning again
    // Without the restart the clip would have ended 30 frames after the second play; now it lasts
    // the full 60.
    frames(59);
    EXPECT_TRUE(src.isPlaying());
    frames(1);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, PauseKeepsThePositionForUnPause) {
    AudioSource& src = load(kClick);
    src.play();
    frames(30);
    src.pause();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(src.isPaused());
    // Paused frames do not count: 30 before the pause and 30 after it make up the clip's 60.
    frames(100);
    src.unPause();
    EXPECT_TRUE(src.isPlaying());
    frames(29);
    EXPECT_TRUE(src.isPlaying());
    frames(1);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(backend.pauses(), 1);
    EXPECT_EQ(backend.resumes(), 1);
}

TEST_F(AudioFixture, PlayOnAwakePlaysAtEachActivationAndDeactivationStops) {
    // Loaded inactive, so the load itself must play nothing even with playOnAwake set.
    AudioSource& music = load(kClick, /*playOnAwake=*/true, /*active=*/false);
    EXPECT_EQ(backend.timesPlayed("click"), 0);
    GameObject& speaker = music.gameObject();

    speaker.setActive(true);
    EXPECT_EQ(backend.timesPlayed("click"), 1);
    EXPECT_TRUE(music.isPlaying());
    frames(30);

    speaker.setActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(backend.stops(), 1);

    speaker.setActive(true); // from the start again
    EXPECT_EQ(backend.timesPlayed("click"), 2);
    // The 30 frames from the first activation are forgotten; had the position been kept, the clip
    // would be over by now.
    frames(59);
    EXPECT_TRUE(music.isPlaying());

    music.setEnabled(false); // disabling the source stops it as well
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(backend.stops(), 2);
}

TEST_F(AudioFixture, PlayOnAwakeAtSceneLoadAndSilentSourcesWithoutAClip) {
    engine.registerScene("Mixed", [](Scene& s) {
        // playOnAwake is left alone here, so this also shows that it is on by default.
        s.createObject("Music").addComponent<AudioSource>().clip = {"theme", 30};
        s.createObject("Empty").addComponent<AudioSource>(); // no clip: nothing, no warning
        auto& quiet = s.createObject("Quiet").addComponent<AudioSource>();
        quiet.clip = kClick;
        quiet.playOnAwake = false;
    });
    ASSERT_TRUE(engine.loadSceneNow("Mixed"));
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_EQ(backend.played()[0].source, "Music");
    EXPECT_EQ(backend.played()[0].clip, "theme");
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(AudioFixture, RefusesToPlayWhenInactiveOrWithoutAClip) {
    AudioSource& src = load(kClick, false, /*active=*/false);
    src.play();
    src.playOneShot(kHorn);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(log.contains("'Speaker': play() refused, the source is not active and enabled"));

    // load() left playOnAwake off, so activating the source plays nothing and the recorded list
    // can still be empty at the end.
    src.gameObject().setActive(true);
    src.clip = {};
    src.play();
    EXPECT_TRUE(log.contains("play() with no clip"));
    EXPECT_TRUE(backend.played().empty());
}

TEST_F(AudioFixture, OneShotsPlayOverTheClipAtTheirScaleAndStopEndsThem) {
    AudioSource& src = load(kClick);
    src.volume = 0.8f;
    src.playOneShot(kHorn, 0.5f);
    EXPECT_FALSE(src.isPlaying()); // one-shots are not the clip
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_TRUE(backend.played()[0].oneShot);
    // The scale multiplies the source's own volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(backend.played()[0].volume, 0.4f);

    src.stop(); // the horn still sounds: the backend is told
    EXPECT_EQ(backend.stops(), 1);
    src.playOneShot(kHorn);
    // 31 frames are about 0.517 s, so the horn has run out and the stop after it sends no new
    // notice; the count stays at 1.
    frames(31); // past the horn's 0.5 s
    src.stop();
    EXPECT_EQ(backend.stops(), 1);
}

TEST_F(AudioFixture, ListenerVolumeIsClampedAndHeardThroughEverySource) {
    struct Row {
        float set;
        float expected;
    };
    // Values outside 0 to 1 are clamped, infinity included. NaN has no nearer end to go to, so it
    // is tested separately below: it is refused and the previous 0.5 stays.
    const Row rows[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {0, 0}, {1, 1}, {INFINITY, 1}};
    for (const Row& r : rows) {
        AudioListener::setVolume(r.set);
        EXPECT_EQ(AudioListener::volume(), r.expected) << r.set;
    }
    AudioListener::setVolume(0.5f);
    AudioListener::setVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(log.contains("volume NaN refused"));

    AudioSource& src = load(kClick);
    src.volume = 0.6f;
    src.play();
    src.mute = true;
    // Played a second time because the backend records the audible volume at the moment of the
    // play: 0.6 * 0.5 = 0.3 at first, then 0 once muted.
    src.play();
    ASSERT_EQ(backend.played().size(), 2u);
    EXPECT_FLOAT_EQ(backend.played()[0].audibleVolume, 0.3f);
    EXPECT_EQ(backend.played()[1].audibleVolume, 0.0f);
    EXPECT_TRUE(src.isPlaying()); // muted sources still play
}

TEST(AudioWithoutBackend, SourcesKeepTimeSilently) {
    LogCapture log;
    // No AudioSystem is created here, so the source's clock has to advance with the engine alone.
    Engine engine;
    engine.registerScene(
        "S", [](Scene& s) { s.createObject("A").addComponent<AudioSource>().clip = kClick; });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    auto& src = *engine.find("A")->getComponent<AudioSource>();
    EXPECT_TRUE(src.isPlaying());
    for (int i = 0; i < 60; ++i)
        engine.runFrame(kFrame);
    EXPECT_FALSE(src.isPlaying());
    // Play and stop would each notify a backend; with none present they must pass without a
    // warning.
    src.play();
    src.stop();
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

} // namespace
