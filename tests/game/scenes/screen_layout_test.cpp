// The game's screens as the player sees them, at a 16:9 phone (1280 x 720) and a wide one
// (2400 x 1080): the pause panel, the garage settings, the parking and licence displays
// and the privacy notices. Every seen text fits its box in the game's font and lies on no
// other element, no two seen buttons overlap, an opaque panel hides what it pauses, and
// only offers this build can honour are shown.

#include "scene_run.h"

#include "flow/mode_selection.h"
#include "menus/setting_manager.h"
#include "menus/ui_manager.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"
#include "play/game_play_manager.h"
#include "results/win_lose_canvas.h"
#include "rules/pelmora_notification.h"
#include "scenes/flow_scene_builders.h"
#include "scenes/garage_scene.h"
#include "support/screen_layout.h"

#include <stdexcept>

using namespace kb;
using namespace kb::test;

namespace {

struct ScreenSize {
    int width, height;
};

class ScreenLayout : public SceneRun, public ::testing::WithParamInterface<ScreenSize> {
public:
    GlyphAtlas font;

    void SetUp() override {
        ASSERT_TRUE(font.load(GlyphAtlas::bundledFontPath()));
        ui.setScreenSize(GetParam().width, GetParam().height);
        registerFlowScenes(engine);
        registerGarageScene(engine);
    }

    GameObject& object(std::string_view path) {
        GameObject* o = engine.activeScene()->find(path);
        if (!o) throw std::runtime_error("no " + std::string(path));
        return *o;
    }

    // The screen this frame: its text problems and overlapping seen buttons, none allowed.
    DrawnScreen expectReadable(const char* state) {
        SCOPED_TRACE(state);
        frame();
        DrawnScreen drawn(ui, font);
        for (const std::string& problem : drawn.textProblems())
            ADD_FAILURE() << problem;
        std::vector<GameObject*> buttons;
        for (GameObject* root : engine.activeScene()->roots())
            for (GameObject* b : seenButtons(*root, drawn))
                buttons.push_back(b);
        EXPECT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(inside(rectOf(*buttons[i]), drawn.screen)) << buttons[i]->path();
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(rectOf(*buttons[i]), rectOf(*buttons[j])))
                    << buttons[i]->path() << " and " << buttons[j]->path();
        }
        return drawn;
    }

    // Every graphic a player sees lies under `panel`.
    void expectOnlyPanelSeen(const DrawnScreen& drawn, const GameObject& panel) {
        for (const GameObject* o : drawn.seenObjects())
            EXPECT_TRUE(o == &panel || under(*o, panel)) << o->path() << " shows past the panel";
    }

    // The driving display at its busiest: the rule strip with a long message, the badge
    // and the parking bar.
    void busyDisplay() {
        ASSERT_TRUE(PelmoraNotification::instance && GamePlayManager::instance);
        PelmoraNotification& rules = *PelmoraNotification::instance;
        rules.dialouge->setActive(true);
        rules.dialougeText->getComponent<Text>()->text = "NICE! GO TO NEXT PARKING SPOT";
        rules.goodJob->setActive(true);
        if (GamePlayManager::instance->parkingBar)
            GamePlayManager::instance->parkingBar->gameObject().setActive(true);
    }
};

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayout,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_P(ScreenLayout, ThePausePanelCoversTheDrivingDisplayItPauses) {
    store->setInt(keys::FirstRun, 1);
    play("Day", 0, 0);
    seconds(0.5);
    busyDisplay();
    expectReadable("driving");
    GamePlayManager::instance->levelPause();
    GameObject& panel = object("Canvas/Settings/PausePanel");
    expectOnlyPanelSeen(expectReadable("sound page"), panel);
    SettingManager::instance->OpenDialouge(1);
    const DrawnScreen controls = expectReadable("controls page");
    expectOnlyPanelSeen(controls, panel);
    // The balance is labelled by its coin: both on one plate.
    const GameObject* plate = engine.activeScene()->find("Canvas/Settings/PausePanel/CoinDisplay");
    ASSERT_NE(plate, nullptr) << "an unlabelled balance";
    EXPECT_TRUE(object("Canvas/Settings/PausePanel/CoinDisplay/Coin").activeInHierarchy());
    EXPECT_TRUE(inside(rectOf(object("Canvas/Settings/PausePanel/Earning")), rectOf(*plate)));
}

// Both settings panels call each control type by one name, with its picture.
TEST_P(ScreenLayout, TheGarageSettingsReadWellAndNameTheControlsAsThePausePanelDoes) {
    store->setInt(keys::Privacy, 1);
    ASSERT_TRUE(engine.loadSceneNow("Garage_Baked"));
    seconds(1.5);
    expectReadable("car panel");
    SettingManager::instance->openSettingPanel();
    expectReadable("sound page");
    SettingManager::instance->OpenDialouge(1);
    expectReadable("controls page");
    std::vector<std::string> garage, garageIcons;
    for (GameObject* b : SettingManager::instance->controlImages)
        garage.push_back(b->find("Text")->getComponent<Text>()->text);
    for (const Image* icon : SettingManager::instance->controlWhiteImages)
        garageIcons.push_back(icon->sprite);

    store->setInt(keys::FirstRun, 1);
    play("Day", 0, 0);
    frame();
    const SettingManager& pause = *SettingManager::instance;
    ASSERT_EQ(pause.controlImages.size(), garage.size());
    for (std::size_t type = 0; type < garage.size(); ++type) {
        SCOPED_TRACE(garage[type]);
        EXPECT_EQ(pause.controlImages[type]->find("Text")->getComponent<Text>()->text,
                  garage[type]);
        EXPECT_EQ(pause.controlWhiteImages[type]->sprite, garageIcons[type]);
        EXPECT_NE(garageIcons[type], "circle") << "a blank disc is no picture";
    }
}

TEST_P(ScreenLayout, TheParkingAndLicenceDisplaysReadWellInEveryState) {
    struct Case {
        const char* scene;
        float mode;
        int level;
    };
    for (const Case& c :
         {Case{"Car_Parking", 1, 0}, Case{"Car_Parking", 1, 3}, Case{"License Mode", 3, 0}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        frame();
        expectReadable("press to continue");
        GamePlayManager::instance->pressContinue();
        seconds(0.5);
        busyDisplay();
        expectReadable("driving");
        GamePlayManager::instance->parkedCutsceneUi->setActive(true);
        expectReadable("parked, the display still up");
    }
}

// The counter reads the level's boxes from the start, also where the boxes appear only
// after the route (licence) or stand alone (a neon box has no sequence).
TEST_P(ScreenLayout, TheBoxCounterShowsTheLevelsBoxesFromTheStart) {
    struct Case {
        const char* scene;
        float mode;
        int level;
        const char* count;
    };
    for (const Case& c : {Case{"Car_Parking", 1, 0, "0/1"}, Case{"Car_Parking", 1, 3, "0/3"},
                          Case{"License Mode", 3, 0, "0/1"}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        frame();
        GameObject* counter = GamePlayManager::instance->parkingCount;
        ASSERT_TRUE(counter->activeInHierarchy());
        EXPECT_EQ(counter->getComponentInChildren<Text>()->text, c.count);
        GamePlayManager::instance->pressContinue();
        seconds(2);
        EXPECT_EQ(counter->getComponentInChildren<Text>()->text, c.count);
        // A lone neon box has no sequence to count it: its finish fills the counter.
        if (auto* neon =
                GamePlayManager::instance->currentMission->getComponentInChildren<NeonFinish>(true);
            neon && !Parking::instance) {
            neon->startParkedCutscene();
            EXPECT_EQ(counter->getComponentInChildren<Text>()->text, "1/1");
        }
    }
}

TEST_P(ScreenLayout, ThePrivacyNoticesReadWellOverWhatIsBehindThem) {
    ASSERT_TRUE(engine.loadSceneNow("Splash")) << log.text();
    seconds(0.5);
    ASSERT_TRUE(object("Canvas/PrivacyPolicyPanel").activeInHierarchy());
    const DrawnScreen splash = expectReadable("splash notice");
    expectOnlyPanelSeen(splash, object("Canvas/PrivacyPolicyPanel"));

    store->setInt(keys::Privacy, 1);
    ASSERT_TRUE(engine.loadSceneNow("Garage_Baked"));
    seconds(1.5);
    UIManager::instance->privacyPolicyPanel->setActive(true);
    expectReadable("garage notice");
}

// A locked mode shows its lock and, pressed, only what can open it in this build.
TEST_P(ScreenLayout, TheModePanelShowsLocksAndOnlyOffersThatCanWork) {
    store->setInt(keys::Privacy, 1);
    ASSERT_TRUE(engine.loadSceneNow("Garage_Baked"));
    seconds(1.5);
    UIManager& hub = *UIManager::instance;
    hub.selectVehiclePanel->setActive(false);
    hub.modeSelectionPanel->setActive(true);
    ModeSelection& modes = *ModeSelection::instance;
    ASSERT_FALSE(Win_Lose_Canvas::rewardedVideoAvailable());
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        GameObject& button = *modes.modeButtons[std::size_t(mode)];
        EXPECT_FALSE(button.child(0)->activeSelf()) << "an open badge on a locked mode";
        EXPECT_TRUE(button.child(1)->activeSelf()) << "no lock on a locked mode";
        modes.selectMode(mode);
        GameObject& offer = *button.child(button.childCount() - 1);
        ASSERT_TRUE(offer.activeInHierarchy());
        std::vector<GameObject*> offerButtons, texts;
        collect(offer, offerButtons, texts);
        EXPECT_TRUE(offerButtons.empty()) << "a video offer in a build without videos";
        EXPECT_FALSE(texts.empty()) << "the offer says how the mode opens";
        expectReadable("offer shown");
    }
}

} // namespace
