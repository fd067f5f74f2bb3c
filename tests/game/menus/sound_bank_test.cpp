// The game's synthesised clips: each one the game names exists, sounds, stays below full
// scale and lasts its catalogue length; effects end in silence and loops join without a
// step.

#include "app/game.h"
#include "audio/audio_source.h"
#include "core/core.h"
#include "menus/sound_bank.h"
#include "vehicle/car_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kb;

namespace {

constexpr int kRate = 48000;

const SoundBank& bank() {
    static const SoundBank b = SoundBank::synthesize(soundCatalogue(), kRate);
    return b;
}

float rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v)
        sum += double(x) * x;
    return float(std::sqrt(sum / double(std::max<std::size_t>(v.size(), 1))));
}

TEST(SoundBank, EveryClipTheGameNamesIsMade) {
    // The scene builders' clips, the car's engine and the effects of the garage.
    for (const char* name : {"click", "music_menu", "music_drive", "music_garage", "win", "lose",
                             "engine", "horn", "coin", "garage_buy", "garage_back", "garage_equip",
                             "garage_part", "garage_upgrade", "seatbelt"}) {
        ASSERT_NE(findSound(name), nullptr) << name;
        ASSERT_NE(bank().find(name), nullptr) << name;
    }
    EXPECT_EQ(bank().size(), soundCatalogue().size());
}

TEST(SoundBank, EachClipSoundsBelowFullScaleForItsCatalogueLength) {
    for (const SoundInfo& info : soundCatalogue()) {
        SCOPED_TRACE(std::string(info.name));
        const SampleBuffer& b = *bank().find(info.name);
        EXPECT_EQ(b.sampleRate, kRate);
        EXPECT_NEAR(double(b.samples.size()), double(info.lengthSeconds) * kRate, 1.0);
        float peak = 0;
        for (float x : b.samples) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.9f);
        EXPECT_GT(rms(b.samples), 0.03f); // not a blip in silence
        if (info.loops) {
            // The step across the loop point is no bigger than steps inside the clip.
            float steepest = 0;
            for (std::size_t i = 1; i < b.samples.size(); ++i)
                steepest = std::max(steepest, std::fabs(b.samples[i] - b.samples[i - 1]));
            const float join = std::fabs(b.samples.front() - b.samples.back());
            EXPECT_LE(join, steepest);
            EXPECT_LT(join, 0.05f);
        } else {
            EXPECT_LT(std::fabs(b.samples.front()), 0.05f); // starts without a click
            EXPECT_LT(std::fabs(b.samples.back()), 1e-3f);  // and ends in silence
        }
    }
}

TEST(SoundBank, TheMusicLoopsAreWholeBarsAtTheStartAsAtTheEnd) {
    // The loop's last 10 ms carry on into its first 10 ms as smoothly as any other
    // stretch: compare the roughness across the join with the clip's typical roughness.
    for (const char* name : {"music_menu", "music_drive", "music_garage", "engine"}) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = bank().find(name)->samples;
        const std::size_t n = s.size(), w = 480;
        auto roughness = [&](std::size_t from) {
            double sum = 0;
            for (std::size_t i = 0; i < w; ++i) {
                const float a = s[(from + i) % n], b = s[(from + i + 1) % n];
                sum += std::fabs(double(b) - a);
            }
            return sum / double(w);
        };
        double typical = 0;
        for (std::size_t k = 1; k <= 8; ++k)
            typical += roughness(k * n / 9) / 8.0;
        EXPECT_LT(roughness(n - w / 2), 3 * typical);
    }
}

TEST(SoundBank, ClipsAreTheSameOnEveryRunAndFollowTheSampleRate) {
    const SampleBuffer a = synthesizeSound("garage_part", kRate);
    EXPECT_EQ(a.samples, bank().find("garage_part")->samples);
    const SampleBuffer low = synthesizeSound("horn", 22050);
    EXPECT_EQ(low.sampleRate, 22050);
    EXPECT_NEAR(low.lengthSeconds(), findSound("horn")->lengthSeconds, 1e-4);
}

TEST(SoundBank, UnknownNamesAndRatesGiveSilenceAndALogLine) {
    LogCapture log;
    EXPECT_TRUE(synthesizeSound("kazoo", kRate).samples.empty());
    EXPECT_EQ(bank().find("kazoo"), nullptr);
    EXPECT_TRUE(soundClip("kazoo").empty());
    EXPECT_TRUE(log.contains("kazoo"));
    EXPECT_TRUE(synthesizeSound("horn", 0).samples.empty());
    EXPECT_EQ(soundClip("horn"), (AudioClip{"horn", 0.6f}));
}

// The vehicle layer names no clip: the game hands every car it builds the engine loop and
// the horn, at their catalogue lengths.
TEST(SoundBank, TheGameHandsEveryCarItsEngineLoopAndHorn) {
    RunOptions options;
    options.headless = true;
    options.quiet = true;
    Game game{options, Settings{}};
    Engine& engine = game.engine();
    engine.registerScene("OneCar", [](Scene& s) { buildCar(s, nullptr, CarSpec{}); });
    ASSERT_TRUE(engine.loadSceneNow("OneCar"));
    const GameObject* car = engine.find("PlayerCar");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getComponent<AudioSource>()->clip, (AudioClip{"engine", 0.4f}));
    EXPECT_EQ(car->find("Horn")->getComponent<AudioSource>()->clip, (AudioClip{"horn", 0.6f}));
    EXPECT_TRUE(findSound("engine")->loops);
}

} // namespace
