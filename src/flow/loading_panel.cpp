/*
 * Takes a chosen level to the scene that plays it and presents the lesson's sign and text on the
 * way. start() uses the active scene and the stored mode to decide whether the bar runs at once,
 * waits for the OK button, or gives way to a description inside the gameplay scene. startLoading
 * arms the bar, fixedUpdate steps it until it is full, and LoadComplete asks routeFor for the next
 * scene. From then on update() counts unscaled seconds, and failStuckLoad reports a panel that is
 * still running when the bound is reached.
 */
#include "flow/loading_panel.h"

#include "flow/loading_bar.h"
#include "menus/audio_manager.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "rules/customize_level.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

#include <algorithm>

namespace kb {

KB_REGISTER(LoadingPanel, KB_OP(startLoading), KB_OP(LoadComplete), KB_OP(gamePlayMethod),
            KB_FIELD(loading), KB_FIELD(loadingStay), KB_FIELD(fullFor), KB_FIELD(dialouge),
            KB_FIELD(loadingBar), KB_FIELD(okButton))

namespace {

// Float indices truncate toward zero.
int levelIndex() {
    return static_cast<int>(prefs().getFloat(keys::SelectedLevel));
}

std::string_view activeSceneName(const Engine& engine) {
    const Scene* s = engine.activeScene();
    return s ? std::string_view(s->name()) : std::string_view();
}

// levelEnvironment is a hook set from outside. While it is unset, a level of mode 0 or 1 that
// needs its environment gets no route.
std::optional<LevelEnvironment> environmentOf(int mode, int level) {
    if (!LoadingPanel::levelEnvironment) {
        // LessonMode / ParkingMode levels[level].currentEnv once the garage's maps exist.
        Log::warning("LoadingPanel: no level maps in this scene; the environment of level " +
                     std::to_string(level) + " of mode " + std::to_string(mode) + " is unknown");
        return std::nullopt;
    }
    return LoadingPanel::levelEnvironment(mode, level);
}

} // namespace

// True for indices 0 to 4 and 6 to 9. Index 5 is routed by its environment instead, and its
// description is shown in the garage.
bool LoadingPanel::isCutsceneLevel(int level) {
    return level >= 0 && level <= 9 && level != 5;
}

std::string LoadingPanel::routeFor(float modeValue, int level, std::string_view activeScene) {
    const int mode = static_cast<int>(modeValue);
    if (mode == 0) {
        // Must come before the cutscene test. Level 3 goes from the garage to LessonsCutscene, and
        // from there to Day; in the other order the cutscene would route to itself.
        if (activeScene == sceneNames::LessonsCutscene) return std::string(sceneNames::Day);
        if (isCutsceneLevel(level)) return std::string(sceneNames::LessonsCutscene);
        const auto env = environmentOf(0, level);
        if (env && (*env == LevelEnvironment::DAY || *env == LevelEnvironment::NIGHT))
            return std::string(sceneNames::Day);
    } else if (mode == 1) {
        const auto env = environmentOf(1, level);
        if (env && (*env == LevelEnvironment::airport || *env == LevelEnvironment::openArea))
            return std::string(sceneNames::CarParking);
    } else if (mode == 3) {
        return std::string(sceneNames::LicenseMode);
    } else {
        // Takes any mode other than 0, 1 and 3, after the stored float is truncated.
        return std::string(sceneNames::SelfCreativeMode);
    }
    Log::error("LoadingPanel: level " + std::to_string(level) + " of mode " + std::to_string(mode) +
               " has no environment its mode can load; nothing loaded");
    // An empty name means no route: LoadComplete then loads nothing, and the stuck timer reports
    // it.
    return {};
}

void LoadingPanel::start() {
    show(okButton ? &okButton->gameObject() : nullptr, true);
    const std::string_view scene = activeSceneName(engine());
    const float mode = prefs().getFloat(keys::Mode);
    const int level = levelIndex();

    if (scene == sceneNames::LessonsCutscene) {
        startLoading();
        return;
    }
    if (scene == sceneNames::Garage) {
        if (mode != 0) {
            show(dialouge, false);
            show(okButton ? &okButton->gameObject() : nullptr, false);
            startLoading();
            return;
        }
        if (okButton) okButton->onClick.addListener([this] { startLoading(); });
        if (isCutsceneLevel(level)) {
            startLoading(); // the cutscene presents the sign
            return;
        }
        show(dialouge, true);
        show(okButton ? &okButton->gameObject() : nullptr, true);
        showDescription(level);
        return;
    }
    // A gameplay scene.
    if (mode != 0) return;
    // Added before the IsFromGarage test, so the button has its action whether or not the
    // description is shown here.
    if (okButton) okButton->onClick.addListener([this] { gamePlayMethod(); });
    if (prefs().getInt(keys::IsFromGarage) != 0) return; // shown in the garage already
    if (GamePlayManager::instance && GamePlayManager::instance->loadingPlusDescription)
        GamePlayManager::instance->loadingPlusDescription->setActive(true);
    else
        Log::info("LoadingPanel: no GamePlayManager description panel in this scene; "
                  "loadingPlusDescription not shown");
    // Hidden and shown again so that its layout takes the new text.
    GameObject* descriptionObject = description ? &description->gameObject() : nullptr;
    show(descriptionObject, false);
    showDescription(level);
    show(descriptionObject, true);
    show(dialouge, true);
    show(okButton ? &okButton->gameObject() : nullptr, true);
}

// The number, counted from one, and the picture are set before the range test, so a level without
// texts still gets them. The two text lists are checked separately because their sizes may differ.
void LoadingPanel::showDescription(int level) {
    if (levelNumber) levelNumber->text = "LEVEL " + std::to_string(level + 1);
    showSign(level);
    const bool known = level >= 0 && level < int(trafficSignDescription.size()) &&
                       level < int(trafficSignName.size());
    if (!known) {
        Log::warning("LoadingPanel: no sign name or description for lesson level " +
                     std::to_string(level));
        return;
    }
    if (description) description->text = trafficSignDescription[std::size_t(level)];
    if (trafficSignNameText) trafficSignNameText->text = trafficSignName[std::size_t(level)];
}

void LoadingPanel::showSign(int level) {
    if (level < 0 || level >= int(trafficSigns.size()) || !trafficSigns[std::size_t(level)]) {
        Log::warning("LoadingPanel: no sign picture for lesson level " + std::to_string(level));
        return;
    }
    trafficSigns[std::size_t(level)]->setActive(true);
}

void LoadingPanel::startLoading() {
    // A gameplay scene's panel has no bar; only one that runs needs it.
    if (!fill) Log::error("LoadingPanel: no fill image; the bar completes at its first step");
    if (fill) fill->fillAmount = 0;
    AudioManager::playClick();
    show(okButton ? &okButton->gameObject() : nullptr, false);
    show(loadingBar, true);
    loading = true;
    // A negative value means the stuck timer is off; LoadComplete starts it by setting 0.
    fullFor = -1;
}

void LoadingPanel::fixedUpdate() {
    if (!loading) return;
    if (stepLoadingBar(loadingStay, kStepGrowth, fill, slider, fillPercentage)) {
        // Cleared before LoadComplete, so one full bar routes once.
        loading = false;
        LoadComplete();
    }
}

void LoadingPanel::LoadComplete() {
    const std::string next =
        routeFor(prefs().getFloat(keys::Mode), levelIndex(), activeSceneName(engine()));
    // Kept for the report of failStuckLoad, which may run many frames later.
    routed_ = next;
    fullFor = 0; // the switch comes at the end of this frame, or the bound runs out
    if (!next.empty()) engine().loadScene(next);
}

void LoadingPanel::update() {
    if (fullFor < 0) return;
    // Unscaled time keeps the timer running even when the time scale is 0.
    fullFor += Time::unscaledDeltaTime();
    if (fullFor >= kStuckSeconds) failStuckLoad();
}

void LoadingPanel::failStuckLoad() {
    // Switched off first, so a stuck load is reported once and not on each following frame.
    fullFor = -1;
    // The level is counted from one here, so index 4 reads as level 5, while the error in routeFor
    // prints the raw index.
    const std::string reason =
        "the loading bar was full for " + formatNumber(kStuckSeconds, "f0") +
        " s and no scene was loaded (mode " +
        std::to_string(static_cast<int>(prefs().getFloat(keys::Mode))) + ", level " +
        std::to_string(levelIndex() + 1) + ", " +
        (routed_.empty() ? std::string("no scene routed") : "routed to '" + routed_ + "'") + ")";
    Log::error("LoadingPanel: " + reason);
    if (loadingStuck) loadingStuck(engine(), routed_, reason);
}

// The OK button's action in a gameplay scene: it closes the description, then hands over to the
// level's start prompts. Either step is skipped when its object is absent.
void LoadingPanel::gamePlayMethod() {
    AudioManager::playClick();
    if (GamePlayManager::instance && GamePlayManager::instance->loadingPlusDescription)
        GamePlayManager::instance->loadingPlusDescription->setActive(false);
    if (CustomizeLevel* options = CustomizeLevel::instance.get())
        options->ask(); // the level's start prompts
    else
        Log::info("LoadingPanel: no CustomizeLevel in this scene; ask skipped");
}

} // namespace kb
