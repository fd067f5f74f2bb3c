// Opening the result screen: panels, level labels, the earning and the level counters.

#include "results_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

using ResultScreen = ResultsFixture;

// Returns a marker instead of dereferencing null when the object has no Text, so a missing label
// fails the comparison with a readable value rather than crashing the run.
std::string textAt(GameObject& o) {
    Text* t = o.getComponent<Text>();
    return t ? t->text : "<no text>";
}

// Walks through both ends of the level range as well as its middle. Level 0 has no current label
// and level 29 has no next one; between them both labels show, so level 7 reads "Lvl 7" and "Lvl
// 8".
TEST_F(ResultScreen, LevelLabelsCoverLevelsZeroToTwentyNine) {
    for (int n = 0; n <= 29; ++n) {
        outcome(0, 0, n);
        // A win on the level that equals the counter advances it, so without this reset the win at
        // level 0 would leave 1 behind and the following levels would keep pushing it up.
        // Resetting it gives every pass the same starting point.
        prefs().setFloat(keys::LevelMode0Cleared, 0);
        // The scene is loaded anew in each pass, so this reference belongs to the current visit
        // and must not be kept for the next one.
        Win_Lose_Canvas& w = open();
        SCOPED_TRACE("level " + std::to_string(n));
        if (n == 0) {
            EXPECT_FALSE(w.currentLevel->activeSelf());
            EXPECT_TRUE(w.nextLevel->activeSelf());
            EXPECT_EQ(textAt(*w.nextLevel), "Lvl 1");
        } else if (n == 29) {
            EXPECT_TRUE(w.currentLevel->activeSelf());
            EXPECT_EQ(textAt(*w.currentLevel), "Lvl 29");
            EXPECT_FALSE(w.nextLevel->activeSelf());
        } else {
            EXPECT_TRUE(w.currentLevel->activeSelf());
            EXPECT_TRUE(w.nextLevel->activeSelf());
            EXPECT_EQ(textAt(*w.currentLevel), "Lvl " + std::to_string(n));
            EXPECT_EQ(textAt(*w.nextLevel), "Lvl " + std::to_string(n + 1));
        }
    }
}

TEST_F(ResultScreen, WinShowsTheTableEarningAndTheWinPanel) {
    outcome(0, 0, 7);
    // A starting balance other than zero lets the balance check below show that opening neither
    // adds the earning nor clears what was there.
    prefs().setFloat(keys::TotalEarning, 40);
    Win_Lose_Canvas& w = open();
    // This has to be an ASSERT: the next line indexes entry 7, which would be out of range in a
    // shorter table.
    ASSERT_EQ(int(w.gameEarning.size()), 30);
    // The expected amount is read from the table the screen itself was built with, so the amounts
    // can be retuned without touching this test.
    const float earning = float(w.gameEarning[7].threeStarEarning);
    EXPECT_EQ(prefs().getFloat(keys::LevelEarning), earning);
    EXPECT_EQ(w.TotalEarningInLevel, earning);
    EXPECT_EQ(w.missionEarningText->text, formatDefault(earning));
    EXPECT_EQ(w.doubleRewardText->text, formatDefault(2 * earning));
    EXPECT_TRUE(w.winBG->activeSelf());
    EXPECT_FALSE(w.loseBG->activeSelf());
    EXPECT_TRUE(w.nextButton->activeSelf());
    EXPECT_EQ(balance(), 40) << "opening pays nothing";
    // The progress bar fills over 0.75 s.
    runSeconds(0.8f);
    // The 0.8 s run leaves a margin of a few frames beyond the fill time, so the bar has reached
    // its end whatever the rounding of the last frame.
    EXPECT_FLOAT_EQ(w.levelInfoBg->child(0)->getComponent<Image>()->fillAmount, 1);
}

// Status 1 is a failure. The earning is then a flat 100 instead of a table entry, and the doubled
// offer reads 200.
TEST_F(ResultScreen, FailureEarnsOneHundredAndShowsTheLosePanel) {
    outcome(1, 1, 4);
    // Different counts for the two keys make the total meaningful: 3 followed and 2 not followed
    // must add up to 5.
    prefs().setInt(keys::RulesFollowed, 3);
    prefs().setInt(keys::RulesNotFollowed, 2);
    Win_Lose_Canvas& w = open();
    EXPECT_EQ(prefs().getFloat(keys::LevelEarning), 100);
    EXPECT_EQ(w.TotalEarningInLevel, 100);
    EXPECT_EQ(w.doubleRewardText->text, "200");
    EXPECT_EQ(w.missionEarningText->text, "100");
    EXPECT_EQ(w.totalRules, 5);
    EXPECT_TRUE(w.loseBG->activeSelf());
    EXPECT_FALSE(w.winBG->activeSelf());
    // On a failure the test looks at whether the button can be pressed, not at whether it is
    // visible.
    EXPECT_FALSE(w.nextButton->getComponent<Button>()->interactable);
    EXPECT_EQ(prefs().getFloat(keys::LevelMode1Cleared), 0);
}

TEST_F(ResultScreen, VideoOffersStayHiddenWithoutRewardedVideos) {
    outcome(1, 0, 2);
    Win_Lose_Canvas& w = open();
    EXPECT_FALSE(w.skipLevelButton->activeSelf());
    EXPECT_FALSE(w.carTryPanel->activeSelf());
    EXPECT_FALSE(w.watchAdButton->gameObject().activeSelf());
    // Besides the hidden buttons, the keys behind the offers must still read 0 after the visit.
    for (auto key : {keys::MissionCompletDouble, keys::MissionCompletCar, keys::Ad3Times})
        EXPECT_EQ(prefs().getInt(key), 0) << key;
}

// The counter goes up by one when it equals the level just won. With the counter at 6, winning
// level 6 gives 7; with it at 9, winning level 4 leaves 9. A level ahead of the counter, such as
// 19 against 5, does not move it either.
TEST_F(ResultScreen, ClearedCountersAdvanceOnlyOnTheFurthestLevel) {
    struct Case {
        int mode;
        std::string_view counter;
        float before;
        int level;
        float after;
    };
    const Case cases[] = {
        {0, keys::LevelMode0Cleared, 0, 0, 1}, // first lesson win
        {0, keys::LevelMode0Cleared, 6, 6, 7},
        {0, keys::LevelMode0Cleared, 9, 4, 9}, // a replay changes nothing
        {1, keys::LevelMode1Cleared, 12, 12, 13},
        {1, keys::LevelMode1Cleared, 12, 3, 12},
        {3, keys::LevelMode3Cleared, 19, 19, 20},
        {3, keys::LevelMode3Cleared, 5, 19, 5},
    };
    for (const Case& c : cases) {
        // All three counters are cleared so that no row sees a value left by an earlier one. The
        // row's own starting value must be written after this, since its counter is one of the
        // three.
        prefs().setFloat(keys::LevelMode0Cleared, 0);
        prefs().setFloat(keys::LevelMode1Cleared, 0);
        prefs().setFloat(keys::LevelMode3Cleared, 0);
        prefs().setFloat(c.counter, c.before);
        outcome(0, c.mode, c.level);
        open();
        EXPECT_EQ(prefs().getFloat(c.counter), c.after)
            << "mode " << c.mode << " level " << c.level;
    }
    // A failure leaves the counter alone.
    prefs().setFloat(keys::LevelMode0Cleared, 6);
    // Level 6 with the counter at 6 is the pairing that would advance on a win, so an unchanged
    // counter can be put down to the failure alone.
    outcome(1, 0, 6);
    open();
    EXPECT_EQ(prefs().getFloat(keys::LevelMode0Cleared), 6);
}

// Mode 2 counts wins without regard to the level: the level stays at 3 in every row while the
// counter moves from 0 to 1 or from 28 to 29. At 29 the next step would be 30, which wraps to 0.
TEST_F(ResultScreen, SelfCreativeCounterAdvancesOnEveryWinAndWrapsAtThirty) {
    const std::pair<float, float> cases[] = {{0, 1}, {5, 6}, {28, 29}, {29, 0}};
    for (auto [before, after] : cases) {
        prefs().setFloat(keys::SelfCreativeMission, before);
        outcome(0, 2, 3);
        open();
        EXPECT_EQ(prefs().getFloat(keys::SelfCreativeMission), after) << before;
    }
}

TEST_F(ResultScreen, EmptyEarningTableIsLoggedAndPaysNothing) {
    outcome(0, 0, 3);
    Win_Lose_Canvas& w = open();
    // The table is emptied after opening because building the screen fills it. The second
    // setValues() then has to overwrite the earning that the first one stored.
    w.gameEarning.clear();
    w.setValues();
    EXPECT_EQ(prefs().getFloat(keys::LevelEarning), 0);
    EXPECT_TRUE(log.contains("the earning table has no entry for level 3"));
}

// The outcome is written as a failure on purpose: test mode must turn it into a win, setting the
// status key back to 0 and paying 500, which doubles to 1000.
TEST_F(ResultScreen, TestModeEarnsFiveHundredAsAWin) {
    outcome(1, 0, 3);
    Win_Lose_Canvas& w = open();
    w.isInTestMode = true;
    // Opening has already run setValues() once with the flag off and shown the lose panel, so this
    // second run must also hide that panel again.
    w.setValues();
    EXPECT_EQ(prefs().getFloat(keys::LevelEarning), 500);
    EXPECT_EQ(prefs().getInt(keys::GameStatus), 0);
    EXPECT_EQ(prefs().getInt(keys::ownership(0)), 1);
    EXPECT_EQ(w.doubleRewardText->text, "1000");
    EXPECT_TRUE(w.winBG->activeSelf());
    EXPECT_FALSE(w.loseBG->activeSelf());
}

TEST_F(ResultScreen, OpeningSetsTheClockAndTheGarageFlag) {
    prefs().setInt(keys::IsFromGarage, 1);
    // The time scale and the garage flag both start at values other than the expected ones, so the
    // checks pass only if opening the screen writes them.
    Time::setTimeScale(0.2f);
    outcome(0, 0, 1);
    open();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(prefs().getInt(keys::IsFromGarage), 0);
}

} // namespace
