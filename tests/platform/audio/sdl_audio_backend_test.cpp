// The SDL backend: without a device it says so and stays silent while the game's
// sources keep time; with SDL's dummy device it follows sources from play to stop, and
// lets go of one destroyed while its clip still sounds.

#include "audio/audio.h"
#include "core/core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace kb;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What the backend is given to make: a held tone.
SampleBuffer tone(int rate) {
    SampleBuffer b;
    b.sampleRate = rate;
    b.samples.assign(std::size_t(2 * rate), 0.0f);
    synth::Canvas c{b.samples, rate, false};
    synth::note(c, 0, 1.8, 440, 0.5f, synth::Instrument{});
    return b;
}

constexpr SoundInfo kSounds[] = {
    {"jingle", 2.0f, false, "an effect", tone},
    {"music", 2.0f, true, "a loop", tone},
    {"horn", 2.0f, false, "an effect", tone},
};

// Chooses SDL's audio driver for the backends made in this scope.
struct AudioDriver {
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

struct BackendFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    std::unique_ptr<SdlAudioBackend> backend;
    std::unique_ptr<AudioSystem> system;

    void open(const char* driver) {
        AudioDriver chosen(driver);
        SdlAudioBackend::Options options;
        options.sounds = kSounds;
        backend = std::make_unique<SdlAudioBackend>(options);
        system = std::make_unique<AudioSystem>(engine, *backend);
    }
    ~BackendFixture() override {
        engine.shutdown(); // sources stop before the backend goes
        system.reset();
        backend.reset();
    }
    // "Speaker" and "Horn" sources, not playing.
    void load() {
        engine.registerScene("S", [](Scene& s) {
            for (const char* name : {"Speaker", "Horn"}) {
                auto& a = s.createObject(name).addComponent<AudioSource>();
                a.playOnAwake = false;
            }
        });
        ASSERT_TRUE(engine.loadSceneNow("S"));
    }
    AudioSource& source(const char* name) {
        return *engine.find(name)->getComponent<AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
};

TEST_F(BackendFixture, WithoutADeviceItLogsWhyAndTheGameRunsSilent) {
    open("no-such-audio-driver");
    EXPECT_FALSE(backend->hasDevice());
    EXPECT_FALSE(backend->deviceError().empty());
    EXPECT_TRUE(log.contains("runs silent"));
    load();
    AudioSource& speaker = source("Speaker");
    speaker.clip = {"jingle", 2.0f};
    speaker.play();
    frames(60);
    EXPECT_TRUE(speaker.isPlaying()); // the source keeps its own time
    EXPECT_EQ(backend->trackedSources(), 0);
    frames(60);
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(BackendFixture, FollowsASourceFromPlayToStop) {
    open("dummy");
    if (!backend->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    load();
    AudioSource& speaker = source("Speaker");
    speaker.clip = {"music", 2.0f};
    speaker.loop = true;
    speaker.play();
    source("Horn").clip = {"horn", 2.0f};
    source("Horn").playOneShot(source("Horn").clip);
    frames(2);
    EXPECT_GE(backend->trackedSources(), 1); // the looping music at least
    speaker.stop();
    source("Horn").stop();
    EXPECT_EQ(backend->trackedSources(), 0);

    backend->setMuted(true);
    EXPECT_TRUE(backend->muted());
    speaker.play();
    EXPECT_EQ(backend->trackedSources(), 1); // muted, it still plays
}

TEST_F(BackendFixture, LetsGoOfASourceDestroyedWhileItsClipSounds) {
    open("dummy");
    if (!backend->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    load();
    AudioSource& speaker = source("Speaker");
    speaker.clip = {"music", 0.05f}; // the game thinks it short: it stops telling
    speaker.play();
    frames(6); // by the source's clock the clip is over
    EXPECT_FALSE(speaker.isPlaying());
    engine.destroy(speaker.gameObject());
    frames(2);
    EXPECT_EQ(backend->trackedSources(), 0);
}

TEST_F(BackendFixture, AClipWithNoSoundIsNamedOnceAndSkipped) {
    open("dummy");
    if (!backend->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    load();
    AudioSource& speaker = source("Speaker");
    speaker.clip = {"kazoo", 1};
    speaker.play();
    speaker.play();
    EXPECT_EQ(backend->trackedSources(), 0);
    EXPECT_TRUE(log.contains("'kazoo'"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

} // namespace
