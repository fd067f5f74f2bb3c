// The click sound and the two sources follow the stored volumes; the result scene plays
// the win or the lose clip.

#include "settings_fixture.h"

namespace kb::test {
namespace {

struct AudioManagerTest : SettingsFixture {
    // The settings manager is left out, so the stored volumes act on the audio manager alone. A
    // test that needs the panel turns the flag back on before it loads a scene, since the scene is
    // built from these flags.
    AudioManagerTest() { withSettingManager = false; }
    void storeVolumes(float sound, float music) {
        // Marks the first run as done. A settings manager in the scene would otherwise write its
        // own 0.75 defaults over the two volumes stored below.
        prefs().setInt(keys::FirstRun, 1);
        prefs().setFloat(keys::SoundVolume, sound);
        prefs().setFloat(keys::MusicVolume, music);
    }
};

TEST_F(AudioManagerTest, ClickPlaysOnlyWhileTheSoundVolumeIsAboveZero) {
    storeVolumes(0.75f, 0.75f);
    load("Day");
    audioManager().BtnClickSound();
    EXPECT_EQ(clicks(), 1);
    // The volume is changed in the store with the scene still running, so each click has to read
    // it afresh. The three calls that follow cover the button sound, the static entry point and a
    // given clip, and none may add a play.
    prefs().setFloat(keys::SoundVolume, 0);
    audioManager().BtnClickSound();
    AudioManager::playClick();
    audioManager().click(audioManager().winClip);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(audioBackend.timesPlayed("win"), 0);
    prefs().setFloat(keys::SoundVolume, 0.2f);
    audioManager().click(audioManager().winClip);
    EXPECT_EQ(audioBackend.timesPlayed("win"), 1);
    // A null clip must end in a log line, even though the volume is above zero here.
    audioManager().click(nullptr);
    EXPECT_TRUE(log.contains("no audio source given"));
}

// One volume with the state a source is put in beforehand and the state it must have after
// CheckSettings.
struct SwitchCase {
    float volume;
    bool startsActive;
    bool endsActive;
};

TEST_F(AudioManagerTest, CheckSettingsSwitchesEachSourceByItsVolume) {
    // A negative volume is neither on nor off: the source stays as it is.
    const SwitchCase cases[] = {
        {0.5f, false, true}, {0.0f, true, false}, {-1.0f, true, true}, {-1.0f, false, false}};
    storeVolumes(0.75f, 0.75f);
    load("Day");
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.volume));
        GameObject& music = audioManager().musicAudioSource->gameObject();
        GameObject& sound = audioManager().soundAudioSource->gameObject();
        // Both sources are set by hand first, so the end state comes from CheckSettings. The
        // negative volume is tried from on and from off, because a single start could not tell
        // "left alone" from "forced".
        music.setActive(c.startsActive);
        sound.setActive(c.startsActive);
        prefs().setFloat(keys::MusicVolume, c.volume);
        prefs().setFloat(keys::SoundVolume, c.volume);
        audioManager().CheckSettings();
        EXPECT_EQ(music.activeSelf(), c.endsActive);
        EXPECT_EQ(sound.activeSelf(), c.endsActive);
    }
}

TEST_F(AudioManagerTest, SceneStartSwitchesOffASourceWhoseVolumeIsZero) {
    // The two volumes differ, which shows that each source follows its own key.
    storeVolumes(0.0f, 0.75f);
    load("Day");
    EXPECT_FALSE(audioManager().soundAudioSource->gameObject().activeSelf());
    EXPECT_TRUE(audioManager().musicAudioSource->gameObject().activeSelf());
    EXPECT_TRUE(audioManager().musicAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, SilentSoundComesBackWithPlusAndSave) {
    withSettingManager = true;
    storeVolumes(0.0f, 0.75f);
    loadAndSettle("Garage_Baked");
    EXPECT_FALSE(audioManager().soundAudioSource->gameObject().activeSelf());
    settings().openSettingPanel();
    // One step up from 0 is 0.045. It changes the panel's value while the store still holds 0, so
    // clicks remain silent until Save writes it and switches the source back on.
    settings().plusSound();
    EXPECT_NEAR(settings().soundIndex, 0.045f, 1e-6f);
    EXPECT_EQ(clicks(), 0); // every click so far came while the stored volume was 0
    settings().saveSettings();
    EXPECT_NEAR(prefs().getFloat(keys::SoundVolume), 0.045f, 1e-6f);
    EXPECT_TRUE(audioManager().soundAudioSource->gameObject().activeSelf());
    audioManager().BtnClickSound();
    ASSERT_EQ(clicks(), 1);
    EXPECT_NEAR(audioBackend.played().back().volume, 0.045f, 1e-6f);
}

// The stored outcome, the clip it must play and the clip that must stay silent.
struct ResultCase {
    int gameStatus;
    const char* played;
    const char* notPlayed;
};

TEST_F(AudioManagerTest, ResultScenePlaysTheClipOfTheOutcome) {
    // 0 is the win; 1 and 2 both give the lose clip.
    const ResultCase cases[] = {{0, "win", "lose"}, {1, "lose", "win"}, {2, "lose", "win"}};
    storeVolumes(0.75f, 0.75f);
    // The ordinary test scene is registered under this name because the name is what makes the
    // manager play a result clip: the same build loaded as "Day" plays neither.
    engine.registerScene("GameOver", [this](Scene& s) { build(s); });
    for (const ResultCase& c : cases) {
        SCOPED_TRACE("GameStatus " + std::to_string(c.gameStatus));
        // Plays recorded for the previous outcome are dropped, so the expected count of 1 belongs
        // to this case.
        audioBackend.clear();
        prefs().setInt(keys::GameStatus, c.gameStatus);
        ASSERT_TRUE(engine.loadSceneNow("GameOver"));
        frames(1);
        EXPECT_EQ(audioBackend.timesPlayed(c.played), 1);
        EXPECT_EQ(audioBackend.timesPlayed(c.notPlayed), 0);
    }
}

TEST_F(AudioManagerTest, OtherScenesPlayNeitherResultClip) {
    storeVolumes(0.75f, 0.75f);
    // An outcome is stored on purpose, so the silence comes from the scene and not from a missing
    // result.
    prefs().setInt(keys::GameStatus, 1);
    load("Day");
    frames(1);
    EXPECT_EQ(audioBackend.timesPlayed("lose"), 0);
    EXPECT_EQ(audioBackend.timesPlayed("win"), 0);
}

TEST_F(AudioManagerTest, AClickWithoutAnAudioManagerIsSkippedWithALogLine) {
    withAudio = false;
    withSettingManager = true;
    loadAndSettle("Day");
    // Choosing a control type makes a click. With no manager in the scene the call must be logged
    // and passed over, not made through a null instance.
    settings().setPlayerControl(1);
    EXPECT_TRUE(log.contains("BtnClickSound skipped"));
    EXPECT_TRUE(log.contains("CheckSettings skipped"));
}

TEST_F(AudioManagerTest, TheFirstManagerOfASceneStaysTheSharedInstance) {
    storeVolumes(0.75f, 0.75f);
    engine.registerScene("Two", [this](Scene& s) {
        build(s);
        // A second manager in the same scene must not take over the shared instance from the one
        // the fixture built.
        s.createObject("Second").addComponent<AudioManager>();
    });
    ASSERT_TRUE(engine.loadSceneNow("Two"));
    EXPECT_EQ(&audioManager().gameObject(), at("Audio"));
    engine.registerScene("Next", [this](Scene& s) { build(s); });
    ASSERT_TRUE(engine.loadSceneNow("Next"));
    // Loading the next scene destroys the first manager, so the instance has to be released and
    // claimed again. It is tested for null before use, and the scene name below tells the new
    // object from the old one, which had the same path.
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_EQ(&audioManager().gameObject(), at("Audio"));
    EXPECT_EQ(audioManager().gameObject().scene()->name(), "Next");
}

} // namespace
} // namespace kb::test
