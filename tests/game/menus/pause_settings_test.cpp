// The pause settings panel: first-run defaults, switches that are not the volumes, the
// sensitivity bar, control type and hand stored at once, the coin balance.

#include "settings_fixture.h"

#include <cmath>

namespace kb::test {
namespace {

// Loads the pause panel without the settings manager, so the defaults and vehicle settings seen
// here are the pause panel's own work. One test turns the manager back on to see the two together.
struct PauseSettingsTest : SettingsFixture {
    PauseSettingsTest() {
        withSettingManager = false;
        withPauseSettings = true;
    }
};

TEST_F(PauseSettingsTest, FreshInstallWritesItsFirstRunDefaults) {
    load("Day");
    PrefStore& p = prefs();
    EXPECT_EQ(p.getInt(keys::FirstRunSet), 1);
    EXPECT_EQ(p.typeOf(keys::Controls), PrefType::Int);
    EXPECT_EQ(p.getInt(keys::Controls), 0);
    EXPECT_EQ(p.getInt(keys::ControlDirection), 0);
    // The type is checked as well as the value, since a sensitivity of 1 could just as well have
    // been stored as an integer.
    EXPECT_EQ(p.typeOf(keys::SteerSens), PrefType::Float);
    EXPECT_FLOAT_EQ(p.getFloat(keys::SteerSens), 1.0f);
    EXPECT_FLOAT_EQ(VehicleSettings::get().gyroSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(pause().steerValue, 1.0f);
    // The bar shows the sensitivity divided by 5, so the default of 1 fills 0.2, which is also the
    // bottom of its range.
    EXPECT_FLOAT_EQ(pause().SteeringFill->fillAmount, 0.2f);
    EXPECT_EQ(VehicleSettings::get().mobileControllerType, 0);
    // Fresh switches read 0: both on.
    EXPECT_TRUE(pause().SoundOn->activeSelf());
    EXPECT_FALSE(pause().SoundOff->activeSelf());
    EXPECT_TRUE(pause().MusicOn->activeSelf());
    EXPECT_FALSE(pause().MusicOff->activeSelf());
    // Left hand: its panel, button yellow, controls on the left set (brake not moved).
    EXPECT_TRUE(pause().LeftSidePanel->activeSelf());
    EXPECT_FALSE(pause().RightSidePanel->activeSelf());
    // The low blue channel is what tells the chosen hand's yellow button from the other one, whose
    // blue is 1.
    EXPECT_FLOAT_EQ(pause().LeftHandButton->color.b, 0.016f);
    EXPECT_FLOAT_EQ(pause().RightHandButton->color.b, 1.0f);
    EXPECT_EQ(controls().gas, pause().LeftSideButtons[0]);
    EXPECT_FLOAT_EQ(
        pause().LeftSideButtons[1]->gameObject().getComponent<RectTransform>()->anchoredPosition.x,
        0.0f);
    // The sprite names end in the button's index, so the check also catches a picture given to the
    // wrong button.
    EXPECT_EQ(pause().controlsButtons[0]->getComponent<Image>()->sprite, "high0");
    EXPECT_EQ(pause().controlsButtons[1]->getComponent<Image>()->sprite, "normal1");
    // Applying the defaults must not go through a path that makes the button sound.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(PauseSettingsTest, EitherPanelMayWriteItsDefaultsFirst) {
    // The two panels mark their first run under separate keys, so the one that runs first must not
    // keep the other from writing its defaults. Their sensitivities are separate keys too: 3 in
    // one and 1 in the other.
    withSettingManager = true; // the settings manager's creation step runs first here
    loadAndSettle("Day");
    EXPECT_EQ(prefs().getInt(keys::FirstRun), 1);
    EXPECT_EQ(prefs().getInt(keys::FirstRunSet), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.75f);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::Gyro), 3.0f);
    // The pause panel's first run set the vehicle's sensitivity to 1 before it stored it.
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SteerSens), 1.0f);
}

TEST_F(PauseSettingsTest, MusicSwitchIsNotTheMusicVolume) {
    prefs().setInt(keys::FirstRun, 1);
    prefs().setFloat(keys::MusicVolume, 0.75f);
    prefs().setFloat(keys::SoundVolume, 0.75f);
    load("Day");
    // The switches are inverted: off stores 1 and on stores 0. The volume key and the music source
    // must both stay as they were.
    pause().musicOff();
    EXPECT_EQ(prefs().getInt(keys::MusicSwitch), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::MusicVolume), 0.75f);
    EXPECT_FALSE(pause().MusicOn->activeSelf());
    EXPECT_TRUE(pause().MusicOff->activeSelf());
    EXPECT_TRUE(audioManager().musicAudioSource->gameObject().activeSelf());

    // The sound switch does not silence clicks either: the volume does.
    pause().soundOff();
    EXPECT_EQ(prefs().getInt(keys::SoundSwitch), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SoundVolume), 0.75f);
    // The count is taken after the switches were used, so the comparison covers just the one click
    // made below.
    const int before = clicks();
    audioManager().BtnClickSound();
    EXPECT_EQ(clicks(), before + 1);

    pause().soundOn();
    pause().musicOn();
    EXPECT_EQ(prefs().getInt(keys::SoundSwitch), 0);
    EXPECT_EQ(prefs().getInt(keys::MusicSwitch), 0);
    EXPECT_TRUE(pause().SoundOn->activeSelf());
    EXPECT_TRUE(pause().MusicOn->activeSelf());
}

TEST_F(PauseSettingsTest, StoredSwitchesShowAtTheSceneStart) {
    // The first-run mark is not set here, so the defaults are written during this load as well.
    // They must leave a stored switch alone.
    prefs().setInt(keys::SoundSwitch, 1);
    prefs().setInt(keys::MusicSwitch, 0);
    load("Day");
    EXPECT_FALSE(pause().SoundOn->activeSelf());
    EXPECT_TRUE(pause().SoundOff->activeSelf());
    EXPECT_TRUE(pause().MusicOn->activeSelf());
    EXPECT_FALSE(pause().MusicOff->activeSelf());
}

TEST_F(PauseSettingsTest, HoldingPlusFromTheBottomReachesTheTopAfter267Frames) {
    load("Day");
    ASSERT_FLOAT_EQ(pause().SteeringFill->fillAmount, 0.2f);
    pause().SteerRightDown();
    // Each held frame adds 0.003. From 0.2 to 1.0 is 0.8, or 266.67 steps: 266 frames reach 0.998,
    // and the 267th would reach 1.001 and is held at 1.
    frames(266);
    EXPECT_LT(pause().SteeringFill->fillAmount, 1.0f);
    EXPECT_TRUE(pause().SteerRight->interactable);
    frames(1);
    // Compared exactly, because the value is set to the limit and not merely brought near it.
    EXPECT_EQ(pause().SteeringFill->fillAmount, 1.0f);
    EXPECT_FALSE(pause().SteerRight->interactable);
    EXPECT_TRUE(pause().SteerLeft->interactable);
    // A full bar is 1.0 x 5. The result goes to the vehicle and to the store while the button is
    // still held, with no separate save.
    EXPECT_FLOAT_EQ(VehicleSettings::get().gyroSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::SteerSens), 5.0f);
    frames(10); // held at the top: stays there
    EXPECT_EQ(pause().SteeringFill->fillAmount, 1.0f);
    pause().SteerRightUp();
    EXPECT_FALSE(pause().isRight);
}

TEST_F(PauseSettingsTest, HoldingMinusStopsAtTheBottomOfTheBar) {
    // With the first run marked as done, the load must take the stored 2.0 and not replace it with
    // the default of 1.
    prefs().setInt(keys::FirstRunSet, 1);
    prefs().setFloat(keys::SteerSens, 2.0f); // fill 0.4
    load("Day");
    EXPECT_FLOAT_EQ(VehicleSettings::get().gyroSensitivity, 2.0f);
    pause().SteerLeftDown();
    frames(30); // 0.4 - 30 x 0.003 = 0.31: minus still interactable
    EXPECT_TRUE(pause().SteerLeft->interactable);
    // Ten more frames bring the bar to 0.28, where minus is already disabled although the bar is
    // still above 0.2. The hold itself goes on.
    frames(10);
    EXPECT_FALSE(pause().SteerLeft->interactable);
    // 27 of these frames take the bar from 0.28 to 0.199, and the remaining ones must not lower it
    // further. That is why the bounds below allow a value up to one step under 0.2.
    frames(100);
    const float bottom = pause().SteeringFill->fillAmount;
    EXPECT_LE(bottom, 0.2f);
    EXPECT_GT(bottom, 0.2f - 0.003f);
    // The stored and the applied sensitivity both follow the bar's actual end value, about 0.199 x
    // 5 = 0.995, not a rounded 1.
    EXPECT_NEAR(prefs().getFloat(keys::SteerSens), bottom * 5, 1e-5f);
    EXPECT_NEAR(VehicleSettings::get().gyroSensitivity, bottom * 5, 1e-5f);
    pause().SteerLeftUp();
    EXPECT_TRUE(pause().SteerRight->interactable);
}

// The index passed to SetControls and what must follow from it. Index and controller type are
// different numberings: 1 gives type 2, and 2 gives type 3.
struct PauseControlCase {
    int index;
    int controllerType; // vehicle settings afterwards
    int highlighted;    // -1: none
    bool joystickShown;
};

TEST_F(PauseSettingsTest, SetControlsStoresAtOnceAndSelectsTheController) {
    // The order matters, since state carries over. Index 1 leaves the joystick hidden, 2 shows it,
    // and it stays shown for the rest. Index 7 has no button: it is stored all the same, no button
    // is highlighted, and the controller type remains 0.
    const PauseControlCase cases[] = {
        {1, 2, 1, false}, {2, 3, 2, true}, {0, 0, 0, true}, {7, 0, -1, true}};
    load("Day");
    // Hidden by hand so that the first cases can show which index brings it back.
    controls().joystick->gameObject().setActive(false);
    for (const PauseControlCase& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        pause().SetControls(c.index);
        EXPECT_EQ(prefs().getInt(keys::Controls), c.index);
        EXPECT_EQ(pause().controlsValue, c.index);
        EXPECT_EQ(pause().controlsFinal_Values, c.index);
        EXPECT_EQ(VehicleSettings::get().mobileControllerType, c.controllerType);
        EXPECT_EQ(controls().joystick->gameObject().activeSelf(), c.joystickShown);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pause().controlsButtons[i]->getComponent<Image>()->sprite,
                      (i == c.highlighted ? "high" : "normal") + std::to_string(i));
    }
}

TEST_F(PauseSettingsTest, HandButtonsStoreAndRepointWithoutMovingTheBrake) {
    load("Day");
    pause().RightSideSelect();
    EXPECT_EQ(prefs().getInt(keys::ControlDirection), 1);
    // Within a hand's button array, slot 0 is the gas, 1 the brake and 3 steering right. The
    // driving controls must point at the very objects of the chosen side.
    EXPECT_EQ(controls().gas, pause().RightSideButtons[0]);
    EXPECT_EQ(controls().right, pause().RightSideButtons[3]);
    EXPECT_EQ(controls().steeringWheel, pause().RightSteering);
    EXPECT_EQ(controls().joystick, pause().rightJoystick);
    EXPECT_FALSE(pause().LeftSidePanel->activeSelf());
    EXPECT_TRUE(pause().RightSidePanel->activeSelf());
    EXPECT_FALSE(pause().leftSideJetControl->activeSelf());
    EXPECT_TRUE(pause().rightSideJetControl->activeSelf());
    EXPECT_FLOAT_EQ(pause().RightHandButton->color.b, 0.016f);
    EXPECT_FLOAT_EQ(pause().LeftHandButton->color.b, 1.0f);
    // The control pictures are mirrored for the right hand by a negative x scale, and choosing the
    // left hand has to bring it back to 1.
    for (GameObject* b : pause().controlsButtons)
        EXPECT_FLOAT_EQ(b->transform.localScale().x, -1.0f);
    EXPECT_FLOAT_EQ(
        pause().RightSideButtons[1]->gameObject().getComponent<RectTransform>()->anchoredPosition.x,
        0.0f);

    // Going back shows that the switch works in both directions and leaves nothing of the
    // right-hand setup behind.
    pause().LeftSideSelect();
    EXPECT_EQ(prefs().getInt(keys::ControlDirection), 0);
    EXPECT_EQ(controls().brake, pause().LeftSideButtons[1]);
    EXPECT_TRUE(pause().leftSideJetControl->activeSelf());
    for (GameObject* b : pause().controlsButtons)
        EXPECT_FLOAT_EQ(b->transform.localScale().x, 1.0f);
}

TEST_F(PauseSettingsTest, FreeCashCompletionPaysOnlyWithANetwork) {
    load("Day");
    device.setReachability(Reachability::NotReachable);
    pause().FreeCashAdComplete();
    // The key itself must be absent: a stored 0 would read the same through getInt but would mean
    // that something had been written.
    EXPECT_FALSE(prefs().hasKey(keys::Earn1000));
    // A mobile data connection is enough; the payment does not ask for Wi-Fi.
    device.setReachability(Reachability::ReachableViaCarrierDataNetwork);
    pause().FreeCashAdComplete();
    EXPECT_EQ(prefs().getInt(keys::Earn1000), 1);
}

TEST_F(PauseSettingsTest, ShowsTheCoinBalanceEveryFrame) {
    prefs().setFloat(keys::TotalEarning, 1500);
    load("Day");
    EXPECT_EQ(pause().earningDisplayText->text, "1500");
    // The balance changes in the store with no call to the panel, so one frame must be enough for
    // the text to follow. Whole amounts show no decimals, while 2750.5 keeps its half.
    prefs().setFloat(keys::TotalEarning, 2750.5f);
    frames(1);
    EXPECT_EQ(pause().earningDisplayText->text, "2750.5");
}

TEST_F(PauseSettingsTest, ShopAndPagesWithoutAddressesAreSafe) {
    load("Day");
    pause().ShopShow();
    EXPECT_TRUE(pause().ShopPanel->activeSelf());
    pause().ShopClose();
    EXPECT_FALSE(pause().ShopPanel->activeSelf());
    pause().VisitWeb(); // no address set: logged, nothing opened
    EXPECT_TRUE(device.openedUrls().empty());
    pause().webPageUrl = "https://example.com/kerbside";
    pause().VisitWeb();
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], "https://example.com/kerbside");
}

} // namespace
} // namespace kb::test
