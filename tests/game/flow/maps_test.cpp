// The mode panel and the three level maps as the garage builds them: mode locks and the
// unlock offer, the map states after opening, picking levels, closing and reopening, Drive,
// and the loading panel reading the maps' environments.

#include "flow/lesson_mode.h"
#include "flow/license_mode.h"
#include "flow/loading_panel.h"
#include "flow/mission.h"
#include "flow/mode_selection.h"
#include "flow/parking_mode.h"
#include "game/flow/flow_fixture.h"
#include "menus/ui_manager.h"
#include "render/camera.h"
#include "scenes/mode_selection_panels.h"
#include "state/keys.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/scrollbar.h"
#include "ui/text.h"

#include <string>

namespace kb {
namespace {

// Drives the garage's mode panel and level maps against a small scene made in code, checking
// stored prefs, active objects and log lines. A test calls loadGarage, which fills hub and
// loading, then reaches each panel's component through hub and presses by calling its methods or
// tapping the UI. The prefs carry the state between panels: selectMode reads the progress in them
// when pressed and writes the mode, and an opening map writes the selected level. Time moves only
// through advance or step, so a map's looks and scroll have to be given time before they are read.
struct MapsTest : test::FlowFixture {
    UIManager* hub = nullptr;
    GameObject* loading = nullptr;
    bool realLoadingPanel = false;

    // The hook is static and outlives the fixture, so a value left behind would still be there
    // when the next test starts.
    ~MapsTest() override { LoadingPanel::levelEnvironment = nullptr; }

    // The garage's hub with the car panel, the garage camera, a loading panel and the
    // panels of the builder under test.
    void loadGarage() {
        // The builder runs on each load and assigns hub and loading again. Tests that load the
        // garage in a loop must fetch the panels again after each load rather than keep references
        // from the previous one.
        engine.registerScene("Garage_Baked", [this](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<RectTransform>();
            canvas.addComponent<Canvas>();
            hub = &canvas.addComponent<UIManager>();
            hub->garageCam = &s.createObject("GarageCam").addComponent<Camera>();
            // A known value to compare against: opening a map sets the clip distance to 1, and
            // returning to the car panel has to bring back 100.
            hub->garageCam->farClip = 100;
            hub->selectVehiclePanel = &s.createObject("SelectVehiclePanel", &canvas);
            loading = &s.createObject("LoadingPanel", &canvas);
            // Read while the scene is being built, so a test must set the flag before loadGarage.
            // Without the component, Drive merely activates a plain object and the garage stays
            // loaded for the checks that follow.
            if (realLoadingPanel) loading->addComponent<LoadingPanel>();
            loading->setActive(false);
            hub->loadingPanel = loading;
            // Comes last because it receives the hub with its camera, car panel and loading panel
            // already set. It fills in the mode, lesson, parking and licence panels that the
            // accessors below go through.
            buildModeSelectionPanels(s, canvas, *hub);
        });
        // A failed ASSERT leaves this helper only; the calling test carries on with whatever hub
        // holds.
        ASSERT_TRUE(engine.loadSceneNow("Garage_Baked"));
        hub->selectVehiclePanel->setActive(false); // Play on the car panel opens the modes
        hub->modeSelectionPanel->setActive(true);
    }

    ModeSelection& modes() { return *hub->modeSelectionPanel->getComponent<ModeSelection>(); }
    LessonMode& lessons() { return *hub->lessonPanel->getComponent<LessonMode>(); }
    ParkingMode& parking() { return *hub->parkingLevelsPanel->getComponent<ParkingMode>(); }
    LicenseMode& license() { return *hub->licensePanel->getComponent<LicenseMode>(); }

    // One letter per level: Y yellow (selected), B blue (reachable), L locked, ? nothing.
    static std::string row(const LevelMap& map) {
        // A look counts as shown when it is active and its x scale is exactly 1, so one caught in
        // the middle of scaling reads as '?'. Callers let the animation finish first. The locked
        // look is tested first and wins if several are shown.
        std::string out;
        for (const Mission* m : map.levels) {
            auto shown = [](const GameObject* look) {
                return look->activeSelf() && look->transform.localScale().x == 1;
            };
            out += shown(m->lockedLevelButton)   ? 'L'
                   : shown(m->yellowLevelButton) ? 'Y'
                   : shown(m->blueLevelButton)   ? 'B'
                                                 : '?';
        }
        return out;
    }
    // Pads with locked levels: levelsRow("BBY", 30) is BBY followed by 27 L. The head must not be
    // longer than count, because the subtraction is unsigned and would wrap to a huge length.
    static std::string levelsRow(const std::string& head, std::size_t count) {
        return head + std::string(count - head.size(), 'L');
    }
    float farClip() const { return hub->garageCam->farClip; }
};

// ---- Mode panel ----

struct LockCase {
    const char* what;
    // Parking needs five cleared lessons; self-creative and licence both need five cleared parking
    // levels. The cases sit on either side of each limit, at 4 and 5.
    float lessonsCleared, parkingCleared;
    // Each key opens its own mode whatever the progress: 1 is parking, 2 self-creative, 3 licence.
    float unlock1, unlock2, unlock3;
    // Expected result per mode. Lessons have no flag because they are open in all the cases.
    bool parking, selfCreative, licence;
};

TEST_F(MapsTest, ModesOpenByProgressOrByTheirUnlockKey) {
    const LockCase cases[] = {
        {"fresh install", 2, 0, 0, 0, 0, false, false, false},
        {"four lessons", 4, 0, 0, 0, 0, false, false, false},
        {"five lessons", 5, 0, 0, 0, 0, true, false, false},
        {"four parking levels", 30, 4, 0, 0, 0, true, false, false},
        {"five parking levels", 30, 5, 0, 0, 0, true, true, true},
        {"parking by video", 0, 0, 1, 0, 0, true, false, false},
        {"self-creative by video", 0, 0, 0, 1, 0, false, true, false},
        {"licence by video", 0, 0, 0, 0, 1, false, false, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All five keys are written for each case, zeros included, so nothing carries over from
        // the case before.
        prefs().setFloat(keys::LevelMode0Cleared, c.lessonsCleared);
        prefs().setFloat(keys::LevelMode1Cleared, c.parkingCleared);
        prefs().setFloat(keys::ModeUnlock1, c.unlock1);
        prefs().setFloat(keys::ModeUnlock2, c.unlock2);
        prefs().setFloat(keys::ModeUnlock3, c.unlock3);
        loadGarage(); // the looks follow the progress as the panel opens
        ModeSelection& m = modes();
        // Child 0 is the open look and child 1 the locked one; exactly one of them may be active.
        EXPECT_EQ(m.modeButtons[1]->child(0)->activeSelf(), c.parking);
        EXPECT_EQ(m.modeButtons[1]->child(1)->activeSelf(), !c.parking);
        EXPECT_EQ(m.modeButtons[2]->child(0)->activeSelf(), c.selfCreative);
        EXPECT_EQ(m.modeButtons[2]->child(1)->activeSelf(), !c.selfCreative);
        EXPECT_EQ(m.modeButtons[3]->child(0)->activeSelf(), c.licence);
        EXPECT_EQ(m.modeButtons[3]->child(1)->activeSelf(), !c.licence);

        // Both arrays are indexed by mode number. Mode 2 has no map of its own, so the loading
        // panel stands in its place.
        const bool open[] = {true, c.parking, c.selfCreative, c.licence};
        GameObject* panels[] = {hub->lessonPanel, hub->parkingLevelsPanel, loading,
                                hub->licensePanel};
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            // Hidden before each press, so a panel opened by the previous mode cannot pass for
            // this one's. The mode panel is shown again because opening a map hides it.
            for (GameObject* p : panels)
                p->setActive(false);
            hub->modeSelectionPanel->setActive(true);
            m.selectMode(mode);
            // The mode is stored even when it is locked, which is how the video unlock later knows
            // which mode to open.
            EXPECT_EQ(prefs().getFloat(keys::Mode), float(mode));
            EXPECT_EQ(panels[mode]->activeSelf(), open[mode]);
            // The unlock offer is the button's last child, whatever the number of children before
            // it.
            GameObject* offer = m.modeButtons[std::size_t(mode)]->child(
                m.modeButtons[std::size_t(mode)]->childCount() - 1);
            EXPECT_EQ(offer->activeSelf(), !open[mode]);
            // Self-creative starts through the loading panel over the mode panel.
            EXPECT_EQ(hub->modeSelectionPanel->activeSelf(), !open[mode] || mode == 2);
        }
    }
}

TEST_F(MapsTest, ProgressBarsShowEachModesShareInPercent) {
    // Lessons, parking and self-creative match a total of 30 and licence a total of 20.
    // Percentages are rounded, not cut: 2/30 is 6.67 and shows 7%, 29/30 is 96.67 and shows 97%.
    prefs().setFloat(keys::LevelMode0Cleared, 15);
    prefs().setFloat(keys::LevelMode1Cleared, 2);
    prefs().setFloat(keys::SelfCreativeMission, 29);
    prefs().setFloat(keys::LevelMode3Cleared, 5);
    loadGarage();
    const ModeSelection& m = modes();
    EXPECT_FLOAT_EQ(m.lessonModeCompletionBar->fillAmount, 0.5f);
    EXPECT_EQ(m.lessonModePercent->text, "50%");
    EXPECT_EQ(m.parkingModePercent->text, "7%");
    EXPECT_EQ(m.selfModePercent->text, "97%");
    EXPECT_FLOAT_EQ(m.licenseModeCompletionBar->fillAmount, 0.25f);
    EXPECT_EQ(m.licenseModePercent->text, "25%");
}

struct UnlockCase {
    // The mode pressed before the video. It is never passed to the unlock itself, which has to
    // take it from the stored mode.
    float mode;
    const char* text;
    const char* key;
};

TEST_F(MapsTest, AWatchedVideoOpensTheCurrentModeWithItsMessage) {
    const UnlockCase cases[] = {
        {1, "CONGRATULATION YOU HAVE UNLOCKED PARKING MODE", "ModeUnlock1"},
        {3, "CONGRATULATION YOU HAVE UNLOCKED LICENSE MODE", "ModeUnlock3"},
        {2, "CONGRATULATION YOU HAVE UNLOCKED LICENSE MODE", "ModeUnlock2"}, // text kept
    };
    loadGarage();
    ModeSelection& m = modes();
    // One garage visit serves all three cases, so the unlocks add up and the button looks must
    // change without a reload.
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.key);
        m.selectMode(int(c.mode)); // locked: the offer shows
        m.watchVideoToUnlockMode();
        // UnlockMode marks a pending unlock: 1 once the video is asked for, back to 0 when the
        // reward arrives. No video plays here, so the reward call is made by hand.
        EXPECT_EQ(prefs().getFloat(keys::UnlockMode), 1);
        EXPECT_TRUE(log.contains("ShowRewardedVideo skipped, no video can be shown"));

        m.afterWatchVideoModeComplete(); // as the reward dispatch calls it
        EXPECT_TRUE(m.popUpDialouge->activeSelf());
        EXPECT_EQ(m.popUpText->text, c.text);
        EXPECT_EQ(prefs().getFloat(keys::UnlockMode), 0);
        EXPECT_EQ(prefs().getFloat(c.key), 1);
        // Hidden so that the next case proves the message was shown anew.
        m.popUpDialouge->setActive(false);
    }
    EXPECT_TRUE(m.modeButtons[1]->child(0)->activeSelf());
    EXPECT_TRUE(m.modeButtons[3]->child(0)->activeSelf());
    EXPECT_FALSE(m.modeButtons[3]->child(1)->activeSelf());
    // Open for good: the next press goes to the map.
    m.selectMode(3);
    EXPECT_TRUE(hub->licensePanel->activeSelf());
}

TEST_F(MapsTest, BackLeavesTheModesForTheCarPanelWithTheGarageDrawn) {
    loadGarage();
    // Puts the camera in the state a map leaves it in; otherwise the check for 100 would pass
    // without back doing anything.
    hub->garageCam->farClip = 1;
    modes().back();
    EXPECT_EQ(farClip(), 100);
    EXPECT_TRUE(hub->selectVehiclePanel->activeSelf());
    EXPECT_FALSE(hub->modeSelectionPanel->activeSelf());
}

// ---- Level maps ----

enum class Which { Lessons, Parking, Licence };

struct OpenCase {
    const char* what;
    Which map;
    // Number of cleared levels, which is also the index of the current one: with 2 cleared, level
    // 2 is yellow and levels 0 and 1 are blue. When it equals the number of levels there is no
    // such index, and level 0 is selected instead.
    float cleared;
    std::string expected;
    int scrollTarget; // -1: the map does not scroll
};

TEST_F(MapsTest, OpeningAMapShowsClearedCurrentAndLockedLevelsAndScrollsToTheCurrent) {
    const OpenCase cases[] = {
        {"fresh install", Which::Lessons, 2, levelsRow("BBY", 30), 2},
        {"first lesson", Which::Lessons, 0, levelsRow("Y", 30), -1},
        {"every lesson cleared", Which::Lessons, 30, "Y" + std::string(29, 'B'), 0},
        {"parking", Which::Parking, 4, levelsRow("BBBBY", 30), 4},
        {"licence at its last level", Which::Licence, 19, std::string(19, 'B') + "Y", 19},
        {"every licence level cleared", Which::Licence, 20, "Y" + std::string(19, 'B'), 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadGarage(); // a fresh garage visit: the reveal has not run
        const char* key = c.map == Which::Lessons   ? "LevelMode0Cleared"
                          : c.map == Which::Parking ? "LevelMode1Cleared"
                                                    : "LevelMode3Cleared";
        prefs().setFloat(key, c.cleared);
        // These two writes open the mode under test: parking needs five lessons, licence five
        // parking levels. The map under test keeps its own count. They follow loadGarage, which
        // works because selectMode reads the progress when pressed.
        prefs().setFloat(keys::LevelMode0Cleared, c.map == Which::Lessons ? c.cleared : 30);
        prefs().setFloat(keys::LevelMode1Cleared, c.map == Which::Parking ? c.cleared : 5);
        modes().selectMode(c.map == Which::Lessons ? 0 : c.map == Which::Parking ? 1 : 3);
        // The three maps have different types, so each arm is cast to their common base to give
        // the conditional a single type.
        LevelMap& map = c.map == Which::Lessons   ? static_cast<LevelMap&>(lessons())
                        : c.map == Which::Parking ? static_cast<LevelMap&>(parking())
                                                  : static_cast<LevelMap&>(license());
        ASSERT_TRUE(map.gameObject().activeInHierarchy());
        // Checked before time moves on. With everything cleared the stored value is 30 at this
        // point, one past the last lesson; by the time Drive has run it is 0.
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), c.cleared);
        EXPECT_EQ(farClip(), 1);
        // Long enough for the reveal and the scroll to finish; the rows, stripes and lerp flag
        // below are read in their final state.
        advance(1.5);

        EXPECT_EQ(row(map), c.expected);
        // A level's lerpAmount is the scrollbar value that belongs to it.
        const float scroll =
            c.scrollTarget < 0 ? 0 : map.levels[std::size_t(c.scrollTarget)]->lerpAmount;
        EXPECT_NEAR(map.horizontalScroll->value, scroll, 1e-4);
        EXPECT_FALSE(map.lerp);
        // Every reached level has its stripe filled, the next ones none.
        const int reached = c.scrollTarget < 0 ? 0 : std::max(int(c.cleared), c.scrollTarget);
        for (int i = 0; i < int(map.levels.size()); ++i)
            EXPECT_EQ(map.levels[std::size_t(i)]->fill->fillAmount, i <= reached ? 1.f : 0.f)
                << "level " << i;
    }
}

TEST_F(MapsTest, TheScrollBarCarriesTheRowSoTheCurrentLevelIsCentred) {
    loadGarage();
    prefs().setFloat(keys::LevelMode0Cleared, 12);
    modes().selectMode(0);
    advance(1.5);
    const Mission& current = *lessons().levels[12];
    const Rect level = current.gameObject().getComponent<RectTransform>()->screenRect();
    const Rect screen = hub->lessonPanel->getComponent<RectTransform>()->screenRect();
    // Compares real screen positions, so it would catch lerpAmount values that do not fit the
    // layout, which a check of the scrollbar value alone cannot.
    EXPECT_NEAR(level.center().x, screen.center().x, 1.0f);
}

TEST_F(MapsTest, LicenceAtItsLastLevelStartsTheUnlockPassAndTheScrollTogether) {
    loadGarage();
    prefs().setFloat(keys::LevelMode1Cleared, 5);
    prefs().setFloat(keys::LevelMode3Cleared, 19);
    // Nothing advances after this press, so both checks see the state the opening itself leaves.
    // Level 19 is the last of the 20.
    modes().selectMode(3);
    EXPECT_TRUE(license().lerp); // scrolling already
    EXPECT_TRUE(license().isInvoking("checkUnlockLevel"));
}

TEST_F(MapsTest, PickingLevelsMovesTheSelectionAndReopeningKeepsOnlyTheCurrent) {
    loadGarage();
    prefs().setFloat(keys::LevelMode0Cleared, 5);
    modes().selectMode(0);
    advance(1.5);
    ASSERT_EQ(row(lessons()), levelsRow("BBBBBY", 30));
    ASSERT_TRUE(lessons().firstTime);

    lessons().selectLevel(3);
    // Gives the looks time to reach full scale, without which row could report '?'.
    advance(0.3);
    // Level 5 turns blue rather than locked when the selection moves away, since it is still
    // reachable.
    EXPECT_EQ(row(lessons()), levelsRow("BBBYBB", 30));
    lessons().selectLevel(1);
    advance(0.3);
    EXPECT_EQ(row(lessons()), levelsRow("BYBBBB", 30));
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 1);
    EXPECT_EQ(prefs().getInt(keys::IsFromGarage), 1);

    // A locked level takes its tap: nothing changes.
    const Rect locked =
        lessons().levels[8]->gameObject().getComponent<RectTransform>()->screenRect();
    // Goes through the UI's hit testing, unlike the direct selectLevel calls above. Level 8 lies
    // beyond the current level 5.
    ui.tap(locked.center());
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 1);
    // A tap on a cleared level's blue look selects it.
    const Rect cleared =
        lessons().levels[4]->gameObject().getComponent<RectTransform>()->screenRect();
    ui.tap(cleared.center());
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 4);
    advance(0.3);

    lessons().back();
    EXPECT_FALSE(hub->lessonPanel->activeSelf());
    EXPECT_TRUE(hub->modeSelectionPanel->activeSelf());
    // Read without advancing: closing puts the looks back at once, with the current level 5 yellow
    // although 4 was picked last.
    EXPECT_EQ(row(lessons()), levelsRow("BBBBBY", 30));

    modes().selectMode(0); // the reveal ran: this opening only scrolls
    // Opening the map writes the current level again, so the earlier pick of 4 is dropped.
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 5);
    advance(1.5);
    EXPECT_EQ(row(lessons()), levelsRow("BBBBBY", 30));
}

TEST_F(MapsTest, BackToTheCarPanelDrawsTheGarageAgain) {
    loadGarage();
    prefs().setFloat(keys::LevelMode0Cleared, 5);
    modes().selectMode(1);
    ASSERT_EQ(farClip(), 1);
    // Skips the mode panel and goes straight to the car panel, so it has to restore the clip
    // distance itself.
    parking().backVehicleSelection();
    EXPECT_FALSE(hub->parkingLevelsPanel->activeSelf());
    EXPECT_TRUE(hub->selectVehiclePanel->activeSelf());
    EXPECT_EQ(farClip(), 100);
}

struct DriveCase {
    const char* what;
    float cleared;
    int tapped; // -1: Drive without a tap
    // The level Drive must store. With all 30 cleared and nothing tapped it starts again at level
    // 0.
    float played;
};

TEST_F(MapsTest, DriveStartsTheSelectedLevelThroughTheLoadingPanel) {
    const DriveCase cases[] = {
        {"a tapped level", 5, 3, 3},
        {"the current level, untapped", 7, -1, 7},
        {"every level cleared, untapped", 30, -1, 0},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadGarage();
        // Cleared so that the 1 checked below must have been written during this case.
        prefs().setInt(keys::IsFromGarage, 0); // as the car panel leaves it
        prefs().setFloat(keys::LevelMode0Cleared, c.cleared);
        modes().selectMode(0);
        advance(1.5);
        // Drive follows with no wait, so it has to work from the stored selection and not from the
        // finished animation.
        if (c.tapped >= 0) lessons().selectLevel(c.tapped);
        lessons().Drive();
        EXPECT_TRUE(loading->activeSelf());
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), c.played);
        EXPECT_EQ(prefs().getInt(keys::IsFromGarage), 1);
        EXPECT_EQ(prefs().getFloat(keys::Mode), 0);
        // The log counts mode and level from 1: level 3 of mode 0 reads "(1, 4)". The log may
        // still hold earlier cases, but their level numbers differ, so each case needs its own
        // line.
        EXPECT_TRUE(log.contains("LogModeNSelectedLevel(1, " + std::to_string(int(c.played) + 1) +
                                 ") skipped"))
            << log.text();
    }
}

TEST_F(MapsTest, TheLoadingPanelRoutesParkingLevelsByTheMapsEnvironments) {
    // Must precede loadGarage, where the builder reads it.
    realLoadingPanel = true;
    // An empty scene is enough, as the test only looks at which scene name is reached.
    engine.registerScene("Car_Parking", [](Scene&) {});
    loadGarage();
    prefs().setFloat(keys::LevelMode0Cleared, 5);
    prefs().setFloat(keys::LevelMode1Cleared, 3);
    modes().selectMode(1);
    advance(1.5);
    // With 3 cleared, level 3 is the one Drive plays; its environment is pinned here because the
    // route depends on it.
    ASSERT_EQ(parking().levels[3]->currentEnv, Mission::Environment::airport);
    parking().Drive();
    // The limit of 200 frames ends the test with a failure instead of a hang if the route leads
    // elsewhere.
    for (int i = 0; i < 200 && sceneName() != "Car_Parking"; ++i)
        step();
    EXPECT_EQ(sceneName(), "Car_Parking");
    // The garage is gone; the lookup falls back to the catalogue.
    EXPECT_EQ(LoadingPanel::routeFor(1, 4, "Garage_Baked"), "Car_Parking");
}

} // namespace
} // namespace kb
