// The settings panel: first-run defaults, loading stored values into the panel, editing
// in memory, Save and Cancel, the control type and the hand of the driving controls.

#include "settings_fixture.h"

namespace kb::test {
namespace {

// Colour of the icon on the highlighted control button, given as 8-bit channels over 255. The
// icons of the other buttons are white.
const Color kDarkIcon{4.0f / 255.0f, 17.0f / 255.0f, 25.0f / 255.0f, 1};

// Compares channel by channel with a tolerance for float rounding, which the divisions by 255
// need, and a failure names the channel that differs.
void expectColor(const Color& c, const Color& want) {
    EXPECT_FLOAT_EQ(c.r, want.r);
    EXPECT_FLOAT_EQ(c.g, want.g);
    EXPECT_FLOAT_EQ(c.b, want.b);
    EXPECT_FLOAT_EQ(c.a, want.a);
}

using SettingManagerTest = SettingsFixture;

TEST_F(SettingManagerTest, FreshInstallWritesTheFirstRunDefaultsAndShowsThem) {
    // Settling runs the scene past the panel's delayed setSettings call. Without it the store
    // would hold the defaults while the panel's own fields were still 0.
    loadAndSettle("Garage_Baked");
    PrefStore& p = prefs();
    EXPECT_EQ(p.typeOf(keys::FirstRun), PrefType::Int);
    EXPECT_EQ(p.getInt(keys::FirstRun), 1);
    EXPECT_EQ(p.typeOf(keys::MusicVolume), PrefType::Float);
    EXPECT_FLOAT_EQ(p.getFloat(keys::MusicVolume), 0.75f);
    EXPECT_FLOAT_EQ(p.getFloat(keys::SoundVolume), 0.75f);
    EXPECT_EQ(p.typeOf(keys::Gyro), PrefType::Float);
    EXPECT_FLOAT_EQ(p.getFloat(keys::Gyro), 3.0f);
    EXPECT_EQ(p.typeOf(keys::Controls), PrefType::Int);
    EXPECT_EQ(p.getInt(keys::Controls), 0);
    EXPECT_EQ(p.typeOf(keys::ControlDirection), PrefType::Int);
    EXPECT_EQ(p.getInt(keys::ControlDirection), 0);
    // The pause switches are not the volumes: nothing writes them here.
    EXPECT_FALSE(p.hasKey(keys::MusicSwitch));
    EXPECT_FALSE(p.hasKey(keys::SoundSwitch));

    // The sensitivity reaches the vehicle from the Gyro key, so its default here is 3.
    EXPECT_FLOAT_EQ(VehicleSettings::get().gyroSensitivity, 3.0f);
    EXPECT_EQ(VehicleSettings::get().mobileControllerType, 0);

    SettingManager& m = settings();
    EXPECT_FLOAT_EQ(m.soundIndex, 0.75f);
    EXPECT_FLOAT_EQ(m.musicIndex, 0.75f);
    // One volume is held in four places that must agree: the index, the slider, the yellow fill
    // and the audio source.
    EXPECT_FLOAT_EQ(m.soundSlider->value, 0.75f);
    EXPECT_FLOAT_EQ(m.yellowSoundBg->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(m.musicSlider->value, 0.75f);
    EXPECT_FLOAT_EQ(m.yellowMusicBg->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(audioManager().soundAudioSource->volume, 0.75f);
    EXPECT_FLOAT_EQ(audioManager().musicAudioSource->volume, 0.75f);
    EXPECT_EQ(m.flipVal, 0);
    // With the left hand stored as 0, the "off" button is the visible one of the pair.
    EXPECT_FALSE(m.flipOnBtn->activeSelf());
    EXPECT_TRUE(m.flipOffBtn->activeSelf());
    EXPECT_EQ(m.controlIndex, 0);
    EXPECT_EQ(m.controlImages[0]->getComponent<Image>()->sprite, "yellow");
    expectColor(m.controlWhiteImages[0]->color, kDarkIcon);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.controlImages[i]->getComponent<Image>()->sprite, "grey");
        expectColor(m.controlWhiteImages[i]->color, {1, 1, 1, 1});
    }
}

TEST_F(SettingManagerTest, StoredValuesSurviveALaterStart) {
    // The mark alone keeps the defaults out. The values below all differ from them, so an
    // overwrite would show.
    prefs().setInt(keys::FirstRun, 1);
    prefs().setFloat(keys::MusicVolume, 0.3f);
    prefs().setFloat(keys::SoundVolume, 0.6f);
    prefs().setFloat(keys::Gyro, 2.0f);
    prefs().setInt(keys::Controls, 1);
    prefs().setInt(keys::ControlDirection, 1);
    loadAndSettle("Garage_Baked");
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::MusicVolume), 0.3f);
    EXPECT_FLOAT_EQ(settings().musicIndex, 0.3f);
    EXPECT_FLOAT_EQ(settings().soundSlider->value, 0.6f);
    EXPECT_FLOAT_EQ(VehicleSettings::get().gyroSensitivity, 2.0f);
    // Control type 1 selects controller type 2; the two numberings are not the same.
    EXPECT_EQ(VehicleSettings::get().mobileControllerType, 2);
    EXPECT_EQ(settings().flipVal, 1);
    EXPECT_TRUE(settings().flipOnBtn->activeSelf());
    EXPECT_FALSE(settings().flipOffBtn->activeSelf());
    // The stored right hand mirrors the icons by a negative x scale as soon as the panel takes its
    // values.
    for (Image* icon : settings().controlWhiteImages)
        EXPECT_FLOAT_EQ(icon->transform().localScale().x, -1.0f);
}

TEST_F(SettingManagerTest, SetSettingsWaitsForItsScheduledCall) {
    // A plain load is used here because settling would already run the delayed call this test
    // wants to see pending.
    load("Garage_Baked");
    // The creation step wrote the defaults; the panel takes them 0.025 s later.
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.75f);
    EXPECT_FLOAT_EQ(settings().soundIndex, 0.0f);
    EXPECT_TRUE(settings().isInvoking("setSettings"));
    // Two frames at 60 a second make 0.033 s, which passes the 0.025 s delay; a single frame,
    // 0.017 s, would not.
    frames(2);
    EXPECT_FLOAT_EQ(settings().soundIndex, 0.75f);
}

// A stored control type with the controller and the highlighted button it must lead to.
struct ControlCase {
    int controls;
    int controllerType; // what the vehicle settings get
    int highlighted;    // button with the yellow sprite, -1 none
};

TEST_F(SettingManagerTest, ControlTypeSelectsTheVehicleController) {
    // The order is part of the test: types 5 and -1 come straight after 2, so the controller type
    // they must leave alone is 3. Placed after type 0, they would have to expect 0.
    const ControlCase cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 3, 2}, {5, 3, -1}, {-1, 3, -1}};
    loadAndSettle("Garage_Baked");
    for (const ControlCase& c : cases) {
        SCOPED_TRACE("Controls " + std::to_string(c.controls));
        // An unknown type leaves the controller as it was (the joystick from the case before).
        prefs().setInt(keys::Controls, c.controls);
        // Called directly, so that each stored value is applied at once without reloading the
        // scene.
        settings().setSettings();
        EXPECT_EQ(VehicleSettings::get().mobileControllerType, c.controllerType);
        // An unknown type is still taken over as the panel's index, so the index by itself is no
        // proof of a valid button.
        EXPECT_EQ(settings().controlIndex, c.controls);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(settings().controlImages[i]->getComponent<Image>()->sprite,
                      i == c.highlighted ? "yellow" : "grey");
    }
}

TEST_F(SettingManagerTest, DraggedSliderIsStoredOnlyBySave) {
    loadAndSettle("Garage_Baked");
    settings().openSettingPanel();
    // Setting the slider fires its change callback, which carries the value to the index and the
    // yellow fill but leaves the store at 0.75.
    settings().soundSlider->setValue(0.3f); // a drag
    EXPECT_FLOAT_EQ(settings().soundIndex, 0.3f);
    EXPECT_FLOAT_EQ(settings().yellowSoundBg->fillAmount, 0.3f);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.75f);
    settings().musicSlider->setValue(0.5f);
    // The control type and the hand are edits in memory too. They are made before Save so that one
    // call has to store all four values.
    settings().setPlayerControl(2);
    settings().flipControlOn();
    EXPECT_EQ(prefs().getInt(keys::Controls), 0);

    // Save writes the edits, applies them to the vehicle and the audio sources, and hides the
    // panel.
    settings().saveSettings();
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.3f);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::MusicVolume), 0.5f);
    EXPECT_EQ(prefs().getInt(keys::Controls), 2);
    EXPECT_EQ(prefs().getInt(keys::ControlDirection), 1);
    EXPECT_EQ(VehicleSettings::get().mobileControllerType, 3);
    EXPECT_FLOAT_EQ(audioManager().soundAudioSource->volume, 0.3f);
    EXPECT_FALSE(settings().setting_PausePanel->activeSelf());
}

TEST_F(SettingManagerTest, CancelRestoresTheStoredStateAndReopeningShowsIt) {
    loadAndSettle("Garage_Baked");
    settings().openSettingPanel();
    settings().setPlayerControl(1);
    settings().plusMusic();
    settings().minusSound();
    // One button step is 0.045, so 0.75 becomes 0.795 and 0.705. The audio sources follow at once
    // as a preview, and that is what Cancel has to undo.
    EXPECT_NEAR(audioManager().musicAudioSource->volume, 0.795f, 1e-5f);
    EXPECT_NEAR(audioManager().soundAudioSource->volume, 0.705f, 1e-5f);

    // Cancel goes back to the stored values everywhere an edit had reached: both sources and the
    // vehicle's controller type. The store was not written, so it still holds what is restored.
    settings().CancelSettings();
    EXPECT_FALSE(settings().setting_PausePanel->activeSelf());
    EXPECT_FLOAT_EQ(audioManager().musicAudioSource->volume, 0.75f);
    EXPECT_FLOAT_EQ(audioManager().soundAudioSource->volume, 0.75f);
    EXPECT_EQ(VehicleSettings::get().mobileControllerType, 0);
    EXPECT_EQ(prefs().getInt(keys::Controls), 0);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::MusicVolume), 0.75f);

    // Reopening must show the stored choice again, with no trace of the cancelled one in the index
    // or the highlight.
    settings().openSettingPanel();
    EXPECT_TRUE(settings().setting_PausePanel->activeSelf());
    EXPECT_EQ(settings().controlIndex, 0);
    EXPECT_EQ(settings().controlImages[0]->getComponent<Image>()->sprite, "yellow");
    EXPECT_EQ(settings().controlImages[1]->getComponent<Image>()->sprite, "grey");
    EXPECT_FLOAT_EQ(settings().musicIndex, 0.75f);
}

TEST_F(SettingManagerTest, OpeningAShownPanelDoesNothing) {
    loadAndSettle("Garage_Baked");
    settings().openSettingPanel();
    // Taken after the first opening, so any click made by that one is not counted against the
    // second.
    const int clicksAfterOpen = clicks();
    // An unsaved value serves as a marker: if the second call reloaded the panel, it would fall
    // back to the stored 0.75.
    settings().soundSlider->setValue(0.2f);
    settings().openSettingPanel(); // already shown: no reload, no click
    EXPECT_FLOAT_EQ(settings().soundIndex, 0.2f);
    EXPECT_EQ(clicks(), clicksAfterOpen);
}

TEST_F(SettingManagerTest, VolumeButtonsStepAndStopAtTheSliderLimits) {
    loadAndSettle("Garage_Baked");
    SettingManager& m = settings();
    // 0.98 + 0.045 would be 1.025, so the first press already has to stop at 1. The second press
    // checks that the index does not climb on while the slider stands still.
    m.soundSlider->setValue(0.98f);
    m.plusSound();
    EXPECT_FLOAT_EQ(m.soundSlider->value, 1.0f);
    m.plusSound();
    EXPECT_FLOAT_EQ(m.soundIndex, 1.0f);
    // 0.02 - 0.045 would be -0.025, held at 0.
    m.musicSlider->setValue(0.02f);
    m.minusMusic();
    m.minusMusic();
    EXPECT_FLOAT_EQ(m.musicSlider->value, 0.0f);
    EXPECT_FLOAT_EQ(m.musicIndex, 0.0f);
    EXPECT_FLOAT_EQ(audioManager().musicAudioSource->volume, 0.0f);
    // From the bottom, one step must give exactly 0.045. Had the index slipped below 0 during the
    // two presses before, the result would be smaller.
    m.plusMusic();
    EXPECT_NEAR(m.musicIndex, 0.045f, 1e-6f);
    EXPECT_NEAR(m.yellowMusicBg->fillAmount, 0.045f, 1e-6f);
}

TEST_F(SettingManagerTest, GarageStoresTheHandButLeavesTheControlsAlone) {
    loadAndSettle("Garage_Baked");
    settings().flipControlOn();
    settings().saveSettings();
    EXPECT_EQ(prefs().getInt(keys::ControlDirection), 1);
    // The garage scene has nothing to drive with, so the stored hand must not be turned into
    // control pointers; they remain null until a gameplay scene applies it.
    EXPECT_EQ(controls().gas, nullptr);
    EXPECT_EQ(controls().steeringWheel, nullptr);
}

TEST_F(SettingManagerTest, GameplaySaveRepointsTheControlsAtOnce) {
    // A gameplay scene, unlike the garage, applies the stored hand to the driving controls while
    // it settles.
    loadAndSettle("Day");
    SettingManager& m = settings();
    // Started with the stored left hand.
    EXPECT_EQ(controls().gas, m.LeftSideButtons[0]);
    EXPECT_EQ(controls().brake, m.LeftSideButtons[1]);
    EXPECT_EQ(controls().joystick, m.leftJoystick);
    EXPECT_TRUE(m.LeftSidePanel->activeSelf());
    EXPECT_FALSE(m.RightSidePanel->activeSelf());

    m.flipControlOn();
    // The controls are repointed by Save, so the flip has to come first. No reload follows, and
    // the new set must be in place as soon as the call returns.
    m.saveSettings();
    EXPECT_EQ(controls().gas, m.RightSideButtons[0]);
    EXPECT_EQ(controls().brake, m.RightSideButtons[1]);
    EXPECT_EQ(controls().left, m.RightSideButtons[2]);
    EXPECT_EQ(controls().right, m.RightSideButtons[3]);
    EXPECT_EQ(controls().steeringWheel, m.RightSteering);
    EXPECT_EQ(controls().joystick, m.rightJoystick);
    EXPECT_FALSE(m.LeftSidePanel->activeSelf());
    EXPECT_TRUE(m.RightSidePanel->activeSelf());
    // The right set's brake moved to the right-hand brake position.
    auto* brake = m.RightSideButtons[1]->gameObject().getComponent<RectTransform>();
    // The brake's place depends on the hand: x is 300 on the right and -300 on the left. The pause
    // panel, in contrast, leaves it where it was.
    EXPECT_FLOAT_EQ(brake->anchoredPosition.x, 300.0f);

    m.flipControlOFF();
    m.saveSettings();
    EXPECT_EQ(controls().gas, m.LeftSideButtons[0]);
    EXPECT_FLOAT_EQ(
        m.LeftSideButtons[1]->gameObject().getComponent<RectTransform>()->anchoredPosition.x,
        -300.0f);
}

TEST_F(SettingManagerTest, ATabShowsItsPageAndYellowButtonOnly) {
    loadAndSettle("Garage_Baked");
    SettingManager& m = settings();
    // Tab 1 has to hide the page and yellow button of tab 0 as well as show its own. Each tab has
    // a yellow and a black button, and just one of the two is visible at a time.
    m.OpenDialouge(1);
    EXPECT_FALSE(m.dialouges[0]->activeSelf());
    EXPECT_TRUE(m.dialouges[1]->activeSelf());
    EXPECT_FALSE(m.yellowDialougeButton[0]->gameObject().activeSelf());
    EXPECT_TRUE(m.blackDialougesButtons[0]->gameObject().activeSelf());
    EXPECT_TRUE(m.yellowDialougeButton[1]->gameObject().activeSelf());
    EXPECT_FALSE(m.blackDialougesButtons[1]->gameObject().activeSelf());
    m.OpenDialouge(7); // no such tab: every page hidden, logged, no crash
    EXPECT_FALSE(m.dialouges[1]->activeSelf());
    EXPECT_TRUE(log.contains("no tab 7"));
}

TEST_F(SettingManagerTest, AScriptCanCallTheSaveOperationByName) {
    loadAndSettle("Garage_Baked");
    // Operations are looked up by name and argument count, so setPlayerControl is found with 1 and
    // the two others with 0. The pointer is null when nothing matches, hence the assertion before
    // it is used.
    const Operation* save = SettingManager::table().find("saveSettings", 0);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(SettingManager::table().find("setPlayerControl", 1), nullptr);
    ASSERT_NE(SettingManager::table().find("setSettings", 0), nullptr);
    settings().soundSlider->setValue(0.4f);
    // The operation is given the object to act on and an empty argument list. The slider's 0.4
    // reaching the store shows that it runs the real save.
    save->call(settings(), {});
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.4f);
}

} // namespace
} // namespace kb::test
