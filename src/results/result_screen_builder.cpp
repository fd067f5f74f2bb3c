/*
 * Builds the object tree of the result screen and connects its buttons to Win_Lose_Canvas, which
 * holds the behaviour. The showroom comes first, then a canvas whose Win_Lose_Canvas component
 * receives pointers to the labels, panels and buttons made here. The layout is also a contract:
 * that component finds several pieces by child index, so the order in which siblings are created
 * matters. Wiring comes last, once the buttons exist, and sends each press through one guard
 * before it reaches the component. A data file that is refused leaves an empty list and a log
 * line, and the screen is still built.
 */
#include "results/result_screen_builder.h"

#include "core/core.h"
#include "flow/game_over_scene.h"
#include "flow/keys.h"
#include "menus/audio_manager.h"
#include "prefs/prefs.h"
#include "results/game_earning.h"
#include "results/win_lose_canvas.h"
#include "scenes/car_data.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"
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

using ui_build::widget;

constexpr int kAdTimes = 3;
constexpr int kCoinTickingSpeed = 2000; // 1500 coins a second on the continue count

Text& label(Scene& s, GameObject* parent, std::string name, Vec2 position, std::string text,
            int fontSize = 44) {
    return ui_build::label(s, parent, std::move(name), position, {900, 80}, std::move(text),
                           fontSize);
}

Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, std::string caption,
               Color color = {0.1f, 0.55f, 0.2f, 1}) {
    GameObject& o = widget(s, parent, std::move(name), position, {360, 110});
    o.addComponent<Image>().color = color;
    auto& b = o.addComponent<Button>();
    // The label helper gives a 900 by 80 box, so the caption is resized to the 360 by 110 of the
    // button it sits on.
    label(s, &o, "Text", {0, 0}, std::move(caption), 40)
        .gameObject()
        .getComponent<RectTransform>()
        ->sizeDelta = {360, 110};
    return b;
}

GameObject& panel(Scene& s, GameObject* parent, std::string name, bool active,
                  Vec2 position = {0, 0}, Vec2 size = {1920, 1080}) {
    GameObject& o = widget(s, parent, std::move(name), position, size);
    o.setActive(active);
    return o;
}

// A refused file gives an empty table instead of stopping the build, so the screen still opens and
// its exits still work.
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
    // The position in the list is the car's index: Win_Lose_Canvas looks up SelectedVehicleIndex
    // in this same order. The shared Showroom parent matters too, because hideShowroom reaches it
    // through the first car.
    for (std::size_t i = 0; i < file.cars->size(); ++i) {
        GameObject& model = s.createObject("Car" + std::to_string(i), &showroom);
        model.setActive(false);
        cars.push_back(&model);
    }
    return cars;
}

} // namespace

void buildResultScreen(Scene& s) {
    std::vector<GameObject*> cars = buildShowroom(s);

    GameObject& canvas = s.createObject("ResultCanvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<GameOverScene>();
    auto& w = canvas.addComponent<Win_Lose_Canvas>();
    // Win_Lose_Canvas::start reads the cars, the earning table and AdTimes, so they must be set
    // before start runs. Its awake uses none of them.
    w.tryCars = std::move(cars);
    w.gameEarning = earningTable();
    w.AdTimes = kAdTimes;
    w.coinTickingSpeed = kCoinTickingSpeed;

    // The listeners keep a handle and test it at each press, instead of holding a bare reference
    // to the component.
    const Handle<Win_Lose_Canvas> h(&w);
    // Presses after an exit asked for a scene load do nothing: the exit already paid.
    auto wire = [h](Button& b, std::function<void(Win_Lose_Canvas&)> action) {
        b.onClick.addListener([h, action = std::move(action)] {
            if (h && !h->leaving()) action(*h);
        });
    };

    w.TotalEarningTopRightText = &label(s, &canvas, "TotalEarning", {760, 480},
                                        formatDefault(prefs().getFloat(keys::TotalEarning)));
    w.starsFX = &panel(s, &canvas, "StarsFX", true);
    // Starts hidden because NextBtnFun takes a visible burst as the sign that the earning was
    // already paid. If it started visible, the first Next would leave without paying.
    w.coinsBurstFX = &panel(s, &canvas, "CoinsBurstFX", false);

    // ---- Win / lose panel ----
    GameObject& vp = panel(s, &canvas, "VictoryLosePanel", true);
    w.victoryLosePanel = &vp;
    w.currentLevel = &label(s, &vp, "CurrentLevel", {-300, 380}, "").gameObject();
    w.nextLevel = &label(s, &vp, "NextLevel", {300, 380}, "").gameObject();
    GameObject& bar = widget(s, &vp, "LevelInfoBg", {0, 300}, {800, 40});
    bar.addComponent<Image>().color = {0.2f, 0.2f, 0.2f, 1};
    // Must stay the first child of the bar: setValues animates child 0 from the empty fill set
    // here up to 1.
    GameObject& fill = widget(s, &bar, "Fill", {0, 0}, {800, 40});
    auto& fillImage = fill.addComponent<Image>();
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    w.levelInfoBg = &bar;
    w.missionEarningText = &label(s, &vp, "MissionEarning", {0, 200}, "", 64);

    GameObject& win = panel(s, &vp, "WinBG", false);
    w.winBG = &win;
    GameObject& dd = panel(s, &win, "DoubleDialouge", true, {0, -20}, {1200, 400});
    w.doubleDialouge = &dd;
    w.doubleRewardText = &label(s, &dd, "DoubleReward", {0, 120}, "");
    w.watchAdButton = &button(s, &dd, "WatchAd", {-400, 0}, "DOUBLE");
    Button& collect = button(s, &dd, "Collect", {0, 0}, "COLLECT");
    Button& noThanks = button(s, &dd, "NoThanks", {400, 0}, "NO THANKS");
    w.noThanksLevelComplete = &noThanks.gameObject();
    // continueEarningPanel disables the buttons among this row's children, so a button added here
    // is closed by Continue as well.
    GameObject& row = widget(s, &dd, "ShopMoreMainContinue", {0, -150}, {1200, 110});
    w.shopMoreMainContinue = &row;
    Button& shop = button(s, &row, "Shop", {-400, 0}, "SHOP");
    Button& victoryRestart = button(s, &row, "Restart", {0, 0}, "RESTART");
    Button& cont = button(s, &row, "Continue", {400, 0}, "CONTINUE");

    GameObject& lose = panel(s, &vp, "LoseBG", false);
    w.loseBG = &lose;
    w.shopEarning = &label(s, &lose, "ShopEarning", {0, 100}, "");
    Button& loseNoThanks = button(s, &lose, "NoThanks", {400, -150}, "NO THANKS");
    Button& home = button(s, &lose, "Home", {-400, -150}, "HOME");
    Button& loseRestart = button(s, &lose, "Restart", {0, -150}, "RESTART");
    w.homeBtn = &home.gameObject();
    w.restartBtn = &loseRestart.gameObject();

    Button& next = button(s, &vp, "Next", {0, -320}, "NEXT");
    w.nextButton = &next.gameObject();
    // Hidden until setValues finds a won level. On a loss it is only made non-interactable and
    // stays hidden.
    w.nextButton->setActive(false);
    // Takes the same place as Next, since a loss shows this offer where a win shows Next.
    GameObject& skipOffer = panel(s, &vp, "SkipLevel", false, {0, -320}, {400, 120});
    w.skipLevelButton = &skipOffer;
    Button& skip = button(s, &skipOffer, "Button", {0, 0}, "SKIP LEVEL");
    w.skipLevelBtn = &skip.gameObject();

    GameObject& totalDialogue = panel(s, &vp, "TotalEarnDialouge", false, {0, 0}, {900, 300});
    w.totalEarnDialouge = &totalDialogue;
    w.totalEarnText = &label(s, &totalDialogue, "TotalEarnText", {0, 0}, "", 64);
    GameObject& hnc = panel(s, &vp, "HomeNextContinue", false, {0, -200}, {1200, 110});
    w.homeNextContinueParent = &hnc;
    Button& hncHome = button(s, &hnc, "Home", {-400, 0}, "HOME");
    Button& hncNext = button(s, &hnc, "Next", {0, 0}, "NEXT");
    Button& hncContinue = button(s, &hnc, "Continue", {400, 0}, "CONTINUE");

    // ---- After the panel closed ----
    GameObject& rmn = panel(s, &canvas, "RestartMainNext", false, {0, -400}, {1200, 110});
    w.restartMainNext = &rmn;
    // Created before its siblings, although it is placed rightmost, because Meow picks it as child
    // 0 of this row. It stays hidden until Meow shows it, which does not happen after a loss.
    Button& rmnNext = button(s, &rmn, "Next", {400, 0}, "NEXT");
    rmnNext.gameObject().setActive(false);
    Button& rmnMain = button(s, &rmn, "MainMenu", {0, 0}, "MAIN MENU");
    Button& rmnRestart = button(s, &rmn, "Restart", {-400, 0}, "RESTART");

    // ---- Car offer ----
    GameObject& tryPanel = widget(s, &canvas, "CarTryPanel", {-650, 0}, {500, 500});
    tryPanel.addComponent<Image>().color = {0, 0, 0, 0.5f};
    // The button sits on the panel object itself, so setInteractable(carTryPanel, false) closes
    // the offer to presses while the Let's Drive button inside keeps its own state.
    Button& tryButton = tryPanel.addComponent<Button>();
    w.carTryPanel = &tryPanel;
    // Child order is fixed from here down. In the panel, TryThisCar is 0 and BuyThisCar is 1; in
    // TryThisCar, WatchVideo is 0 and LetsDrive is 1; in BuyThisCar, Headline is 0, WatchMore is 1
    // and Unlocked is 2. setValues, CallToGetCar and CounterCar switch between them by these
    // numbers.
    GameObject& tryOffer = panel(s, &tryPanel, "TryThisCar", true, {0, 0}, {500, 500});
    panel(s, &tryOffer, "WatchVideo", true, {0, 0}, {500, 500});
    GameObject& drive = panel(s, &tryOffer, "LetsDrive", false, {0, 0}, {500, 500});
    Button& letsDrive = button(s, &drive, "Button", {0, -150}, "LET'S DRIVE");
    GameObject& buyOffer = panel(s, &tryPanel, "BuyThisCar", false, {0, 0}, {500, 500});
    w.watchVideo_X_TimesToBuyThisCar = &label(s, &buyOffer, "Headline", {0, 180}, "", 32);
    GameObject& watchMore = panel(s, &buyOffer, "WatchMore", true, {0, 0}, {500, 300});
    w.watchAdForCarTxt = &label(s, &watchMore, "Remaining", {0, 0}, "", 36);
    panel(s, &buyOffer, "Unlocked", false, {0, 0}, {500, 300});
    label(s, buyOffer.child(2), "Text", {0, 0}, "CAR UNLOCKED", 40);

    w.loadingPanel = &panel(s, &canvas, "LoadingPanel", false);
    w.loadingPanel->addComponent<Image>().color = {0, 0, 0, 1};

    // ---- Wiring (see win_lose_canvas.h) ----
    // Once the earning was paid on the open win panel, the presses that would pay it again
    // are closed; Next stays and leaves without paying (the burst is showing).
    auto lockPaid = [watch = w.watchAdButton, &collect, &noThanks, &victoryRestart, &cont] {
        for (Button* b : {watch, &collect, &noThanks, &victoryRestart, &cont})
            b->interactable = false;
    };
    // Next is left out of lockPaid on purpose: a second press finds the burst showing and leaves
    // at once instead of waiting for the timer.
    wire(next, [lockPaid](Win_Lose_Canvas& c) {
        c.NextBtnFun();
        lockPaid();
    });
    wire(collect, [lockPaid](Win_Lose_Canvas& c) {
        c.CollectEarning();
        lockPaid();
    });
    wire(*w.watchAdButton, [](Win_Lose_Canvas& c) { c.DoubleCashAd(); });
    // Needs no lockPaid, because NoThankxComplete hides the panel that holds the paying buttons.
    wire(noThanks, [](Win_Lose_Canvas& c) { c.NoThankxComplete(); });
    wire(shop, [](Win_Lose_Canvas&) {
        // Becomes: open the garage shop once it exists.
        AudioManager::playClick();
        Log::info("Win_Lose_Canvas: no shop in this build; Shop skipped");
    });
    wire(victoryRestart, [](Win_Lose_Canvas& c) { c.victoryPanelRestart(); });
    // Meow closes the win panel right away, while the coroutine started by continueEarningPanel
    // goes on counting the balance up in the corner.
    wire(cont, [](Win_Lose_Canvas& c) {
        c.continueEarningPanel();
        c.Meow();
    });
    wire(home, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    wire(loseRestart, [](Win_Lose_Canvas& c) { c.restart(); });
    // restart pays nothing itself, so the loss earning has to be paid before it leaves.
    wire(loseNoThanks, [](Win_Lose_Canvas& c) {
        c.noThanxLosePanel();
        c.restart();
    });
    wire(skip, [](Win_Lose_Canvas& c) { c.skipLevel(); });
    wire(hncHome, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    // These rows appear only after a payment: the doubled earning opens one, and No Thanks or
    // Continue opens the other. Their Next and Continue therefore call waitForNextBTnClick
    // directly and skip the paying step in NextBtnFun.
    wire(hncNext, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(hncContinue, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(rmnNext, [](Win_Lose_Canvas& c) { c.waitForNextBTnClick(); });
    wire(rmnMain, [](Win_Lose_Canvas& c) { c.maninMenu(); });
    wire(rmnRestart, [](Win_Lose_Canvas& c) { c.restart(); });
    wire(tryButton, [](Win_Lose_Canvas& c) { c.GetCarAd(); });
    // LetsDrive goes through NextBtnFun, which may pay the earning, so the other paying buttons
    // are closed here as well.
    wire(letsDrive, [lockPaid](Win_Lose_Canvas& c) {
        c.LetsDrive();
        lockPaid();
    });
}

} // namespace kb
