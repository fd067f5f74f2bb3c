// The garage's canvas: the hub (UIManager) holds every panel; the car browser
// (VehicleSelection) sits on the select-vehicle panel over the drag area that turns the
// camera; then the coin display, the mode panel and level maps, the daily reward, the
// dialogues, the settings, the loading panel and the screen fade.
//
// [SECTION] Helpers      colours, buttons, dialogues
// [SECTION] Panels       coin display, car panel, dialogues, settings, daily reward,
//                        loading panel, fade
// [SECTION] Canvas       the order of it all

#include "scenes/garage_parts.h"

#include "core/core.h"
#include "data/daily_reward_table.h"
#include "data/level_catalogue.h"
#include "flow/loading_panel.h"
#include "flow/on_disable_event.h"
#include "garage/daily_reward.h"
#include "garage/fade_in_fade_out_manger.h"
#include "garage/orbit_drag_area.h"
#include "garage/vehicle_selection.h"
#include "menus/audio_manager.h"
#include "menus/setting_manager.h"
#include "menus/ui_manager.h"
#include "rules/repeat.h"
#include "rules/strip_animation.h"
#include "scenes/mode_selection_panels.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace kb::garage_parts {

namespace {

using ui_build::fullScreen;
using ui_build::image;
using ui_build::label;
using ui_build::on;
using ui_build::pin;
using ui_build::widget;

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

// The top bar and the bottom rows hold to their screen edges (see ui_build::pin).
constexpr Vec2 kTopEdge{0.5f, 1};
constexpr Vec2 kBottomEdge{0.5f, 0};

constexpr Color kPanelColor{0.07f, 0.08f, 0.11f, 0.96f};
constexpr Color kDim{0, 0, 0, 0.7f};
constexpr Color kGreen{0.16f, 0.62f, 0.3f, 1};
// button() compares its colour with this constant to give the caption black text, so a yellow
// written out with even slightly different numbers would get a white caption.
constexpr Color kYellow{0.98f, 0.76f, 0.12f, 1};
constexpr Color kGrey{0.22f, 0.24f, 0.3f, 0.95f};
constexpr Color kRed{0.75f, 0.16f, 0.14f, 1};

// A rounded button; captions on yellow are black.
Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
               std::string caption, Color color = kGreen, int fontSize = 40) {
    return ui_build::button(s, parent, std::move(name), position, size, std::move(caption), color,
                            "rounded", fontSize,
                            color == kYellow ? Color::black() : Color::white());
}

// A dimmed full-screen dialogue with a box in the middle; returns the box.
GameObject& dialogue(Scene& s, GameObject* parent, std::string name, Vec2 boxSize,
                     GameObject*& root) {
    // The root goes out through the reference, so a caller can pass a hub field such as
    // hub.exitPanel directly. That root is what gets switched on and off, dim and box together,
    // while the dialogue's contents go on the returned box. Mixing the two up would hide the box
    // and leave the dim showing.
    root = &fullScreen(s, parent, std::move(name));
    image(*root, kDim);
    GameObject& box = widget(s, root, "Box", {0, 0}, boxSize);
    image(box, kPanelColor);
    root->setActive(false);
    return box;
}

// =====================================================================================
// [SECTION] Panels
// =====================================================================================

struct Canvas3 {
    // Both pointers start null and buildGarageCanvas sets them before it calls the first builder;
    // the builders then use them without a check. They only refer to the canvas object and its
    // UIManager and own neither.
    GameObject* root = nullptr;
    UIManager* hub = nullptr;
};

// Besides building the widgets, this hands the hub its earning text and its settings and shop
// buttons. The decorative shop coins are not registered with the hub; they are driven by the
// Repeat component on their own parent.
void buildTopBar(Scene& s, Canvas3& c) {
    UIManager& hub = *c.hub;
    GameObject& coins = pin(widget(s, c.root, "CoinDisplay", {740, 480}, {360, 90}), kTopEdge);
    image(coins, {0, 0, 0, 0.6f});
    GameObject& coin = widget(s, &coins, "Coin", {-135, 0}, {60, 60});
    image(coin, kYellow, "circle");
    hub.earning = &label(s, &coins, "Earning", {30, 0}, {280, 80}, "0", 48);

    Button& settingButton =
        button(s, c.root, "SettingButton", {-830, 480}, {220, 80}, "SETTINGS", kGrey, 32);
    hub.settingButton = &pin(settingButton.gameObject(), kTopEdge);
    // The manager is looked up at the click instead of being captured, because buildSettings
    // creates the SettingManager only after the top bar is built. With no instance the click does
    // nothing.
    settingButton.onClick.addListener([] {
        if (SettingManager::instance) SettingManager::instance->openSettingPanel();
    });
    Button& shop = button(s, c.root, "ShopBtn", {740, 385}, {220, 70}, "SHOP", kYellow, 34);
    hub.shopBtn = &pin(shop.gameObject(), kTopEdge);
    shop.onClick.addListener([] {
        if (VehicleSelection::instance) VehicleSelection::instance->openShopPanel();
    });
    // Three coins beside the shop button pop on a beat, to draw the eye to it.
    GameObject& shopCoins = pin(widget(s, c.root, "ShopCoins", {575, 385}, {110, 70}), kTopEdge);
    auto& beat = shopCoins.addComponent<Repeat>();
    const Vec2 coinPlaces[3] = {{-32, -8}, {0, 10}, {32, -6}};
    for (int i = 0; i < 3; ++i) {
        GameObject& shopCoin =
            widget(s, &shopCoins, "Coin" + std::to_string(i), coinPlaces[i], {36, 36});
        // The coins are decoration and are left out of hit testing, so they don't take taps.
        image(shopCoin, kYellow, "circle").raycastTarget = false;
        auto& pop = shopCoin.addComponent<StripAnimation>();
        pop.from = 0.4f;
        // For i = 0, 1 and 2 this gives 0.35, 0.45 and 0.55 seconds, so coins started together
        // still finish 0.1 seconds apart.
        pop.durationSeconds = 0.35f + 0.1f * float(i); // one after the other
        beat.coins.push_back(&shopCoin);
    }
}

// The bottom row of link buttons: a button whose page has no address (none set, or refused
// by the settings file) is built hidden, and the shown ones stay centred as a row.
void buildLinkRow(Scene& s, GameObject& panel, VehicleSelection& vs) {
    struct Link {
        const char* name;
        const char* caption;
        // This refers to the string inside the VehicleSelection and does not copy it, which is
        // fine because the table lives only as long as this call. It reads whatever address is set
        // at that moment, so the addresses have to be filled in before buildLinkRow is called.
        const std::string& url;
        void (VehicleSelection::*open)();
    };
    const Link row[] = {
        {"PrivacyButton", "PRIVACY", vs.privacyPolicyUrl, &VehicleSelection::applyPrivacyPolicy},
        {"MoreApps", "MORE GAMES", vs.moreAppsUrl, &VehicleSelection::moreApps},
        {"RateUs", "RATE US", vs.storeDetailsUrl, &VehicleSelection::rateUsYes},
    };
    // The row is laid out in two passes, because the place of the first button already depends on
    // how many will be shown.
    int shown = 0;
    for (const Link& link : row)
        shown += link.url.empty() ? 0 : 1;
    // The slot moves on only for a shown button, so a hidden one leaves no gap. With three shown,
    // x is -230, 0 and 230; with two, -115 and 115; a single one sits at 0. The step of 230 leaves
    // 10 between buttons 220 wide. Hidden buttons are all placed at 0.
    int slot = 0;
    for (const Link& link : row) {
        const float x = link.url.empty() ? 0 : 230.0f * (float(slot++) - float(shown - 1) / 2);
        Button& b = button(s, &panel, link.name, {x, -515}, {220, 50}, link.caption, kGrey, 24);
        b.onClick.addListener(on(vs, link.open));
        pin(b.gameObject(), kBottomEdge);
        b.gameObject().setActive(!link.url.empty());
    }
}

// Builds the car browser with its VehicleSelection on the panel object itself. The component is
// returned because buildDialogues wires the exit, not-enough-coins and privacy buttons to the same
// one, so this has to run first.
VehicleSelection& buildCarPanel(Scene& s, Canvas3& c, const Cars& cars) {
    UIManager& hub = *c.hub;
    GameObject& panel = fullScreen(s, c.root, "SelectVehiclePanel");
    auto& vs = panel.addComponent<VehicleSelection>();
    hub.selectVehiclePanel = &panel;
    vs.vehicleList = cars.models;
    vs.vehiclesName = cars.names;
    vs.prices = cars.prices;
    vs.surroundingCars = cars.surrounding;
    // Set these before buildLinkRow below and buildDialogues later: both test the addresses while
    // building to decide which buttons are visible and, for the privacy dialogue, where ACCEPT
    // stands. Neither looks at them again afterwards.
    vs.privacyPolicyUrl = links().privacyPolicyUrl;
    vs.moreAppsUrl = links().moreAppsUrl;
    vs.storeDetailsUrl = links().storeDetailsUrl;

    GameObject& nameBar = pin(widget(s, &panel, "NameBar", {0, 445}, {760, 110}), kTopEdge);
    image(nameBar, {0, 0, 0, 0.55f});
    // Calling front() on an empty list is undefined, so a garage without cars starts with an empty
    // name.
    std::string first = cars.names.empty() ? std::string() : cars.names.front();
    // std::toupper accepts only values an unsigned char can hold (or EOF). The cast keeps a byte
    // above 127, as in an accented name, from arriving as a negative number where char is signed.
    for (char& ch : first)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    vs.vehiclesNameText = &label(s, &nameBar, "VehicleName", {0, 0}, {740, 100}, first, 64);

    Button& left = button(s, &panel, "LeftArrow", {-800, 0}, {130, 170}, "<", kGrey, 96);
    left.onClick.addListener(on(vs, &VehicleSelection::leftClick));
    vs.leftArrow = &left.gameObject();
    Button& right = button(s, &panel, "RightArrow", {800, 0}, {130, 170}, ">", kGrey, 96);
    right.onClick.addListener(on(vs, &VehicleSelection::rightClick));
    vs.rightArrow = &right.gameObject();

    // The badge, the LOCKED caption and the price row are all children of this object, so
    // switching vs.lockImage shows or hides the whole sign at once. It is hidden below once its
    // parts are in place, and so is the BUY button.
    GameObject& lock = widget(s, &panel, "LockImage", {0, -250}, {440, 150});
    image(lock, {0, 0, 0, 0.7f});
    GameObject& badge = widget(s, &lock, "Badge", {-150, 0}, {90, 90});
    image(badge, kRed, "circle");
    label(s, &badge, "Mark", {0, 0}, {90, 90}, "!", 60);
    Text& locked = label(s, &lock, "Locked", {50, 32}, {300, 60}, "LOCKED", 44);
    locked.color = {1, 0.45f, 0.4f, 1};
    GameObject& priceRow = widget(s, &lock, "PriceRow", {50, -35}, {300, 60});
    GameObject& coin = widget(s, &priceRow, "Coin", {-110, 0}, {44, 44});
    image(coin, kYellow, "circle");
    vs.carPrice = &label(s, &priceRow, "CarPrice", {30, 0}, {240, 60}, "0", 44);
    vs.carPrice->color = kYellow;
    vs.lockImage = &lock;
    lock.setActive(false);

    Button& buy = button(s, &panel, "BuyButton", {0, -410}, {380, 120}, "BUY", kYellow, 52);
    buy.onClick.addListener(on(vs, &VehicleSelection::Buy));
    vs.buyButton = &pin(buy.gameObject(), kBottomEdge);
    buy.gameObject().setActive(false);

    Button& play = button(s, &panel, "PlayButton", {640, -410}, {380, 130}, "PLAY", kGreen, 60);
    play.onClick.addListener(on(vs, &VehicleSelection::play));
    vs.playButton = &pin(play.gameObject(), kBottomEdge);
    // The hub and the VehicleSelection hold the same play button, so a change made through one is
    // seen by the other.
    hub.playButton = vs.playButton;

    Button& customise =
        button(s, &panel, "CustomizeButton", {-660, -410}, {320, 100}, "CUSTOMISE", kGrey, 36);
    customise.onClick.addListener(on(vs, &VehicleSelection::Select));
    vs.customizeButton = &pin(customise.gameObject(), kBottomEdge);
    Button& upgrade =
        button(s, &panel, "UpgradeButton", {-310, -410}, {320, 100}, "UPGRADE", kGrey, 36);
    upgrade.onClick.addListener([] {
        AudioManager::playClick();
        Log::info("VehicleSelection: no upgrade screen in this build; Upgrade skipped");
    });
    vs.upgradeButton = &pin(upgrade.gameObject(), kBottomEdge);

    Button& back = button(s, &panel, "BackButton", {-590, 480}, {200, 80}, "EXIT", kGrey, 32);
    back.onClick.addListener(on(vs, &VehicleSelection::Back));
    pin(back.gameObject(), kTopEdge);
    buildLinkRow(s, panel, vs);
    return vs;
}

// Builds the exit, not-enough-coins and privacy dialogues, plus the cutscene panel. The hub keeps
// each root so that it can be switched, while the answers go to the VehicleSelection, which
// therefore must already exist. Everything built here starts hidden.
void buildDialogues(Scene& s, Canvas3& c, VehicleSelection& vs) {
    UIManager& hub = *c.hub;
    GameObject& exitBox = dialogue(s, c.root, "ExitPanel", {900, 420}, hub.exitPanel);
    label(s, &exitBox, "Question", {0, 90}, {800, 120}, "DO YOU WANT TO EXIT?", 52);
    button(s, &exitBox, "Yes", {-190, -100}, {300, 110}, "YES", kRed)
        .onClick.addListener(on(vs, &VehicleSelection::exitYes));
    button(s, &exitBox, "No", {190, -100}, {300, 110}, "NO")
        .onClick.addListener(on(vs, &VehicleSelection::exitNo));

    GameObject& poorBox = dialogue(s, c.root, "NotEnoughPanel", {900, 420}, hub.notEnoughPanel);
    label(s, &poorBox, "Title", {0, 110}, {800, 90}, "NOT ENOUGH COINS", 56).color = kYellow;
    label(s, &poorBox, "Body", {0, 20}, {800, 90}, "Win levels to earn more coins.", 36);
    button(s, &poorBox, "OK", {0, -120}, {300, 110}, "OK")
        .onClick.addListener(on(vs, &VehicleSelection::notEnoughOkButton));

    GameObject& privacyBox =
        dialogue(s, c.root, "PrivacyPolicyPanel", {1300, 700}, hub.privacyPolicyPanel);
    label(s, &privacyBox, "Title", {0, 250}, {1200, 100}, "PRIVACY POLICY", 64);
    label(s, &privacyBox, "Body", {0, 90}, {1150, 200},
          "Kerbside keeps your progress and settings on this device. Please read our privacy "
          "policy and accept it to play.",
          36);
    // The white square carries the button and the tick is a separate child, so toggling the tick
    // leaves the square visible and still able to take the next tap.
    GameObject& check = widget(s, &privacyBox, "CheckBox", {-380, -70}, {80, 80});
    image(check, Color::white(), "rounded");
    Button& checkButton = check.addComponent<Button>();
    GameObject& tick = widget(s, &check, "Tick", {0, 0}, {52, 52});
    image(tick, kGreen, "rounded");
    vs.privacyTick = &tick;
    // The click keeps handles, not raw pointers, and does nothing once the VehicleSelection no
    // longer resolves. The tick is passed along as an object, so checkPrivacyPolicy does not have
    // to search for it.
    checkButton.onClick.addListener([h = Handle<VehicleSelection>(&vs), t = tick.handle()] {
        if (h) h->checkPrivacyPolicy(t.get());
    });
    label(s, &privacyBox, "CheckText", {90, -70}, {860, 80}, "I have read the privacy policy", 36);
    // Without a policy page to read, ACCEPT stands alone in the middle.
    const bool policyPage = !vs.privacyPolicyUrl.empty();
    Button& read =
        button(s, &privacyBox, "PrivacyPolicyLink", {-260, -240}, {420, 110}, "READ POLICY", kGrey);
    read.onClick.addListener(on(vs, &VehicleSelection::gotoLink));
    read.gameObject().setActive(policyPage);
    button(s, &privacyBox, "Accept", {policyPage ? 260.0f : 0.0f, -240}, {420, 110}, "ACCEPT")
        .onClick.addListener(on(vs, &VehicleSelection::acceptPrivacyPolicy));

    // This panel has no image and no children of its own; it only gives the hub a full-screen
    // object to switch on.
    GameObject& cutscene = fullScreen(s, c.root, "CutscenePanel");
    hub.cutscenePanel = &cutscene;
    cutscene.setActive(false);
}

// Builds a grey track with a yellow fill over it and returns the Slider, which sits on the track.
// The fill image goes out through filledTrack. Nothing here connects the two, so whoever changes
// the slider's value must also set the image's fill amount; buildSettings stores both in the
// SettingManager for this.
Slider& volumeSlider(Scene& s, GameObject* parent, std::string name, Vec2 position,
                     Image*& filledTrack) {
    GameObject& o = widget(s, parent, std::move(name), position, {560, 50});
    image(o, {0.3f, 0.3f, 0.33f, 1}, "rounded");
    GameObject& track = widget(s, &o, "Fill", {0, 0}, {560, 50});
    filledTrack = &image(track, kYellow, "rounded");
    filledTrack->fillMethod = FillMethod::Horizontal;
    // The fill covers the whole track, so it is left out of hit testing and drags reach the object
    // that carries the Slider.
    filledTrack->raycastTarget = false;
    return o.addComponent<Slider>();
}

void buildSettings(Scene& s, Canvas3& c) {
    // The SettingManager sits on this holder, which stays active, and not on the panel that is
    // shown and hidden. Hiding the settings therefore does not deactivate the component that has
    // to open them again.
    GameObject& holder = fullScreen(s, c.root, "Settings");
    auto& sm = holder.addComponent<SettingManager>();
    // A local pointer receives the panel because two owners of the setting need it: the
    // SettingManager and the hub.
    GameObject* panel = nullptr;
    GameObject& box = dialogue(s, &holder, "SettingPanel", {1400, 820}, panel);
    sm.setting_PausePanel = panel;
    c.hub->settingPanel = panel;
    label(s, &box, "Title", {0, 340}, {800, 90}, "SETTINGS", 60);

    static constexpr const char* kTabs[] = {"SOUND", "CONTROLS"};
    // Each pass adds one entry to blackDialougesButtons, yellowDialougeButton and dialouges, so
    // index i means the same tab in all three and in OpenDialouge(i). The starting state is tab 0:
    // SOUND has its yellow look and its page on, while CONTROLS has its grey look on and its page
    // off. A new tab must be added to all three lists in the same order.
    for (int i = 0; i < 2; ++i) {
        GameObject& tab = widget(s, &box, std::string(kTabs[i]) + "Tab",
                                 {i == 0 ? -170.0f : 170.0f, 240}, {320, 80});
        // The tab takes the taps; its two looks are children, so that hiding the
        // unselected look leaves the tab itself on screen.
        image(tab, Color::clear());
        GameObject& off = widget(s, &tab, "Unselected", {0, 0}, {320, 80});
        sm.blackDialougesButtons.push_back(&image(off, kGrey, "rounded"));
        off.setActive(i != 0);
        // Inside this loop the local name hides the on() helper. The tab's click has to pass its
        // index anyway, so it is wired with a lambda and a handle.
        GameObject& on = widget(s, &tab, "Selected", {0, 0}, {320, 80});
        sm.yellowDialougeButton.push_back(&image(on, kYellow, "rounded"));
        if (i == 1) on.setActive(false);
        const Handle<SettingManager> h(&sm);
        tab.addComponent<Button>().onClick.addListener([h, i] {
            if (h) h->OpenDialouge(i);
        });
        // The caption is created after both looks, so it lies over whichever of them is showing.
        Text& t = label(s, &tab, "Text", {0, 0}, {320, 80}, kTabs[i], 32);
        t.color = Color::black();
        GameObject& page = widget(s, &box, std::string(kTabs[i]) + "Page", {0, -10}, {1300, 420});
        sm.dialouges.push_back(&page);
        if (i == 1) page.setActive(false);
    }
    // The loop above has pushed both pages, in the order of kTabs, so index 0 is the sound page
    // and index 1 the controls page.
    GameObject& soundPage = *sm.dialouges[0];
    label(s, &soundPage, "SoundLabel", {-430, 90}, {260, 60}, "SOUND", 36);
    sm.soundSlider = &volumeSlider(s, &soundPage, "SoundSlider", {80, 90}, sm.yellowSoundBg);
    label(s, &soundPage, "MusicLabel", {-430, -40}, {260, 60}, "MUSIC", 36);
    sm.musicSlider = &volumeSlider(s, &soundPage, "MusicSlider", {80, -40}, sm.yellowMusicBg);
    // The buttons share the y of their slider and stand 330 to each side of its centre at x = 80:
    // 80 - 330 = -250 and 80 + 330 = 410. With the slider 560 wide and the buttons 70, that leaves
    // a gap of 15. The sign of x also picks the caption, so a minus button moved to a positive x
    // would read "+".
    for (auto [name, x, y, op] :
         {std::tuple{"SoundMinus", -250.0f, 90.0f, &SettingManager::minusSound},
          std::tuple{"SoundPlus", 410.0f, 90.0f, &SettingManager::plusSound},
          std::tuple{"MusicMinus", -250.0f, -40.0f, &SettingManager::minusMusic},
          std::tuple{"MusicPlus", 410.0f, -40.0f, &SettingManager::plusMusic}})
        button(s, &soundPage, name, {x, y}, {70, 70}, x < 0 ? "-" : "+", kGrey, 44)
            .onClick.addListener(on(sm, op));

    GameObject& controlsPage = *sm.dialouges[1];
    // Indexed like the Controls setting; the object names are the panel's first captions.
    static constexpr const char* kControlObjects[] = {"ControlBUTTONS", "ControlWHEEL",
                                                      "ControlJOYSTICK"};
    // The three buttons stand at x = -330, 0 and 330. Each pass adds one icon and one background,
    // so both lists are indexed by the same type that the click passes to setPlayerControl;
    // reordering one without the others would mark the wrong button.
    for (int type = 0; type < 3; ++type) {
        GameObject& b = widget(s, &controlsPage, kControlObjects[type],
                               {-330.0f + 330.0f * float(type), 80}, {290, 150});
        image(b, Color::white(), "button_grey");
        const Handle<SettingManager> h(&sm);
        b.addComponent<Button>().onClick.addListener([h, type] {
            if (h) h->setPlayerControl(type);
        });
        sm.controlWhiteImages.push_back(&ui_build::controlIcon(s, &b, type, {0, 20}, 80));
        label(s, &b, "Text", {0, -50}, {280, 40},
              ui_build::kControlChoices[std::size_t(type)].caption, 26);
        sm.controlImages.push_back(&b);
    }
    // The grey name must stay the same picture the control buttons were built with above, or a
    // button set back to grey would no longer look like one never chosen.
    sm.greyButtonSprite = "button_grey";
    sm.yellowButtonSprite = "button_yellow";
    // Two buttons share one place and only one is meant to show at a time. Each names the current
    // state and its click asks for the opposite: FlipOn reads RIGHT HAND and calls flipControlOFF,
    // FlipOff reads LEFT HAND and calls flipControlOn. The panel starts with LEFT HAND showing.
    sm.flipOnBtn =
        &button(s, &controlsPage, "FlipOn", {0, -110}, {340, 90}, "RIGHT HAND", kGrey, 32)
             .gameObject();
    sm.flipOnBtn->getComponent<Button>()->onClick.addListener(
        on(sm, &SettingManager::flipControlOFF));
    sm.flipOffBtn =
        &button(s, &controlsPage, "FlipOff", {0, -110}, {340, 90}, "LEFT HAND", kGrey, 32)
             .gameObject();
    sm.flipOffBtn->getComponent<Button>()->onClick.addListener(
        on(sm, &SettingManager::flipControlOn));
    sm.flipOnBtn->setActive(false);
    sm.moreAppsUrl = links().moreAppsUrl;

    button(s, &box, "Cancel", {-200, -330}, {300, 100}, "CANCEL", kGrey)
        .onClick.addListener(on(sm, &SettingManager::CancelSettings));
    button(s, &box, "Save", {200, -330}, {300, 100}, "SAVE")
        .onClick.addListener(on(sm, &SettingManager::saveSettings));
}

// Reads the coins for each day from the data directory. A file that can't be loaded is not fatal:
// the error is logged and an empty table comes back, so the rest of the garage is still built.
std::vector<int> dailyRewardTable() {
    const std::string path = (dataDirectory() / "daily_rewards.json").string();
    DailyRewardFileResult r = loadDailyRewardFile(path);
    if (!r.coins) {
        Log::error("garage: daily-reward table refused, the panel pays nothing: " +
                   r.error.message());
        return {};
    }
    // The list is part of the local result and not a local variable itself, so without std::move
    // it would be copied on return.
    return std::move(*r.coins);
}

// The DailyReward component sits on the panel's root, which dialogue() has already made inactive,
// so it is added to a hidden object and gets its table and widgets before the panel is first
// shown.
void buildDailyReward(Scene& s, Canvas3& c) {
    GameObject* panel = nullptr;
    GameObject& box = dialogue(s, c.root, "DailyRewardPanel", {1640, 720}, panel);
    c.hub->dailyRewardPanel = panel;
    auto& reward = panel->addComponent<DailyReward>();
    reward.dayCoins = dailyRewardTable();
    label(s, &box, "Title", {0, 290}, {900, 100}, "DAILY REWARD", 64).color = kYellow;
    // The number of tiles comes from kDailyRewardDays and not from the table, so the tiles appear
    // even when the table is empty. Entry d of dayTiles and dayTexts belongs to day d + 1.
    // Starting at -660 in steps of 220, the fourth tile lands on 0, so the row is centred for
    // exactly seven tiles; another count needs another start.
    for (int d = 0; d < kDailyRewardDays; ++d) {
        GameObject& tile = widget(s, &box, "Day" + std::to_string(d + 1),
                                  {-660.0f + 220.0f * float(d), 40}, {200, 250});
        reward.dayTiles.push_back(&image(tile, kGrey, "rounded"));
        GameObject& coin = widget(s, &tile, "Coin", {0, 40}, {70, 70});
        image(coin, kYellow, "circle").raycastTarget = false;
        reward.dayTexts.push_back(&label(s, &tile, "Text", {0, -55}, {190, 110}, "", 34));
    }
    reward.statusText = &label(s, &box, "Status", {0, -160}, {1200, 70}, "", 40);
    Button& claim = button(s, &box, "Claim", {0, -270}, {380, 110}, "CLAIM", kYellow, 48);
    claim.onClick.addListener(on(reward, &DailyReward::Claim));
    reward.claimButton = &claim.gameObject();
    button(s, &box, "Close", {760, 300}, {90, 90}, "X", kRed, 48)
        .onClick.addListener(on(reward, &DailyReward::close));
    // The balance on the coin display follows every claim, also one paid while hidden.
    panel->addComponent<OnDisableEvent>().m_MyEvent.addListener([] {
        // The hub is looked up when the panel is disabled and checked first, so a disable without
        // a hub is simply ignored.
        if (UIManager::instance) UIManager::instance->updateEarning();
    });
}

// Builds one opaque full-screen panel with two parts, the lesson box and the loading bar. Both
// start hidden, as does the root, so showing the root alone brings up only the background and the
// OK button; LoadingPanel holds pointers to each part to switch them.
void buildLoadingPanel(Scene& s, Canvas3& c) {
    GameObject& root = fullScreen(s, c.root, "LoadingPanel");
    image(root, {0.03f, 0.04f, 0.06f, 1});
    auto& panel = root.addComponent<LoadingPanel>();
    c.hub->loadingPanel = &root;
    const LevelCatalogue& catalogue = levelCatalogue();
    // Names, descriptions and, further down, the sign pictures are each added once per lesson in
    // catalogue order, so one index finds all three. Skipping a lesson in only one of the loops
    // would pair a sign with the wrong text.
    for (const LessonText& lesson : catalogue.lessons) {
        panel.trafficSignName.push_back(lesson.name);
        panel.trafficSignDescription.push_back(lesson.description);
    }
    if (catalogue.lessons.empty())
        Log::warning("garage: no lesson texts; the loading panel shows no lesson description");

    GameObject& box = widget(s, &root, "Dialouge", {0, 80}, {1400, 640});
    image(box, kPanelColor);
    panel.dialouge = &box;
    panel.levelNumber = &label(s, &box, "LevelNumber", {0, 250}, {800, 80}, "", 56);
    // The signs are stacked on the same spot and all start hidden, so changing the lesson means
    // hiding the old sign as well as showing the new one.
    GameObject& signs = widget(s, &box, "Signs", {0, 110}, {160, 160});
    for (std::size_t i = 0; i < catalogue.lessons.size(); ++i) {
        GameObject& sign = widget(s, &signs, "Sign" + std::to_string(i), {0, 0}, {150, 150});
        image(sign, Color::white(), catalogue.lessons[i].sign);
        sign.setActive(false);
        panel.trafficSigns.push_back(&sign);
    }
    panel.trafficSignNameText = &label(s, &box, "SignName", {0, -10}, {1200, 80}, "", 48);
    panel.description = &label(s, &box, "Description", {0, -160}, {1250, 200}, "", 34);
    box.setActive(false);
    // OK is a child of the root and not of the box, so hiding the box leaves it on screen and it
    // has to be switched separately. No click is attached here; LoadingPanel receives the Button
    // itself.
    Button& ok = button(s, &root, "OK", {0, -330}, {300, 110}, "OK");
    panel.okButton = &ok;

    GameObject& bar = widget(s, &root, "LoadingBar", {0, -420}, {1200, 50});
    image(bar, {0.12f, 0.12f, 0.14f, 1}, "rounded");
    GameObject& fill = fullScreen(s, &bar, "Fill");
    panel.fill = &image(fill, kYellow, "rounded");
    panel.fill->fillMethod = FillMethod::Horizontal;
    // The bar starts empty to match the "0%" text; a larger amount uncovers the image sideways
    // without resizing it.
    panel.fill->fillAmount = 0;
    panel.fill->raycastTarget = false;
    panel.fillPercentage = &label(s, &bar, "FillPercentage", {0, 60}, {300, 60}, "0%", 40);
    GameObject& sliderObject = widget(s, &bar, "Slider", {0, -45}, {1200, 10});
    panel.slider = &sliderObject.addComponent<Slider>();
    // The slider only reflects progress, so the player must not be able to drag it.
    panel.slider->interactable = false;
    panel.loadingBar = &bar;
    bar.setActive(false);
    root.setActive(false);
}

// The holder stays active while its two images start hidden, so the fade component is there to
// switch them on. FadeIn begins transparent and FadeOut begins black. Neither takes part in hit
// testing, so a fade in progress doesn't swallow taps meant for the panels below.
void buildFade(Scene& s, Canvas3& c) {
    GameObject& holder = fullScreen(s, c.root, "Fade");
    auto& fade = holder.addComponent<FadeInFadeOutManger>();
    GameObject& in = fullScreen(s, &holder, "FadeIn");
    fade.fadeIn = &image(in, {0, 0, 0, 0});
    fade.fadeIn->raycastTarget = false;
    in.setActive(false);
    GameObject& out = fullScreen(s, &holder, "FadeOut");
    fade.fadeOut = &image(out, Color::black());
    fade.fadeOut->raycastTarget = false;
    out.setActive(false);
    fade.fadeInTime = 0.5f;
    fade.fadeOutTime = 0.75f;
    fade.waitInBetween = 0.7f;
}

} // namespace

// =====================================================================================
// [SECTION] Canvas
// =====================================================================================

void buildGarageCanvas(Scene& s, const Cars& cars, const CameraRig& rig) {
    // This may be a local because the builders keep only what it points to and none of their click
    // handlers captures it.
    Canvas3 c;
    c.root = &s.createObject("Canvas");
    c.root->addComponent<RectTransform>();
    c.root->addComponent<Canvas>();
    c.hub = &c.root->addComponent<UIManager>();
    UIManager& hub = *c.hub;
    hub.garageCam = rig.camera;
    hub.garageVehicleCam = rig.vehicleCam;

    // Behind every panel: drags on the open garage turn the camera around the car.
    GameObject& drag = fullScreen(s, c.root, "DragArea");
    // The invisible image gives the area a surface that can be hit by drags while the garage stays
    // in view.
    image(drag, Color::clear());
    drag.addComponent<OrbitDragArea>();

    // The order counts in two ways. buildDialogues needs the VehicleSelection returned here, and
    // later children lie over earlier ones: the dialogues and settings cover the car panel and top
    // bar, the loading panel covers those, and the fade, built last, covers everything.
    VehicleSelection& vs = buildCarPanel(s, c, cars);
    buildTopBar(s, c);
    buildModeSelectionPanels(s, *c.root, hub);
    buildDailyReward(s, c);
    buildDialogues(s, c, vs);
    buildSettings(s, c);
    buildLoadingPanel(s, c);
    buildFade(s, c);
}

} // namespace kb::garage_parts
