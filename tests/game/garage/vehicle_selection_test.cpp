// The car browser of the garage: ownership, browsing, buying, playing, the exit dialogue,
// the links and the orbit camera, in the real garage scene.

#include "audio/audio_source.h"
#include "garage/touch_orbit_camera.h"
#include "garage/vehicle_selection_audio_manager.h"
#include "garage_fixture.h"
#include "render/animator.h"
#include "render/camera.h"
#include "scenes/garage_scene.h"

namespace kb::test {
namespace {

// Drives the car browser by tapping objects at their scene paths, then reads the result from the
// stored preferences, the hub's panels and the browser's own fields. Each test starts from a
// garage entered with consent already given, and moves through the cars with the right arrow.
// Preferences outlive a scene load, so a test can change them and enter again to see how the
// garage takes them up. Timed behaviour, such as the cut-scene and the start of the orbit, is
// reached by running frames until the game clock gets there.
constexpr const char* kPanel = "Canvas/SelectVehiclePanel";

struct VehicleSelectionTest : GarageFixture {
    void SetUp() override {
        // Consent must be stored before the entry, otherwise the garage opens on the privacy panel
        // and not on the car panel.
        prefs().setInt(keys::Privacy, 1);
        enter();
    }
    int cars() { return int(browser().vehicleList.size()); }
    // Moves to the right only; a car at or before the shown one needs no tap. A failed assertion
    // returns from this helper alone, which also ends the loop when the arrow can no longer be
    // pressed, but the calling test carries on.
    void browseTo(int car) {
        while (browser().activeObjectIdx < car)
            ASSERT_TRUE(tap(std::string(kPanel) + "/RightArrow"));
    }
};

TEST_F(VehicleSelectionTest, FreshGarageOwnsCarZeroAndLocksTheOthers) {
    VehicleSelection& vs = browser();
    ASSERT_GE(cars(), 2);
    // Nothing in the set-up grants this car, so the value 1 was written by entering the garage.
    EXPECT_EQ(prefs().getInt("Vehicle0"), 1);
    EXPECT_EQ(prefs().getInt(keys::IsFromGarage), 0);
    EXPECT_TRUE(shown(vs.playButton));
    EXPECT_TRUE(shown(vs.customizeButton));
    EXPECT_FALSE(shown(vs.lockImage));
    EXPECT_FALSE(shown(vs.buyButton));

    ASSERT_TRUE(tap(std::string(kPanel) + "/RightArrow"));
    EXPECT_EQ(vs.activeObjectIdx, 1);
    EXPECT_TRUE(shown(vs.vehicleList[1]));
    EXPECT_FALSE(shown(vs.vehicleList[0]));
    EXPECT_EQ(vs.vehiclesNameText->text, "SEDAN");
    EXPECT_TRUE(shown(vs.lockImage));
    EXPECT_TRUE(shown(vs.buyButton));
    // The expected price comes from the scene's own price function, so the test holds when prices
    // change.
    EXPECT_EQ(vs.carPrice->text, std::to_string(garageCarPrice(1)));
    EXPECT_FALSE(shown(vs.playButton));
    EXPECT_FALSE(shown(vs.customizeButton));
    EXPECT_FALSE(shown(vs.upgradeButton));
    // Browsing alone chooses nothing.
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), 0);
}

TEST_F(VehicleSelectionTest, ArrowsStopAtEitherEnd) {
    VehicleSelection& vs = browser();
    EXPECT_FALSE(interactable(vs.leftArrow));
    EXPECT_TRUE(interactable(vs.rightArrow));
    // The tap must fail here because the arrow is not interactable on car 0.
    EXPECT_FALSE(tap(std::string(kPanel) + "/LeftArrow"));

    browseTo(cars() - 1);
    EXPECT_TRUE(interactable(vs.leftArrow));
    EXPECT_FALSE(interactable(vs.rightArrow));
    // A call past the end (not a press) is refused and the last car stays shown.
    vs.rightClick();
    EXPECT_EQ(vs.activeObjectIdx, cars() - 1);
    EXPECT_TRUE(shown(vs.vehicleList.back()));
    EXPECT_TRUE(log.contains("no car"));
}

// Tests both sides of the price limit. With a price of 5000, a balance of 5000 buys the car and
// leaves 0, while 4999 is refused and stays 4999.
TEST_F(VehicleSelectionTest, PurchaseNeedsTheWholePrice) {
    struct Case {
        float shortBy;
        bool bought;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.shortBy);
        // The first case buys this car and the preference survives the next entry, so ownership is
        // cleared before entering again.
        prefs().setInt("Vehicle1", 0);
        enter();
        browseTo(1);
        const float price = float(garageCarPrice(1));
        prefs().setFloat(keys::TotalEarning, price - c.shortBy);
        ASSERT_TRUE(tap(std::string(kPanel) + "/BuyButton"));
        // Fetched after this round's entry, since entering loads the scene again.
        VehicleSelection& vs = browser();
        EXPECT_EQ(prefs().getInt("Vehicle1"), c.bought ? 1 : 0);
        EXPECT_EQ(prefs().getFloat(keys::TotalEarning), c.bought ? 0.0f : price - c.shortBy);
        // The balance was written straight to the preferences, so a matching label shows that a
        // refused purchase refreshes the display too.
        EXPECT_EQ(hub().earning->text, c.bought ? "0" : std::to_string(int(price) - 1));
        EXPECT_EQ(shown(hub().notEnoughPanel), !c.bought);
        EXPECT_EQ(shown(vs.lockImage), !c.bought);
        EXPECT_EQ(vs.activeObjectIdx, 1);
        if (!c.bought) {
            EXPECT_TRUE(shown(hub().selectVehiclePanel));
            ASSERT_TRUE(tap("Canvas/NotEnoughPanel/Box/OK"));
            EXPECT_FALSE(shown(hub().notEnoughPanel));
        }
    }
}

TEST_F(VehicleSelectionTest, BuyCutscenePlaysAndTheCarPanelComesBack) {
    browseTo(2);
    prefs().setFloat(keys::TotalEarning, 100000);
    ASSERT_TRUE(tap(std::string(kPanel) + "/BuyButton"));
    VehicleSelection& vs = browser();
    // Checked before any frame runs: the tap itself hides the car panel.
    EXPECT_FALSE(shown(hub().selectVehiclePanel));
    wait(0.5);
    EXPECT_FALSE(hub().garageCam->enabled());
    EXPECT_TRUE(shown(&at("BuyCutsceneRig/CutsceneSet")));
    EXPECT_FALSE(shown(at("BuyCutsceneRig/CutsceneSet").child(2)));
    EXPECT_EQ(at("BuyCutsceneRig").getComponent<Animator>()->currentState(), "Buy Cutscene Car");
    EXPECT_FALSE(shown(hub().shopBtn));
    EXPECT_FALSE(shown(hub().settingButton));
    // The waits add up to 8.5 s, later than the 7.95 s at which the fade's timeline reaches
    // TheEnd.
    wait(8);
    EXPECT_TRUE(shown(hub().selectVehiclePanel));
    EXPECT_TRUE(hub().garageCam->enabled());
    EXPECT_FALSE(shown(&at("BuyCutsceneRig/CutsceneSet")));
    EXPECT_TRUE(shown(hub().shopBtn));
    EXPECT_TRUE(shown(hub().settingButton));
    // The label's parent is the coin display. A missing label gives null, which counts as not
    // shown, so the check fails without a crash.
    EXPECT_TRUE(shown(hub().earning ? hub().earning->gameObject().parent() : nullptr));
    EXPECT_TRUE(shown(vs.playButton));
    EXPECT_TRUE(shown(vs.customizeButton));
    EXPECT_FALSE(shown(vs.buyButton));
    EXPECT_EQ(vs.activeObjectIdx, 2);
}

TEST_F(VehicleSelectionTest, PlayStoresTheShownCarAndOpensTheModeSelection) {
    // Ownership is set after the entry, so browsing to the car has to read the preference afresh;
    // on a locked car the Play button would be hidden and the tap would fail.
    prefs().setInt("Vehicle3", 1);
    if (!hub().modeSelectionPanel) {
        // The mode selection of this build may not be there yet; a stand-in panel shows
        // what Play does with it.
        GameObject& stand = engine().activeScene()->createObject("ModeSelectionStandIn");
        // It starts hidden, so the last check can pass only if Play opens it.
        stand.setActive(false);
        hub().modeSelectionPanel = &stand;
    }
    browseTo(3);
    ASSERT_TRUE(tap(std::string(kPanel) + "/PlayButton"));
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), 3);
    EXPECT_FALSE(shown(hub().selectVehiclePanel));
    EXPECT_TRUE(shown(hub().modeSelectionPanel));
}

TEST_F(VehicleSelectionTest, ExitDialogueOpensClosesAndQuits) {
    int quits = 0;
    // The hook is static and refers to a local counter; the fixture's destructor clears it, so it
    // does not reach the next test.
    VehicleSelection::quitApplication = [&quits] { ++quits; };
    ASSERT_TRUE(tap(std::string(kPanel) + "/BackButton"));
    EXPECT_TRUE(shown(hub().exitPanel));
    ASSERT_TRUE(tap("Canvas/ExitPanel/Box/No"));
    EXPECT_FALSE(shown(hub().exitPanel));
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(tap(std::string(kPanel) + "/BackButton"));
    ASSERT_TRUE(tap("Canvas/ExitPanel/Box/Yes"));
    EXPECT_FALSE(shown(hub().exitPanel));
    EXPECT_EQ(quits, 1);
}

TEST_F(VehicleSelectionTest, LinksOpenTheirPages) {
    ASSERT_TRUE(tap(std::string(kPanel) + "/MoreApps"));
    ASSERT_TRUE(tap(std::string(kPanel) + "/RateUs"));
    const auto& opened = game.device().openedUrls();
    // The exact count shows that each tap opened one page and nothing else did.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], browser().moreAppsUrl);
    // The store page address is a prefix that is completed with the device's application id.
    EXPECT_EQ(opened[1], browser().storeDetailsUrl + game.device().applicationId());
}

TEST_F(VehicleSelectionTest, DragsTurnTheCameraOnlyOnceTheOrbitStarted) {
    GameObject& camera = hub().garageCam->gameObject();
    const Vec3 target = at("CameraStations/GarageLookAtCube").transform.position();
    const Vec3 before = camera.transform.position();
    // One finger moves 300 units across and 60 along the other axis, the same way both times, so
    // only the elapsed time differs between the two drags.
    auto drag = [&] {
        game.ui().pointerDown(1, {200, 540});
        game.ui().pointerMove(1, {500, 600});
        game.ui().pointerUp(1, {500, 600});
    };
    // The customize button is still locked, which marks the time before the orbit starts; without
    // this the first drag would prove nothing.
    ASSERT_FALSE(interactable(browser().customizeButton));
    drag();
    EXPECT_EQ(camera.transform.position(), before);

    wait(VehicleSelection::kStartRotateDelay + 0.1);
    EXPECT_TRUE(interactable(browser().customizeButton));
    drag();
    const Vec3 after = camera.transform.position();
    EXPECT_GT(distance(after, before), 0.5f);
    // An orbit changes the direction but not the radius: the camera moved by more than 0.5, yet
    // its distance to the target stays the same.
    EXPECT_NEAR(distance(after, target), distance(before, target), 1e-3f);
    // Still looking at the car.
    EXPECT_GT(dot(camera.transform.forward(), (target - after).normalized()), 0.999f);
}

TEST_F(VehicleSelectionTest, ActionClipsFollowTheSoundSwitch) {
    auto& clips = *VehicleSelectionAudioManager::instance;
    auto& source = *clips.gameObject().getComponent<AudioSource>();
    // The switch is inverted: 1 mutes and 0 lets clips play. The muted case comes first because a
    // clip already playing would hide its result.
    prefs().setInt(keys::SoundSwitch, 1);
    clips.Click(clips.buyButtonAudioClip);
    EXPECT_FALSE(source.isPlaying());
    prefs().setInt(keys::SoundSwitch, 0);
    clips.Click(clips.buyButtonAudioClip);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, clips.buyButtonAudioClip);
}

} // namespace
} // namespace kb::test
