// The autopilot's hands press only where a finger could: through the UI's hit testing, so a
// dialogue over a button holds the press back until it closes.

#include "app/autopilot_controls.h"
#include "app/game.h"
#include "pilot_scene.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(AutopilotPress, EngineStartUnderADialogueWaitsForItToClose) {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    GameObject* dialog = nullptr;
    game.engine().registerScene("Fixture", [&](Scene& s) {
        test::buildPilotControls(s);
        GameObject& modal = s.createObject("Modal");
        modal.addComponent<Canvas>().sortingOrder = 10;
        modal.addComponent<RectTransform>();
        dialog = &s.createObject("Dialog", &modal);
        dialog->addComponent<RectTransform>().stretchToParent();
        dialog->addComponent<Image>();
    });
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    ASSERT_TRUE(Dashboard::instance);
    int taps = 0;
    Dashboard::instance->engineStartButton->onClick.addListener([&] { ++taps; });

    pilot::Clock clock;
    AutopilotControls hands(game.engine(), clock);
    EXPECT_FALSE(hands.startEngine());
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(log.contains("cannot tap engine start yet: covered by Modal/Dialog")) << log.text();

    dialog->setActive(false);
    clock.step += clock.steps(1); // past the wait between two presses
    EXPECT_TRUE(hands.startEngine());
    EXPECT_EQ(taps, 1);
}

} // namespace
