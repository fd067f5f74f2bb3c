// The garage's mode panel and its three level maps, assembled as a scene editor would.
//
// [SECTION] Helpers      buttons, boxes, clicks that reach a behaviour while it exists
// [SECTION] Mode panel   four mode buttons (open look, lock look, name, progress, unlock
//                        offer), the pop-up, back
// [SECTION] Level maps   a scrolling row of level buttons (stripe, blue / yellow / lock looks),
//                        the scroll bar, Drive and back buttons
// [SECTION] Builder      the hub's fields and the loading panel's environment lookup

#include "scenes/mode_selection_panels.h"

#include "data/level_catalogue.h"
#include "flow/lesson_mode.h"
#include "flow/license_mode.h"
#include "flow/loading_panel.h"
#include "flow/mission.h"
#include "flow/mode_selection.h"
#include "flow/parking_mode.h"
#include "flow/scale_ui.h"
#include "menus/ui_manager.h"
#include "results/win_lose_canvas.h"
#include "scenes/ui_build.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/scrollbar.h"
#include "ui/text.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kb {

namespace {

using ui_build::fullScreen;
using ui_build::image;
using ui_build::label;
using ui_build::on;
using ui_build::widget;

constexpr Color kBackground{0.05f, 0.06f, 0.09f, 1};
constexpr Color kPanelColor{0.07f, 0.08f, 0.11f, 0.96f};
constexpr Color kDim{0, 0, 0, 0.7f};
constexpr Color kGreen{0.16f, 0.62f, 0.3f, 1};
constexpr Color kBlue{0.15f, 0.42f, 0.85f, 1};
constexpr Color kYellow{0.98f, 0.76f, 0.12f, 1};
constexpr Color kGrey{0.22f, 0.24f, 0.3f, 0.95f};
constexpr Color kLockGrey{0.32f, 0.33f, 0.37f, 1};
constexpr Color kRed{0.75f, 0.16f, 0.14f, 1};

// The map row: the viewport is as wide as the screen but for a margin, the buttons a fixed
// step apart. A content strip one viewport plus (n - 1) steps wide puts level i at the
// viewport's centre at scroll position i / (n - 1), the spacing the catalogue's lerpAmount
// values follow.
constexpr float kViewportWidth = 1800;
constexpr float kLevelStep = 260;
constexpr Vec2 kLevelSize{200, 200};

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

// A rounded button; captions on yellow are black.
Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
               std::string caption, Color color = kGreen, int fontSize = 40) {
    return ui_build::button(s, parent, std::move(name), position, size, std::move(caption), color,
                            "rounded", fontSize,
                            color == kYellow ? Color::black() : Color::white());
}

// A horizontal bar: a grey track and a fill image over it.
Image& bar(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size, Color fill) {
    GameObject& track = widget(s, parent, std::move(name), position, size);
    image(track, {0.12f, 0.12f, 0.14f, 1}, "rounded").raycastTarget = false;
    GameObject& f = fullScreen(s, &track, "Fill");
    Image& img = image(f, fill, "rounded");
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0;
    img.raycastTarget = false;
    return img;
}

// =====================================================================================
// [SECTION] Mode panel
// =====================================================================================

struct ModeLook {
    const char* object;
    const char* name;
    bool builtOpen;    // the look it has before the panel decides (lessons keep it)
    const char* badge; // the open look's caption
    const char* opens; // how a locked mode opens, shown when no video can open it
};

// A locked mode shows its lock until it opens (the panel sets the looks as it opens).
constexpr std::array<ModeLook, 4> kModes{{
    {"LessonMode", "LESSON MODE", true, "PLAY", ""},
    {"ParkingMode", "PARKING MODE", false, "PLAY", "OPENS AFTER 5 LESSONS"},
    {"SelfCreativeMode", "SELF CREATIVE MODE", false, "NEW", "OPENS AFTER 5 PARKING LEVELS"},
    {"LicenseMode", "LICENSE MODE", false, "PLAY", "OPENS AFTER 5 PARKING LEVELS"},
}};

// One mode button; its children are, in order: the open look, the lock look, the name, the
// progress bar with its percent text, and last the unlock offer.
GameObject& modeButton(Scene& s, GameObject& panel, ModeSelection& selection, int mode,
                       Image*& completion, Text*& percent) {
    const ModeLook& look = kModes[std::size_t(mode)];
    GameObject& o = widget(s, &panel, look.object, {-690.0f + 460.0f * float(mode), 0}, {420, 560});
    image(o, kGrey, "rounded");
    o.addComponent<Button>().onClick.addListener(on(selection, &ModeSelection::selectMode, mode));

    GameObject& open = widget(s, &o, "Open", {0, 150}, {180, 180});
    image(open, kGreen, "circle").raycastTarget = false;
    label(s, &open, "Text", {0, 0}, {180, 180}, look.badge, 44);
    open.setActive(look.builtOpen);
    GameObject& lock = widget(s, &o, "Lock", {0, 150}, {180, 180});
    image(lock, kLockGrey, "circle").raycastTarget = false;
    label(s, &lock, "Text", {0, 0}, {180, 180}, "LOCKED", 36);
    lock.setActive(!look.builtOpen);

    label(s, &o, "Name", {0, -10}, {400, 90}, look.name, 40);
    GameObject& progress = widget(s, &o, "Progress", {0, -120}, {340, 100});
    completion = &bar(s, &progress, "Bar", {0, 20}, {340, 30}, kYellow);
    percent = &label(s, &progress, "Percent", {0, -25}, {340, 50}, "0%", 34);

    // What a locked press shows: the video offer only in a build that can play one,
    // otherwise how the mode opens by play.
    GameObject& offer = widget(s, &o, "UnlockOffer", {0, -215}, {400, 110});
    image(offer, kPanelColor, "rounded");
    if (Win_Lose_Canvas::rewardedVideoAvailable())
        button(s, &offer, "Unlock", {0, 0}, {380, 90}, "UNLOCK WITH A VIDEO", kYellow, 30)
            .onClick.addListener(on(selection, &ModeSelection::watchVideoToUnlockMode));
    else
        label(s, &offer, "Opens", {0, 0}, {380, 90}, look.opens, 28);
    offer.setActive(false);
    return o;
}

GameObject& buildModePanel(Scene& s, GameObject& canvas) {
    GameObject& panel = fullScreen(s, &canvas, "ModeSelectionPanel");
    image(panel, kBackground);
    auto& selection = panel.addComponent<ModeSelection>();
    label(s, &panel, "Title", {0, 420}, {1200, 100}, "SELECT MODE", 72).color = kYellow;

    std::array<Image*, 4> bars{};
    std::array<Text*, 4> percents{};
    for (int mode = 0; mode < 4; ++mode)
        selection.modeButtons.push_back(&modeButton(
            s, panel, selection, mode, bars[std::size_t(mode)], percents[std::size_t(mode)]));
    selection.lessonModeCompletionBar = bars[0];
    selection.parkingModeCompletionBar = bars[1];
    selection.selfCreativeCompletionBar = bars[2];
    selection.licenseModeCompletionBar = bars[3];
    selection.lessonModePercent = percents[0];
    selection.parkingModePercent = percents[1];
    selection.selfModePercent = percents[2];
    selection.licenseModePercent = percents[3];

    button(s, &panel, "Back", {-800, 420}, {220, 100}, "BACK", kRed)
        .onClick.addListener(on(selection, &ModeSelection::back));

    // The pop-up after a mode was opened by video; a self-creative unlock keeps this text.
    GameObject& popUp = fullScreen(s, &panel, "PopUpDialouge");
    image(popUp, kDim);
    GameObject& box = widget(s, &popUp, "Box", {0, 0}, {1200, 500});
    image(box, kPanelColor, "rounded");
    selection.popUpText = &label(s, &box, "Text", {0, 70}, {1100, 200},
                                 "CONGRATULATION YOU HAVE UNLOCKED A NEW MODE", 48);
    GameObject* popUpObject = &popUp;
    button(s, &box, "OK", {0, -160}, {300, 110}, "OK").onClick.addListener([popUpObject] {
        popUpObject->setActive(false);
    });
    popUp.setActive(false);
    selection.popUpDialouge = &popUp;

    panel.setActive(false);
    return panel;
}

// =====================================================================================
// [SECTION] Level maps
// =====================================================================================

const char* environmentCaption(LevelEnvironment env) {
    switch (env) {
    case LevelEnvironment::DAY:
        return "DAY";
    case LevelEnvironment::NIGHT:
        return "NIGHT";
    case LevelEnvironment::airport:
        return "AIRPORT";
    case LevelEnvironment::openArea:
        return "CAR PARK";
    }
    return "";
}

// A look of a level button: a box at the button's size that grows and shrinks by ScaleUI.
GameObject& levelLook(Scene& s, GameObject& level, const char* name, Color color,
                      std::string caption, float scale) {
    GameObject& look = widget(s, &level, name, {0, 0}, kLevelSize);
    image(look, color, "rounded");
    Text& t = label(s, &look, "Text", {0, 0}, kLevelSize, std::move(caption), 64);
    if (color == kYellow) t.color = Color::black();
    look.transform.setLocalScale({scale, scale, scale});
    look.addComponent<ScaleUI>();
    return look;
}

Mission& levelButton(Scene& s, GameObject& content, LevelMap& map, int index,
                     const MapButton& data) {
    const float x = kViewportWidth / 2 + kLevelStep * float(index);
    GameObject& o =
        widget(s, &content, "Level" + std::to_string(index + 1), {0, 0.5f}, {x, 0}, kLevelSize);
    auto& mission = o.addComponent<Mission>();
    mission.id = float(index + 1);
    mission.lerpAmount = data.lerpAmount;
    mission.currentEnv = data.environment;

    // The stripe is the road that leads to this level from the one before.
    mission.fill = &bar(s, &o, "Stripe", {-kLevelStep / 2, -150}, {kLevelStep, 16}, kYellow);
    label(s, &o, "Place", {0, 140}, {240, 50}, environmentCaption(data.environment), 28);

    const std::string number = std::to_string(index + 1);
    // Every blue look starts active under its lock look, so that the current level is still
    // blue, and tappable, after the player picked another level.
    GameObject& blue = levelLook(s, o, "Blue", kBlue, number, 1);
    blue.addComponent<Button>().onClick.addListener(on(map, &LevelMap::selectLevel, index));
    GameObject& yellow = levelLook(s, o, "Yellow", kYellow, number, 0);
    yellow.addComponent<Button>().onClick.addListener(on(map, &LevelMap::selectLevel, index));
    // Drawn last and hit first: a locked level takes its taps.
    GameObject& lock = levelLook(s, o, "Lock", kLockGrey, "LOCKED", 1);
    lock.find("Text")->getComponent<Text>()->fontSize = 36;

    mission.blueLevelButton = &blue;
    mission.yellowLevelButton = &yellow;
    mission.lockedLevelButton = &lock;
    return mission;
}

struct MapLayout {
    const char* object;
    const char* title;
    const std::vector<MapButton>* buttons;
};

// The parts every map has; `map` is the map behaviour on `panel`.
void buildMapBody(Scene& s, GameObject& panel, LevelMap& map, const MapLayout& layout) {
    image(panel, kBackground);
    label(s, &panel, "Title", {0, 420}, {1200, 100}, layout.title, 72).color = kYellow;

    const int count = int(layout.buttons->size());
    if (count == 0)
        Log::warning(std::string("mode selection: the ") + layout.title +
                     " map has no levels in the catalogue; it is built empty");
    const float contentWidth = kViewportWidth + kLevelStep * float(std::max(count - 1, 0));

    GameObject& viewport = widget(s, &panel, "Viewport", {0, 60}, {kViewportWidth, 420});
    GameObject& contentObject =
        widget(s, &viewport, "Content", {0, 0.5f}, {0, 0}, {contentWidth, 420});
    auto* content = contentObject.getComponent<RectTransform>();
    content->pivot = {0, 0.5f};
    for (int i = 0; i < count; ++i)
        map.levels.push_back(
            &levelButton(s, contentObject, map, i, (*layout.buttons)[std::size_t(i)]));

    GameObject& scrollObject =
        widget(s, &panel, "HorizontalScroll", {0, -200}, {kViewportWidth, 30});
    image(scrollObject, {0.12f, 0.12f, 0.14f, 1}, "rounded");
    auto& scroll = scrollObject.addComponent<Scrollbar>();
    scroll.size = kViewportWidth / contentWidth;
    GameObject& handle = fullScreen(s, &scrollObject, "Handle");
    image(handle, kGrey, "rounded").raycastTarget = false;
    scroll.handleRect = Handle<RectTransform>(handle.getComponent<RectTransform>());
    const float travel = contentWidth - kViewportWidth;
    const Handle<RectTransform> contentHandle(content);
    scroll.onValueChanged.addListener([contentHandle, travel](float value) {
        if (contentHandle) contentHandle->anchoredPosition.x = -value * travel;
    });
    map.horizontalScroll = &scroll;

    // Invisible: its fill amount carries the scroll animation.
    GameObject& demo = widget(s, &panel, "DemoImage", {0, 0}, {1, 1});
    map.demoImage = &image(demo, Color::clear());
    map.demoImage->raycastTarget = false;
    map.demoImage->fillAmount = 0;

    button(s, &panel, "Back", {-800, 420}, {220, 100}, "BACK", kRed)
        .onClick.addListener(on(map, &LevelMap::back));
}

Button& driveButton(Scene& s, GameObject& panel, LevelMap& map) {
    Button& drive = button(s, &panel, "Drive", {0, -380}, {420, 130}, "DRIVE", kYellow, 56);
    drive.onClick.addListener(on(map, &LevelMap::Drive));
    return drive;
}

GameObject& buildLessonMap(Scene& s, GameObject& canvas, const LevelCatalogue& c) {
    GameObject& panel = fullScreen(s, &canvas, "LessonPanel");
    auto& map = panel.addComponent<LessonMode>();
    buildMapBody(s, panel, map, {"LessonPanel", "LESSON MODE", &c.lessonMap});
    map.driveButton = &driveButton(s, panel, map);
    panel.setActive(false);
    return panel;
}

template <class Map>
GameObject& buildBackedMap(Scene& s, GameObject& canvas, const MapLayout& layout) {
    GameObject& panel = fullScreen(s, &canvas, layout.object);
    auto& map = panel.addComponent<Map>();
    buildMapBody(s, panel, map, layout);
    driveButton(s, panel, map);
    map.backButton = panel.find("Back")->getComponent<Button>();
    button(s, &panel, "Garage", {800, 420}, {240, 100}, "GARAGE", kGrey)
        .onClick.addListener(on(map, &Map::backVehicleSelection));
    panel.setActive(false);
    return panel;
}

// =====================================================================================
// [SECTION] Builder
// =====================================================================================

// The environments of the lesson and parking maps, as the loading panel routes them: the
// live buttons while the garage holds them, else the catalogue they were built from.
LoadingPanel::EnvironmentLookup environmentLookup(const LessonMode& lessons,
                                                  const ParkingMode& parking) {
    std::vector<Handle<Mission>> lessonButtons(lessons.levels.begin(), lessons.levels.end());
    std::vector<Handle<Mission>> parkingButtons(parking.levels.begin(), parking.levels.end());
    return [lessonButtons, parkingButtons](int mode, int level) -> std::optional<LevelEnvironment> {
        const auto& live = mode == 0 ? lessonButtons : parkingButtons;
        const LevelCatalogue& c = levelCatalogue();
        const auto& data = mode == 0 ? c.lessonMap : c.parkingMap;
        if ((mode != 0 && mode != 1) || level < 0) return std::nullopt;
        if (level < int(live.size()) && live[std::size_t(level)])
            return live[std::size_t(level)]->currentEnv;
        if (level < int(data.size())) return data[std::size_t(level)].environment;
        return std::nullopt;
    };
}

} // namespace

void buildModeSelectionPanels(Scene& scene, GameObject& canvas, UIManager& hub) {
    const LevelCatalogue& catalogue = levelCatalogue();
    hub.modeSelectionPanel = &buildModePanel(scene, canvas);
    hub.lessonPanel = &buildLessonMap(scene, canvas, catalogue);
    hub.parkingLevelsPanel = &buildBackedMap<ParkingMode>(
        scene, canvas, {"ParkingLevelsPanel", "PARKING MODE", &catalogue.parkingMap});
    hub.licensePanel = &buildBackedMap<LicenseMode>(
        scene, canvas, {"LicensePanel", "LICENSE MODE", &catalogue.licenseMap});
    LoadingPanel::levelEnvironment =
        environmentLookup(*hub.lessonPanel->getComponent<LessonMode>(),
                          *hub.parkingLevelsPanel->getComponent<ParkingMode>());
}

} // namespace kb
