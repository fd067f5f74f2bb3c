// The result screen at the 1920 x 1080 reference, in each state a visit can show: every
// shown text fits its box in the game's font, the card's texts and buttons stay on the
// card, and no two shown buttons overlap (a tap must reach the button it lands on).

#include "results_fixture.h"

#include "render/glyph_atlas.h"
#include "support/screen_layout.h"

using namespace kb;
using namespace kb::test;

namespace {

// Measures the result screen as a player would see it, on the real scene with the bundled font.
// Each test stores an outcome, opens the screen and brings it to a state through the canvas's own
// methods; expectReadable() then runs one frame and compares text sizes and button boxes with the
// card and the screen. The later tests check which offers and restart buttons are shown at all. In
// outcome(), the first number is 0 for a win and 1 for a loss, followed by mode and level.
struct ResultLayout : ResultsFixture {
    GlyphAtlas font;

    // The base set-up comes first, because the screen size is set on the game it prepares.
    void SetUp() override {
        ResultsFixture::SetUp();
        game.ui().setScreenSize(1920, 1080);
        ASSERT_TRUE(font.load(GlyphAtlas::bundledFontPath()));
    }

    void expectReadable(const char* state) {
        SCOPED_TRACE(state);
        // The methods called before this have only changed objects; a frame runs before anything
        // is measured.
        game.frame();
        const Vec2 size = game.ui().screenSize();
        const Rect screen{0, 0, size.x, size.y};
        Win_Lose_Canvas& w = *Win_Lose_Canvas::instance;
        const GameObject* card = w.victoryLosePanel;
        std::vector<GameObject*> buttons, texts;
        collect(object("ResultCanvas"), buttons, texts);
        // With no buttons found, the loops below would pass without checking anything.
        ASSERT_FALSE(buttons.empty());
        for (GameObject* t : texts) {
            const Text& text = *t->getComponent<Text>();
            const Rect box = rectOf(*t);
            // Each string is measured as one line at its own font size, so a text that relies on
            // wrapping would fail here.
            EXPECT_LE(font.measure(text.text, float(text.fontSize)), box.width)
                << t->path() << " \"" << text.text << "\"";
            EXPECT_LE(font.lineHeight(float(text.fontSize)), box.height) << t->path();
            EXPECT_TRUE(inside(box, screen)) << t->path();
            // Once the card is closed, its contents are held to the screen bounds only.
            if (card->activeInHierarchy() && under(*t, *card)) {
                EXPECT_TRUE(inside(box, rectOf(*card))) << t->path();
            }
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(inside(rectOf(*buttons[i]), screen)) << buttons[i]->path();
            if (card->activeInHierarchy() && under(*buttons[i], *card)) {
                EXPECT_TRUE(inside(rectOf(*buttons[i]), rectOf(*card))) << buttons[i]->path();
            }
            // Starting at i + 1 tests each pair once and never a button against itself: three
            // buttons give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(rectOf(*buttons[i]), rectOf(*buttons[j])))
                    << buttons[i]->path() << " and " << buttons[j]->path();
        }
    }
};

TEST_F(ResultLayout, EveryStateOfTheScreenReadsWellAtTheReferenceSize) {
    // A seven-digit balance makes the money text wide, which is the hard case for its box.
    prefs().setFloat(keys::TotalEarning, 1234567);
    outcome(0, 0, 28);
    open();
    expectReadable("win card");
    Win_Lose_Canvas::instance->NoThankxComplete();
    expectReadable("after the win card closed");
    open().afterDoubleCashVideoCompleted();
    expectReadable("after the doubled earning");

    outcome(0, 1, 5);
    open();
    expectReadable("parking win card");

    outcome(1, 1, 17);
    open();
    expectReadable("lose card");
    Win_Lose_Canvas::instance->noThanxLosePanel();
    expectReadable("lose card after no-thanks");
}

TEST_F(ResultLayout, OnlyOffersThatCanWorkAreShown) {
    outcome(0, 0, 3);
    Win_Lose_Canvas& w = open();
    // The expectations below hold only while no rewarded video can be played, so this is settled
    // first.
    ASSERT_FALSE(Win_Lose_Canvas::rewardedVideoAvailable());
    EXPECT_FALSE(w.watchAdButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(w.doubleRewardText->gameObject().activeInHierarchy()) << "hides with its video";
    EXPECT_FALSE(w.carTryPanel->activeInHierarchy());
    EXPECT_FALSE(object("ResultCanvas/VictoryLosePanel/WinBG/DoubleDialouge/"
                        "ShopMoreMainContinue/Shop")
                     .activeInHierarchy())
        << "no shop to open";
    outcome(1, 0, 3);
    EXPECT_FALSE(open().skipLevelButton->activeInHierarchy());
}

// victoryPanelRestart replays in the lesson scene: a parking win must not lead there.
TEST_F(ResultLayout, AWinOutsideLessonModeReplaysInItsOwnScene) {
    const std::string restart =
        "ResultCanvas/VictoryLosePanel/WinBG/DoubleDialouge/ShopMoreMainContinue/Restart";
    outcome(0, 0, 5);
    open();
    EXPECT_TRUE(object(restart).activeInHierarchy()) << "lesson mode";
    // The balance starts from zero, so the last check sees this win's pay and nothing else.
    prefs().setFloat(keys::TotalEarning, 0);
    outcome(0, 1, 5);
    Win_Lose_Canvas& w = open();
    EXPECT_FALSE(object(restart).activeInHierarchy());
    // The card has to be closed first; the replay then goes through the Restart button outside it.
    EXPECT_TRUE(press("ResultCanvas/VictoryLosePanel/WinBG/DoubleDialouge/NoThanks"));
    EXPECT_TRUE(press("ResultCanvas/RestartMainNext/Restart"));
    // Level 5 is odd, and odd parking levels are played at the airport.
    EXPECT_EQ(pending(), "Airport");
    EXPECT_EQ(balance(), float(w.gameEarning.at(5).threeStarEarning));
}

} // namespace
