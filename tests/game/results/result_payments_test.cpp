// Paying the level earning: each operation's amount, Next before and after collecting, and
// the button wiring's press sequences, none of which may pay a visit's earning twice.

#include "results_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

using ResultPayments = ResultsFixture;

// Drives the result screen through its operations and its buttons and compares the stored balance
// before and after. A test sets the starting balance, chooses the result with outcome, opens a
// fresh visit and acts; balance() then tells what was paid and pending() which scene was asked
// for, with an empty string when none was. Calling operations directly shows what each one pays,
// while press goes through the wired buttons, where a hidden or locked button can refuse. Opening
// a new visit for each case matters, as a visit remembers that its earning was paid.
constexpr const char* kPanel = "ResultCanvas/VictoryLosePanel/";
std::string at(const char* rest) {
    return std::string(kPanel) + rest;
}

// A win made by outcome pays the three-star tier, so this is the unit the win tests count in. The
// level is the index into the table, counted from 0.
float earningOf(Win_Lose_Canvas& w, int level) {
    return float(w.gameEarning.at(std::size_t(level)).threeStarEarning);
}

TEST_F(ResultPayments, FailurePaysOneHundredThroughNoThanksOrMainMenuAndRestartPaysNothing) {
    struct Case {
        const char* name;
        void (Win_Lose_Canvas::*op)();
        // An amount of money here; the win test below uses a multiple of the level earning
        // instead.
        float paid;
        std::string scene;
    };
    const Case cases[] = {
        {"noThanxLosePanel", &Win_Lose_Canvas::noThanxLosePanel, 100, ""},
        {"maninMenu", &Win_Lose_Canvas::maninMenu, 100, "Garage_Baked"},
        {"restart", &Win_Lose_Canvas::restart, 0, "Day"},
    };
    // Balance and visit are set anew for each case, so payments do not add up from one row to the
    // next.
    for (const Case& c : cases) {
        prefs().setFloat(keys::TotalEarning, 1000);
        outcome(1, 0, 4);
        Win_Lose_Canvas& w = open();
        (w.*c.op)();
        EXPECT_EQ(balance(), 1000 + c.paid) << c.name;
        EXPECT_EQ(pending(), c.scene) << c.name;
        if (c.op == &Win_Lose_Canvas::noThanxLosePanel) {
            // The text shows the new balance, 1000 + 100, not the amount just paid.
            EXPECT_EQ(w.shopEarning->text, "1100");
            EXPECT_TRUE(w.coinsBurstFX->activeSelf());
        }
        // The status was 1 after the failure and is put back to 0 only by the operations that
        // leave the screen.
        if (!c.scene.empty()) {
            EXPECT_EQ(prefs().getInt(keys::GameStatus), 0) << c.name;
        }
    }
}

TEST_F(ResultPayments, WinPaysOnceThroughEachPayingOperationAndMainMenuPaysNothing) {
    struct Case {
        const char* name;
        void (Win_Lose_Canvas::*op)();
        float times;
    };
    const Case cases[] = {
        {"CollectEarning", &Win_Lose_Canvas::CollectEarning, 1},
        {"NoThankxComplete", &Win_Lose_Canvas::NoThankxComplete, 1},
        {"continueEarningPanel", &Win_Lose_Canvas::continueEarningPanel, 1},
        {"victoryPanelRestart", &Win_Lose_Canvas::victoryPanelRestart, 1},
        {"afterDoubleCashVideoCompleted", &Win_Lose_Canvas::afterDoubleCashVideoCompleted, 2},
        {"maninMenu", &Win_Lose_Canvas::maninMenu, 0},
        {"restart", &Win_Lose_Canvas::restart, 0},
    };
    for (const Case& c : cases) {
        prefs().setFloat(keys::TotalEarning, 10);
        outcome(0, 1, 3);
        Win_Lose_Canvas& w = open();
        (w.*c.op)();
        // With a starting balance of 10 and an earning of 900, one payment gives 910 and the
        // doubled one 1810.
        EXPECT_EQ(balance(), 10 + c.times * earningOf(w, 3)) << c.name;
    }
}

TEST_F(ResultPayments, VictoryRestartLoadsDayInEveryMode) {
    for (int mode : {0, 1, 2, 3}) {
        outcome(0, mode, 3);
        open().victoryPanelRestart();
        EXPECT_EQ(pending(), "Day") << mode;
    }
}

TEST_F(ResultPayments, NextBeforeCollectingPaysThenCountsAndLoadsAfterTwoAndAHalfSeconds) {
    prefs().setInt(keys::NormalVisit, 0); // fresh install
    outcome(0, 0, 0);
    Win_Lose_Canvas& w = open();
    const float earning = earningOf(w, 0);
    w.NextBtnFun();
    // The balance is stored at the press itself; only the display and the scene change come later.
    // Nothing sets TotalEarning here, so the check relies on it starting at 0.
    EXPECT_EQ(balance(), earning);
    EXPECT_TRUE(w.coinsBurstFX->activeSelf());
    EXPECT_EQ(pending(), "");
    // The balance display starts counting from 0 half a second after the press.
    for (int i = 0; i < 28; ++i)
        game.frame();
    // 28 frames are about 0.47 s, just short of the half second. Eight more make 0.6 s, when the
    // count has begun but is not yet finished.
    EXPECT_EQ(w.TotalEarningTopRightText->text, "0");
    for (int i = 0; i < 8; ++i)
        game.frame();
    // std::stof throws if the text does not begin with a number, which also fails the test.
    const float shown = std::stof(w.TotalEarningTopRightText->text);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, earning);
    // The next scene loads 2.5 s (150 frames) after the press, nothing more paid.
    int frames = 36;
    // The limit of 400 frames ends the loop when the scene never changes; the upper bound below
    // then fails.
    while (engine().activeScene()->name() == kResultScene && frames < 400) {
        game.frame();
        ++frames;
    }
    // A few frames around 150 are allowed, as the wait is summed from frame times and the load
    // itself takes effect at a frame.
    EXPECT_GE(frames, 149);
    EXPECT_LE(frames, 152);
    // First Next of a fresh install: level 1 of the lessons, through its cutscene.
    EXPECT_EQ(engine().activeScene()->name(), "Lessons_Cutscene");
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 1);
    EXPECT_EQ(prefs().getInt(keys::NormalVisitCounter), 1);
    // Checked again after the load, so a payment made at the end of the wait would show.
    EXPECT_EQ(balance(), earning);
}

TEST_F(ResultPayments, NextAfterCollectingOrTheDoubledEarningLeavesAtOnceUnpaid) {
    const std::pair<const char*, void (Win_Lose_Canvas::*)()> first[] = {
        {"CollectEarning", &Win_Lose_Canvas::CollectEarning},
        {"afterDoubleCashVideoCompleted", &Win_Lose_Canvas::afterDoubleCashVideoCompleted},
    };
    for (auto [name, op] : first) {
        prefs().setFloat(keys::TotalEarning, 0);
        outcome(0, 0, 12);
        Win_Lose_Canvas& w = open();
        (w.*op)();
        // Read back rather than computed, so one check serves both the single and the doubled
        // payment.
        const float paid = balance();
        w.NextBtnFun();
        EXPECT_EQ(balance(), paid) << name;
        // No frame has run since the press, so the load was asked for at once and not after the
        // wait that an uncollected Next has.
        EXPECT_EQ(pending(), "Day") << name;
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 13) << name;
    }
}

TEST_F(ResultPayments, DoubledEarningPaysTwiceNeverThreeTimes) {
    prefs().setFloat(keys::TotalEarning, 0);
    outcome(0, 0, 2);
    Win_Lose_Canvas& w = open();
    w.afterDoubleCashVideoCompleted();
    const float earning = earningOf(w, 2);
    EXPECT_EQ(balance(), 2 * earning);
    // The card's total shows the doubled amount, not the plain level earning.
    EXPECT_EQ(w.totalEarnText->text, formatDefault(2 * earning));
    EXPECT_FALSE(w.doubleDialouge->activeSelf());
    EXPECT_TRUE(w.homeNextContinueParent->activeSelf());
    // The buttons offered after it pay nothing more.
    for (const char* b : {"HomeNextContinue/Next", "HomeNextContinue/Continue"}) {
        // Each button gets a newly opened screen with the earning doubled again, since the first
        // press already leaves its visit.
        open().afterDoubleCashVideoCompleted();
        const float before = balance();
        EXPECT_TRUE(press(at(b))) << b;
        EXPECT_EQ(balance(), before) << b;
        EXPECT_EQ(pending(), "Lessons_Cutscene") << b;
    }
}

TEST_F(ResultPayments, ContinueCountsUpAndClosesThePanel) {
    prefs().setFloat(keys::TotalEarning, 0);
    outcome(0, 0, 2);
    Win_Lose_Canvas& w = open();
    w.continueEarningPanel();
    // The row is locked while the coins count up, so a second press cannot pay or leave in the
    // meantime. Every child must have a Button, as it is dereferenced unchecked.
    for (GameObject* c : w.shopMoreMainContinue->children())
        EXPECT_FALSE(c->getComponent<Button>()->interactable);
    // The display counts at three quarters of coinTickingSpeed per second. A balance of 900 at a
    // speed of 400 would take 900 / 300 = 3 s.
    const float seconds = balance() / (w.coinTickingSpeed * 0.75f);
    runSeconds(seconds * 0.5f);
    EXPECT_TRUE(w.victoryLosePanel->activeSelf());
    // The second half plus a tenth of a second, so that the count has surely ended and closed the
    // panel.
    runSeconds(seconds * 0.5f + 0.1f);
    EXPECT_EQ(w.TotalEarningTopRightText->text, formatDefault(balance()));
    EXPECT_FALSE(w.victoryLosePanel->activeSelf());
    EXPECT_FALSE(w.coinsBurstFX->activeSelf());
}

// Each sequence of presses on a fresh visit, and what it may pay in total.
struct PressCase {
    int status;
    std::vector<std::string> presses; // under the panel unless they start with "ResultCanvas"
    float earnings;                   // in level earnings (100 for a failure)
    std::string scene;                // where it leaves to ("" when it stays)
};

TEST_F(ResultPayments, NoPressSequencePaysTwice) {
    // This row lies outside the panel, so its paths are written in full and are not passed through
    // at().
    const std::string rmn = "ResultCanvas/RestartMainNext/";
    const std::string dd = "WinBG/DoubleDialouge/";
    const PressCase cases[] = {
        {0, {dd + "NoThanks", rmn + "Next"}, 1, "Day"},
        {0, {dd + "NoThanks", rmn + "MainMenu"}, 1, "Garage_Baked"},
        {0, {dd + "NoThanks", rmn + "Restart"}, 1, "Day"},
        {0, {"Next", "Next"}, 1, "Day"},
        {0,
         {"Next", dd + "NoThanks", dd + "Collect", dd + "ShopMoreMainContinue/Restart",
          dd + "ShopMoreMainContinue/Continue"},
         1,
         ""},
        {0,
         {dd + "Collect", dd + "NoThanks", dd + "ShopMoreMainContinue/Continue", "Next"},
         1,
         "Day"},
        {0, {dd + "ShopMoreMainContinue/Continue", rmn + "Next"}, 1, "Day"},
        {0, {dd + "ShopMoreMainContinue/Restart", "Next", dd + "NoThanks"}, 1, "Day"},
        {1, {"LoseBG/NoThanks", "LoseBG/Home", "LoseBG/Restart"}, 1, "Day"},
        {1, {"LoseBG/Home", "LoseBG/NoThanks"}, 1, "Garage_Baked"},
        {1, {"LoseBG/Restart", "LoseBG/Home"}, 0, "Day"},
    };
    for (const PressCase& c : cases) {
        prefs().setFloat(keys::TotalEarning, 0);
        outcome(c.status, 0, 12);
        Win_Lose_Canvas& w = open();
        // A failure pays a flat 100 whatever the level, so earnings is then a multiple of 100.
        const float earning = c.status == 0 ? earningOf(w, 12) : 100;
        std::string trace;
        for (const std::string& p : c.presses) {
            trace += p + " ";
            // The result of press is ignored, because many sequences press buttons that an earlier
            // press has hidden or locked. The rfind from position 0 is a starts-with test that
            // picks out the full paths.
            press(p.rfind("ResultCanvas", 0) == 0 ? p : at(p.c_str()));
        }
        EXPECT_EQ(balance(), c.earnings * earning) << trace;
        // In the row that starts with a single Next, no scene is pending: Next has paid and its
        // load is still waiting. Two presses of Next expect Day, because the second finds the
        // earning paid and leaves at once.
        EXPECT_EQ(pending(), c.scene) << trace;
    }
}

TEST_F(ResultPayments, NextWaitingForItsLoadLocksThePanelsOtherPayments) {
    prefs().setFloat(keys::TotalEarning, 0);
    outcome(0, 0, 12);
    // The visit opened here is the one pressed below; its table is read in passing.
    const float earning = earningOf(open(), 12);
    ASSERT_TRUE(press(at("Next")));
    EXPECT_FALSE(press(at("WinBG/DoubleDialouge/NoThanks")));
    // Just longer than the 2.5 s wait, so the load has happened by then.
    runSeconds(2.6f);
    EXPECT_EQ(engine().activeScene()->name(), "Day");
    EXPECT_EQ(balance(), earning);
}

} // namespace
