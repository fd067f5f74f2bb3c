// The scenes of the game's start and of the way into a lesson, as a scene editor would
// lay them out: "Splash" and "Lessons_Cutscene".
//
// [SECTION] Helpers            buttons, the canvas root, the loading bar both scenes share
// [SECTION] Splash             privacy notice, splash picture and animation, fade, loading
// [SECTION] Lessons cutscene   the loading panel that runs into the lesson
// [SECTION] Registration       the two scenes by name

#include "scenes/flow_scene_builders.h"

#include "ads/ad_adapters.h"
#include "ads/ad_ids.h"
#include "ads/ads_linker.h"
#include "ads/ads_loader.h"
#include "ads/random_ads.h"
#include "ads/remote_values.h"
#include "core/core.h"
#include "flow/loading_panel.h"
#include "flow/splash_driving.h"
#include "play/lesson_mode_cutscene_manager.h"
#include "render/animator.h"
#include "rules/text_typer.h"
#include "scenes/lesson_cutscene.h"
#include "scenes/ui_build.h"
#include "state/scene_names.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"

#include <string>

namespace kb {

namespace {

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

using ui_build::fullScreen;
using ui_build::image;
using ui_build::label;
using ui_build::widget;

Button& button(Scene& s, GameObject* parent, std::string name, Vec2 position, Vec2 size,
               std::string caption) {
    GameObject& o = widget(s, parent, std::move(name), position, size);
    image(o, Color{0.15f, 0.55f, 0.25f, 1});
    auto& b = o.addComponent<Button>();
    label(s, &o, "Text", {0, 0}, size, std::move(caption), 40);
    return b;
}

GameObject& canvasRoot(Scene& s) {
    GameObject& root = s.createObject("Canvas");
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>();
    return root;
}

// The loading bar both panels share: a fill image, its percentage and a slider.
struct Bar {
    GameObject* root = nullptr;
    Image* fill = nullptr;
    Text* percentage = nullptr;
    Slider* slider = nullptr;
};

Bar buildBar(Scene& s, GameObject* parent) {
    Bar bar;
    bar.root = &widget(s, parent, "LoadingBar", {0, -380}, {1200, 60});
    image(*bar.root, Color{0.1f, 0.1f, 0.1f, 1});
    GameObject& fillObject = fullScreen(s, bar.root, "Fill");
    bar.fill = &image(fillObject, Color{0.95f, 0.75f, 0.1f, 1});
    bar.fill->fillMethod = FillMethod::Horizontal;
    bar.fill->fillAmount = 0;
    bar.fill->raycastTarget = false;
    bar.percentage = &label(s, bar.root, "FillPercentage", {0, 60}, {300, 60}, "0%", 40);
    GameObject& sliderObject = widget(s, bar.root, "Slider", {0, -50}, {1200, 12});
    bar.slider = &sliderObject.addComponent<Slider>();
    bar.slider->interactable = false;
    return bar;
}

} // namespace

// =====================================================================================
// [SECTION] Splash
// =====================================================================================

namespace {
AdLinks splashAdLinks; // set by registerFlowScenes
} // namespace

void addAdsSetUp(Scene& s, const AdLinks& links) {
    if (AdsLinker::instance) return;
    // Its awake takes it out of the scene (dontDestroyOnLoad), so it outlives scene loads.
    GameObject& ads = s.createObject("AdsManager");
    auto& remote = ads.addComponent<RemoteValues>();
    remote.PrivacyPolicyLink = links.privacyPolicy;
    remote.RateusLink = links.rateUs;
    // The adapters start at once; the sequencer waits inactive until the linker's fetch.
    auto& adIds = ads.addComponent<AdIds>();
    ads.addComponent<PrimaryAds>();
    auto& secondary = ads.addComponent<SecondaryAds>();
    secondary.InterstitialAds = &ads.addComponent<SecondaryInterstitial>();
    secondary.RewardedADs = &ads.addComponent<SecondaryRewarded>();
    GameObject& sequencer = s.createObject("AdsLoader", &ads);
    auto& loader = sequencer.addComponent<AdsLoader>();
    loader.setEnabled(false);
    sequencer.setActive(false);
    auto& linker = ads.addComponent<AdsLinker>();
    linker.RemoteScript = &remote;
    linker.AdManager = &loader;
    linker.AdsScript = &adIds;
    auto& timer = ads.addComponent<RandomAds>();
    timer.setEnabled(false);
    linker.RandomSequence = &timer;
}

void buildSplashScene(Scene& s) {
    ui_build::audioManager(s, "music_menu"); // the privacy links click
    GameObject& root = canvasRoot(s);
    auto& driver = root.addComponent<SplashDriving>();

    GameObject& animation = fullScreen(s, &root, "SplashAnimation");
    image(animation, Color{0.05f, 0.1f, 0.2f, 1});
    label(s, &animation, "Title", {0, 120}, {1200, 200}, "KERBSIDE", 120);
    auto& animator = animation.addComponent<Animator>();
    animator.setStateLength("Splash", SplashDriving::kSplashSeconds);
    animator.play("Splash");
    driver.cutSceneAnimator = &animator;

    GameObject& simple = fullScreen(s, &root, "SplashSimple");
    image(simple, Color{0.05f, 0.1f, 0.2f, 1});
    label(s, &simple, "Title", {0, 120}, {1200, 200}, "KERBSIDE", 120);
    driver.splashSimple = &simple;

    GameObject& loading = fullScreen(s, &root, "LoadingPanel");
    const Bar bar = buildBar(s, &loading);
    driver.loadingPanel = &loading;
    driver.fill = bar.fill;
    driver.fillPercentage = bar.percentage;
    driver.slider = bar.slider;
    loading.setActive(false);

    GameObject& fade = fullScreen(s, &root, "FadeOut");
    driver.fadeOut = &image(fade, Color::black());
    driver.fadeOut->raycastTarget = false;
    fade.setActive(false);

    // Opaque: the splash's logo must not show through the notice's text.
    GameObject& privacy = fullScreen(s, &root, "PrivacyPolicyPanel");
    image(privacy, Color{0.02f, 0.03f, 0.05f, 1});
    label(s, &privacy, "Title", {0, 250}, {1400, 100}, "PRIVACY POLICY", 64);
    label(s, &privacy, "Body", {0, 60}, {1400, 220},
          "Kerbside stores your progress and settings on this device. Read our privacy "
          "policy to learn more.",
          36);
    Button& link =
        button(s, &privacy, "PrivacyPolicyLink", {-250, -200}, {420, 110}, "PRIVACY POLICY");
    link.onClick.addListener([&driver] { driver.PrivacyPolicyLink(); });
    Button& accept = button(s, &privacy, "Accept", {250, -200}, {420, 110}, "ACCEPT");
    accept.onClick.addListener([&driver] { driver.startLoading(); });
    driver.privacyPolicyPanel = &privacy;
    privacy.setActive(false);

    addAdsSetUp(s, splashAdLinks); // last: see addAdsSetUp
}

// =====================================================================================
// [SECTION] Lessons cutscene
// =====================================================================================

void buildLessonsCutsceneScene(Scene& s) {
    // The town, the camera and the demonstration car first, so that the canvas draws over
    // them; without them (the town's data refused) the loading panel runs at once.
    LessonModeCutsceneManager* cutscene = buildLessonCutsceneWorld(s);
    ui_build::audioManager(s, "music_menu"); // the loading panel clicks as its bar starts
    GameObject& root = canvasRoot(s);
    if (cutscene) {
        GameObject& sign = widget(s, &root, "RoadSign", {-720, 330}, {220, 220});
        cutscene->currentRoadSign = &image(sign, Color::white());
        sign.setActive(false);
        Text& description = label(s, &root, "DescriptionText", {120, -330}, {1500, 200}, "", 40);
        cutscene->descriptionText = &description;
        description.gameObject().addComponent<TextTyper>().letterPause = 0.03f;
        description.gameObject().setActive(false);
        cutscene->dummyLoadingText =
            &label(s, &root, "DummyLoadingText", {0, -400}, {900, 80}, "WATCH CLOSELY", 40)
                 .gameObject();
        Button& skip = button(s, &root, "SkipButton", {760, -420}, {260, 100}, "SKIP");
        skip.onClick.addListener([cutscene] { cutscene->skip(); });
        cutscene->skipButton = &skip;
        skip.gameObject().setActive(false);
    }
    GameObject& panelObject = fullScreen(s, &root, "LoadingPanel");
    image(panelObject, Color::black());
    auto& panel = panelObject.addComponent<LoadingPanel>();
    GameObject& dialogue = widget(s, &panelObject, "Dialouge", {0, 80}, {1400, 600});
    image(dialogue, Color{0.1f, 0.1f, 0.15f, 1});
    panel.levelNumber = &label(s, &dialogue, "LevelNumber", {0, 240}, {800, 80}, "", 56);
    panel.trafficSignNameText = &label(s, &dialogue, "SignName", {0, 150}, {1200, 80}, "", 48);
    panel.description = &label(s, &dialogue, "Description", {0, 0}, {1200, 200}, "", 36);
    panel.dialouge = &dialogue;
    dialogue.setActive(false);

    panel.okButton = &button(s, &panelObject, "OK", {0, -250}, {300, 110}, "OK");

    const Bar bar = buildBar(s, &panelObject);
    panel.loadingBar = bar.root;
    panel.fill = bar.fill;
    panel.fillPercentage = bar.percentage;
    panel.slider = bar.slider;
    bar.root->setActive(false);
    if (cutscene) {
        cutscene->loadingPanel = &panelObject;
        panelObject.setActive(false); // until the skip or the cutscene's end
    }
}

// =====================================================================================
// [SECTION] Registration
// =====================================================================================

void registerFlowScenes(Engine& engine, AdLinks links) {
    splashAdLinks = std::move(links);
    engine.registerScene(std::string(sceneNames::Splash), buildSplashScene);
    engine.registerScene(std::string(sceneNames::LessonsCutscene), buildLessonsCutsceneScene);
}

} // namespace kb
