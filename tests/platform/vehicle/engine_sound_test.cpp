// The engine note of the car template: silent until the player's engine runs, then its
// pitch follows the revs through the gears and its volume the revs and the pedal.

#include "vehicle_fixture.h"

#include "audio/audio.h"
#include "vehicle/engine_sound.h"
#include "vehicle/keyboard_driving.h"

using namespace kb;
using namespace kb::test;

namespace {

struct RevsCase {
    float speedFraction;
    float revsLow, revsHigh;
};

class EngineRevs : public ::testing::TestWithParam<RevsCase> {};

TEST_P(EngineRevs, RevsClimbThroughEachGearAndDropAtTheChange) {
    const RevsCase c = GetParam();
    const float r = EngineSound::revsAt(c.speedFraction, 5);
    EXPECT_GE(r, c.revsLow) << c.speedFraction;
    EXPECT_LE(r, c.revsHigh) << c.speedFraction;
}

// First gear tops out at 0.276 of the top speed, second at 0.480.
INSTANTIATE_TEST_SUITE_P(FiveGears, EngineRevs,
                         ::testing::Values(RevsCase{0, 0, 0}, RevsCase{0.27f, 0.95f, 1},
                                           RevsCase{0.28f, 0.4f, 0.45f}, RevsCase{0.47f, 0.95f, 1},
                                           RevsCase{1, 1, 1}, RevsCase{1.5f, 1, 1},
                                           RevsCase{-1, 0, 0}, RevsCase{std::nanf(""), 0, 0}));

struct EngineNote : VehicleFixture {
    NullAudioBackend backend;
    AudioSystem audio{engine, backend};
    VehicleController* car = nullptr;
    EngineSound* sound = nullptr;
    AudioSource* source = nullptr;

    void loadCar(bool player = true) {
        load([&](Scene& s) { car = &addCar(s, player); });
        car->externalInput = true;
        sound = car->gameObject().getComponent<EngineSound>();
        source = car->gameObject().getComponent<AudioSource>();
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(source, nullptr);
    }
};

TEST_F(EngineNote, SoundsOnlyWhileThePlayersEngineRuns) {
    loadCar();
    seconds(0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend.timesPlayed("engine"), 0);

    car->startEngine();
    step();
    ASSERT_TRUE(source->isPlaying());
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_TRUE(backend.played()[0].loop);
    EXPECT_NEAR(source->pitch, sound->idlePitch, 1e-4f);
    seconds(2);
    EXPECT_EQ(backend.timesPlayed("engine"), 1); // one loop, not one play a frame

    engine.clock().timeScale = 0; // the paused game holds the note
    step();
    EXPECT_TRUE(source->isPaused());
    engine.clock().timeScale = 1;
    step();
    EXPECT_TRUE(source->isPlaying());

    car->killEngine();
    step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_GE(backend.stops(), 1);
}

TEST_F(EngineNote, TheHornKeySoundsThePlayersHorn) {
    loadCar();
    EXPECT_TRUE(KeyboardDriving::key(engine, 'h', true));
    step();
    EXPECT_EQ(backend.timesPlayed("horn"), 1);
    EXPECT_EQ(backend.timesPlayed("engine"), 0); // its own source, not the engine's
    EXPECT_FALSE(KeyboardDriving::key(engine, 'h', false));
}

TEST_F(EngineNote, ATrafficCarStaysSilent) {
    loadCar(false);
    car->startEngine();
    car->input.throttle = 1;
    seconds(1);
    EXPECT_EQ(backend.timesPlayed("engine"), 0);
}

TEST_F(EngineNote, PitchAndVolumeRiseWithSpeedAndThePedal) {
    loadCar();
    car->startEngine();
    step();
    const float idleVolume = source->volume;

    car->input.throttle = 1;
    seconds(1.5f); // in first or second gear
    EXPECT_GT(car->speedKmh(), 10.0f);
    EXPECT_GT(source->pitch, sound->idlePitch + 0.3f);
    const float loaded = source->volume;
    EXPECT_GT(loaded, idleVolume + 0.2f);

    car->input.throttle = 0; // off the gas: quieter at once, the revs follow the speed
    seconds(0.5f);
    EXPECT_LT(source->volume, loaded - 0.2f);
    EXPECT_GT(source->pitch, sound->idlePitch);

    sound->volumeScale = 0; // the game's effect volume at 0
    seconds(1);
    EXPECT_LT(source->volume, 0.01f);
}

} // namespace
