// The result screen of scene "GameOver", as a scene editor would lay it out: the coin
// balance, the win / lose card with its rows of buttons, the rows shown after the card,
// the car offer, the loading panel, and the wiring of every button to Win_Lose_Canvas.
//
// [SECTION] Helpers      layout of the reference canvas, labels, buttons, panels, rows
// [SECTION] Tables       the earning table and the car showroom
// [SECTION] Screen       the canvas, its panels and their wiring

#include "scenes/result_screen_builder.h"

#include "core/core.h"
#include "data/car_data.h"
#include "data/game_earning.h"
#include "flow/game_over_scene.h"
#include "menus/audio_manager.h"
#include "prefs/prefs.h"
#include "results/win_lose_canvas.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

#include <functional>
#include <string>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

using ui_build::widget;

constexpr int kAdTimes = 3;
constexpr int kCoinTickingSpeed = 2000; // 1500 coins a second on the continue count

// Layout of the 1920 x 1080 reference canvas: the result card in the middle, the coin
// balance at the top right, the car offer to the left of the card.
constexpr Vec2 kCardSize{1000, 820};
constexpr Vec2 kButtonSize{300, 110};
constexpr float kButtonStep = 330; // centre to centre in a row: 30 units between buttons
constexpr Color kCardColor{0.09f, 0.12f, 0.22f, 0.96f};
constexpr Color kGo{0.1f, 0.55f, 0.2f, 1};
constexpr Color kNeutral{0.25f, 0.32f, 0.5f, 1};
constexpr Color kVideo{0.85f, 0.5f, 0.05f, 1};

// A label whose box fits its text: a line of `fontSize` in a box `width` wide.
Text& label(Scene& s, GameObject* parent, std::string name, Vec2 position, float width,
            std::string text, int fontSize = 44) {
    return ui_build::label(s, parent, std::move(name), position, {width, fontSize * 1.5f},
                           std::move(text), fontSize);
}

Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, std::string caption,
               Color color = kGo) {
    GameObject& o = widget(s, parent, std::move(name), position, kButtonSize);
    o.addComponent<Image>().color = color;
    auto& b = o.addComponent<Button>();
    ui_build::label(s, &o, "Text", {0, 0}, kButtonSize, std::move(caption), 40);
    return b;
}

GameObject& panel(Scene& s, GameObject* parent, std::string name, bool active,
                  Vec2 position = {0, 0}, Vec2 size = {1920, 1080}) {
    GameObject& o = widget(s, parent, std::move(name), position, size);
    o.setActive(active);
    return o;
}

// The x of button `i` of `count` in a centred row.
float rowX(int i, int count) {
    return (float(i) - float(count - 1) * 0.5f) * kButtonStep;
}

// =====================================================================================
// [SECTION] Tables
// =====================================================================================

std::vector<GameEarning> earningTable() {
    const std::string path = (dataDirectory() / "earnings.json").string();
    GameEarningFileResult r = loadGameEarningFile(path);
    if (!r.table) {
        Log::error("result screen: earning table refused, every level pays 0: " +
                   r.error.message());
        return {};
    }
    return std::move(*r.table);
}

// The showroom holds one model per garage car, all hidden until the screen shows one.
std::vector<GameObject*> buildShowroom(Scene& s) {
    GameObject& showroom = s.createObject("Showroom");
    std::vector<GameObject*> cars;
    CarFileResult file = loadCarFile((dataDirectory() / "cars.json").string());
    if (!file.cars) {
        Log::error("result screen: car list refused, the showroom is empty: " +
                   file.error.message());
        return cars;
    }
    for (std::size_t i = 0; i < file.cars->size(); ++i) {
        GameObject& model = s.createObject("Car" + std::to_string(i), &showroom);
        model.setActive(false);
        cars.push_back(&model);
    }
    return cars;
}

} // namespace

// =====================================================================================
// [SECTION] Screen
// =====================================================================================

void buildResultScreen(Scene& s) {
    std::vector<GameObject*> cars = buildShowroom(s);

    GameObject& canvas = s.createObject("ResultCanvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<GameOverScene>();
    auto& w = canvas.addComponent<Win_Lose_Canvas>();
    w.tryCars = std::move(cars);
    w.gameEarning = earningTable();
    w.AdTimes = kAdTimes;
    w.coinTickingSpeed = kCoinTickingSpeed;

    const Handle<Win_Lose_Canvas> h(&w);
    // Presses after an exit asked for a scene load do nothing: the exit already paid.
    auto wire = [h](Button& b, std::function<void(Win_Lose_Canvas&)> action) {
        b.onClick.addListener([h, action = std::move(action)] {
            if (h && !h->leaving()) action(*h);
        });
    };

    // Offers that need something this build does not have are not laid out in the rows:
    // the rewarded videos (see Win_Lose_Canvas::setValues) and the garage shop.
    const bool videos = Win_Lose_Canvas::rewardedVideoAvailable();
    constexpr bool kShop = false;
    // victoryPanelRestart replays in the lesson scene whatever the mode, so the win card
    // offers it in lesson mode only; other modes replay from the row after the card.
    const bool lessonReplay = int(prefs().getFloat(keys::Mode)) == 0;

    GameObject& balance = widget(s, &canvas, "Balance", {740, 480}, {380, 80});
    balance.addComponent<Image>().color = {0, 0, 0, 0.45f};
    label(s, &balance, "Caption", {-115, 0}, 130, "COINS", 32);
    w.TotalEarningTopRightText = &label(s, &balance, "TotalEarning", {60, 0}, 240,
                                        formatDefault(prefs().getFloat(keys::TotalEarning)));
    w.starsFX = &panel(s, &canvas, "StarsFX", true);
    w.coinsBurstFX = &panel(s, &canvas, "CoinsBurstFX", false);

    // ---- Win / lose card ----
    // Top to bottom: headline (in WinBG / LoseBG, which draw the card's colour band),
    // level labels, progress bar, the earning, the rows of buttons, Next.
    GameObject& vp = panel(s, &canvas, "VictoryLosePanel", true, {0, 0}, kCardSize);
    vp.addComponent<Image>().color = kCardColor;
    w.victoryLosePanel = &vp;

    GameObject& win = panel(s, &vp, "WinBG", false, {0, 0}, kCardSize);
    w.winBG = &win;
    GameObject& winBand = widget(s, &win, "Band", {0, 340}, {kCardSize.x, 140});
    winBand.addComponent<Image>().color = {0.1f, 0.45f, 0.2f, 1};
    label(s, &winBand, "Headline", {0, 0}, 900, "LEVEL COMPLETE", 72);

    GameObject& lose = panel(s, &vp, "LoseBG", false, {0, 0}, kCardSize);
    w.loseBG = &lose;
    GameObject& loseBand = widget(s, &lose, "Band", {0, 340}, {kCardSize.x, 140});
    loseBand.addComponent<Image>().color = {0.6f, 0.12f, 0.1f, 1};
    label(s, &loseBand, "Headline", {0, 0}, 900, "LEVEL FAILED", 72);

    w.currentLevel = &label(s, &vp, "CurrentLevel", {-250, 225}, 400, "").gameObject();
    w.nextLevel = &label(s, &vp, "NextLevel", {250, 225}, 400, "").gameObject();
    GameObject& bar = widget(s, &vp, "LevelInfoBg", {0, 170}, {800, 30});
    bar.addComponent<Image>().color = {0.2f, 0.2f, 0.2f, 1};
    GameObject& fill = widget(s, &bar, "Fill", {0, 0}, {800, 30});
    auto& fillImage = fill.addComponent<Image>();
    fillImage.color = {0.95f, 0.75f, 0.15f, 1};
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    w.levelInfoBg = &bar;
    label(s, &vp, "EarningCaption", {0, 115}, 600, "COINS EARNED", 32);
    w.missionEarningText = &label(s, &vp, "MissionEarning", {0, 55}, 600, "", 72);

    // The win card's rows: Collect / No thanks (and the video offer), then Restart / Continue.
    GameObject& dd = panel(s, &win, "DoubleDialouge", true, {0, -120}, {kCardSize.x, 300});
    w.doubleDialouge = &dd;
    const int firstRow = videos ? 3 : 2;
    int slot = 0;
    w.watchAdButton =
        &button(s, &dd, "WatchAd", {videos ? rowX(slot++, firstRow) : 0, 70}, "DOUBLE", kVideo);
    // The doubled amount belongs to its video offer and hides with it.
    w.doubleRewardText =
        &label(s, &w.watchAdButton->gameObject(), "DoubleReward", {0, 85}, kButtonSize.x, "", 32);
    Button& collect = button(s, &dd, "Collect", {rowX(slot++, firstRow), 70}, "COLLECT");
    Button& noThanks =
        button(s, &dd, "NoThanks", {rowX(slot++, firstRow), 70}, "NO THANKS", kNeutral);
    w.noThanksLevelComplete = &noThanks.gameObject();
    GameObject& row = widget(s, &dd, "ShopMoreMainContinue", {0, -70}, {kCardSize.x, 110});
    w.shopMoreMainContinue = &row;
    const int secondRow = 1 + (kShop ? 1 : 0) + (lessonReplay ? 1 : 0);
    slot = 0;
    Button& shop =
        button(s, &row, "Shop", {kShop ? rowX(slot++, secondRow) : 0, 0}, "SHOP", kNeutral);
    shop.gameObject().setActive(kShop);
    Button& victoryRestart = button(
        s, &row, "Restart", {lessonReplay ? rowX(slot++, secondRow) : 0, 0}, "RESTART", kNeutral);
    victoryRestart.gameObject().setActive(lessonReplay);
    Button& cont = button(s, &row, "Continue", {rowX(slot++, secondRow), 0}, "CONTINUE");

    // The lose card: Home / Restart / No thanks, then the balance after the consolation.
    w.shopEarning = &label(s, &lose, "ShopEarning", {0, -250}, 600, "", 44);
    Button& home = button(s, &lose, "Home", {rowX(0, 3), -110}, "HOME", kNeutral);
    Button& loseRestart = button(s, &lose, "Restart", {rowX(1, 3), -110}, "RESTART");
    Button& loseNoThanks = button(s, &lose, "NoThanks", {rowX(2, 3), -110}, "NO THANKS", kNeutral);
    w.homeBtn = &home.gameObject();
    w.restartBtn = &loseRestart.gameObject();

    Button& next = button(s, &vp, "Next", {0, -335}, "NEXT");
    w.nextButton = &next.gameObject();
    w.nextButton->setActive(false);
    GameObject& skipOffer = panel(s, &vp, "SkipLevel", false, {0, -335}, kButtonSize);
    w.skipLevelButton = &skipOffer;
    Button& skip = button(s, &skipOffer, "Button", {0, 0}, "SKIP LEVEL", kVideo);
    w.skipLevelBtn = &skip.gameObject();

    // After the doubled earning: the new balance in place of the first row, then
    // Home / Next / Continue in place of the second.
    GameObject& totalDialogue = panel(s, &vp, "TotalEarnDialouge", false, {0, -50}, {800, 110});
    totalDialogue.addComponent<Image>().color = {0, 0, 0, 0.45f};
    w.totalEarnDialouge = &totalDialogue;
    w.totalEarnText = &label(s, &totalDialogue, "TotalEarnText", {0, 0}, 800, "", 64);
    GameObject& hnc = panel(s, &vp, "HomeNextContinue", false, {0, -190}, {kCardSize.x, 110});
    w.homeNextContinueParent = &hnc;
    Button& hncHome = button(s, &hnc, "Home", {rowX(0, 3), 0}, "HOME", kNeutral);
    Button& hncNext = button(s, &hnc, "Next", {rowX(1, 3), 0}, "NEXT");
    Button& hncContinue = button(s, &hnc, "Continue", {rowX(2, 3), 0}, "CONTINUE");

    // ---- After the card closed ----
    GameObject& rmn = panel(s, &canvas, "RestartMainNext", false, {0, -400}, {kCardSize.x, 110});
    w.restartMainNext = &rmn;
    Button& rmnNext = button(s, &rmn, "Next", {rowX(2, 3), 0}, "NEXT");
    rmnNext.gameObject().setActive(false);
    Button& rmnMain = button(s, &rmn, "MainMenu", {rowX(1, 3), 0}, "MAIN MENU", kNeutral);
    Button& rmnRestart = button(s, &rmn, "Restart", {rowX(0, 3), 0}, "RESTART", kNeutral);

    // ---- Car offer, left of the card ----
    GameObject& tryPanel = widget(s, &canvas, "CarTryPanel", {-730, 0}, {400, 500});
    tryPanel.addComponent<Image>().color = {0, 0, 0, 0.5f};
    Button& tryButton = tryPanel.addComponent<Button>();
    w.carTryPanel = &tryPanel;
    GameObject& tryOffer = panel(s, &tryPanel, "TryThisCar", true, {0, 0}, {400, 500});
    panel(s, &tryOffer, "WatchVideo", true, {0, 0}, {400, 500});
    label(s, tryOffer.child(0), "Text", {0, 180}, 380, "TRY THIS CAR", 40);
    GameObject& drive = panel(s, &tryOffer, "LetsDrive", false, {0, 0}, {400, 500});
    Button& letsDrive = button(s, &drive, "Button", {0, -170}, "LET'S DRIVE");
    GameObject& buyOffer = panel(s, &tryPanel, "BuyThisCar", false, {0, 0}, {400, 500});
    // "WATCH VIDEO 3 TIMES TO BUY THIS CAR" takes two lines' room at this width.
    w.watchVideo_X_TimesToBuyThisCar =
        &ui_build::label(s, &buyOffer, "Headline", {0, 170}, {380, 110}, "", 26);
    GameObject& watchMore = panel(s, &buyOffer, "WatchMore", true, {0, -40}, {380, 300});
    w.watchAdForCarTxt = &label(s, &watchMore, "Remaining", {0, 0}, 380, "", 36);
    panel(s, &buyOffer, "Unlocked", false, {0, -40}, {380, 300});
    label(s, buyOffer.child(2), "Text", {0, 0}, 380, "CAR UNLOCKED", 40);

    w.loadingPanel = &panel(s, &canvas, "LoadingPanel", false);
    w.loadingPanel->addComponent<Image>().color = {0, 0, 0, 1};
    label(s, w.loadingPanel, "Text", {0, 0}, 600, "LOADING...", 56);

    // ---- Wiring (see win_lose_canvas.h) ----
    // Once the earning was paid on the open win panel, the presses that would pay it again
    // are closed; Next stays and leaves without paying (the burst is showing).
    auto lockPaid = [watch = w.watchAdButton, &collect, &noThanks, &victoryRestart, &cont] {
        for (Button* b : {watch, &collect, &noThanks, &victoryRestart, &cont})
            b->interactable = false;
    };
    wire(next, [lockPaid](Win_Lose_Canvas& c) {
        c.NextBtnFun();
        lockPaid();
    });
    wire(collect, [lockPaid](Win_Lose_Canvas& c) {
        c.CollectEarning();
        lockPaid();
    });
    wire(*w.watchAdButton, [](Win_Lose_Canvas& c) { c.DoubleCashAd(); });
    wire(noThanks, [](Win_Lose_Canvas& c) { c.NoThankxComplete(); });
    wire(shop, [](Win_Lose_Canvas&) {
        // Becomes: open the garage shop once it exists.
        AudioManager::playClick();
        Log::info("Win_Lose_Canvas: no shop in this build; Shop skipped");
    });
    wire(victoryRestart, [](Win_Lose_Canvas& c) { c.victoryPanelRestart(); });
    wire(cont, [](Win_Lose_Canvas& c) {
        c.continueEarningPanel();
        c.Meow();
    });
    wire(home, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    wire(loseRestart, [](Win_Lose_Canvas& c) { c.restart(); });
    wire(loseNoThanks, [](Win_Lose_Canvas& c) {
        c.noThanxLosePanel();
        c.restart();
    });
    wire(skip, [](Win_Lose_Canvas& c) { c.skipLevel(); });
    wire(hncHome, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    wire(hncNext, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(hncContinue, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(rmnNext, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(rmnMain, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    wire(rmnRestart, [](Win_Lose_Canvas& c) { c.restart(); });
    wire(tryButton, [](Win_Lose_Canvas& c) { c.GetCarAd(); });
    wire(letsDrive, [lockPaid](Win_Lose_Canvas& c) {
        c.LetsDrive();
        lockPaid();
    });
}

} // namespace kb
