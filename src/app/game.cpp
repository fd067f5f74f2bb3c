#include "app/game.h"

#include "ads/ad_screens.h"
#include "app/autopilot.h"

#include "adsdk/ad_sdk.h"
#include "analytics/analytics.h"
#include "audio/audio_system.h"
#include "audio/null_audio_backend.h"
#include "core/core.h"
#include "device/device.h"
#include "menus/interface_pictures.h"
#include "menus/sound_bank.h"
#include "menus/store_notice.h"
#include "net/http_client.h"
#include "net/net_system.h"
#include "physics/physics_world.h"
#include "play/dashboard_pictures.h"
#include "prefs/prefs.h"
#include "prefs/prefs_system.h"
#include "remote/remote_config.h"
#include "render/null_render_backend.h"
#include "render/render_system.h"
#include "rules/sign_pictures.h"
#include "scenes/flow_scene_builders.h"
#include "scenes/garage_scene.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <filesystem>
#include <iostream>

namespace kb {

// The run's log file, attached before anything else opens so that it hears the store's
// opening too; detached after everything else has closed. The log bounds it (core/log.h).
struct Game::LogFile {
    bool attached = false;

    explicit LogFile(const std::filesystem::path& dataDir) {
        if (dataDir.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        std::string error;
        attached = Log::attachFile(dataDir / "kerbside.log", error);
        if (!attached)
            std::cerr << "kerbside: cannot write the log in " << dataDir.string() << " (" << error
                      << ")\n";
    }
    ~LogFile() {
        if (attached) Log::detachFile();
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
};

// Declaration order is construction order: the store before the engine (the engine's
// last frame may still write), every system after the engine it joins.
struct Game::Parts {
    std::unique_ptr<PrefStore> store;
    PhysicsWorld physics; // outlives the engine: colliders leave it as their objects go
    Engine engine;
    PrefsCommitSystem prefsCommit{*store};
    HttpClient http;
    NetSystem net{http};
    std::unique_ptr<RemoteConfig> remote; // the run's one fetch of remoteConfigUrl
    std::unique_ptr<Analytics> analytics; // the event queue, committed with the store
    Device device;
    std::unique_ptr<AdSdk> ads; // the simulated ad networks, seeded from --seed
    UiSystem ui{engine};
    TweenSystem tweens{engine};
    NullRenderBackend nullRenderer;
    RenderSystem rendering{engine, nullRenderer};
    NullAudioBackend nullAudio{false}; // keeps no record of plays: nothing reads it
    AudioSystem audio{engine, nullAudio};
    Autopilot autopilot{engine}; // drives after each physics step, when a script turns it on
    CarSounds carSounds = kb::carSounds(); // the engine note and horn of every built car
    // A drawing renderer (a window or --render), replacing the null one; destroyed
    // before the engine it draws from.
    std::unique_ptr<RenderBackend> customRenderer;
    std::unique_ptr<RenderSystem> customRendering;
    // A sounding audio backend (a windowed run), in place of the null one.
    std::unique_ptr<AudioBackend> customAudio;
    std::unique_ptr<AudioSystem> customAudioSystem;

    Parts(std::unique_ptr<PrefStore> s, std::uint64_t seed, DeviceSettings deviceSettings)
        : store(std::move(s)), engine(seed), device(std::move(deviceSettings)) {}
};

namespace {

DeviceSettings deviceSettingsFrom(const Settings& s) {
    DeviceSettings d;
    d.platform = s.platform;
    d.applicationId = s.applicationId;
    // An unknown name keeps the default of DeviceSettings.
    d.reachability = reachabilityFromName(s.reachability).value_or(d.reachability);
    d.launchBrowser = s.launchBrowser;
    return d;
}

// Without a data directory the preferences live in memory and end with the run.
std::unique_ptr<PrefStore> openStore(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return PrefStore::inMemory();
    return PrefStore::open(dataDir / "prefs.db");
}

} // namespace

Game::Game(const RunOptions& options, const Settings& settings) : options_(options) {
    Log::setEcho(!options.quiet);
    log_ = std::make_unique<LogFile>(options.dataDir);
    parts_ = std::make_unique<Parts>(openStore(options.dataDir), options.seed,
                                     deviceSettingsFrom(settings));
    Parts& p = *parts_;

    Engine& e = p.engine;
    const auto inData = [&](const char* name) {
        return options.dataDir.empty() ? std::filesystem::path() : options.dataDir / name;
    };
    p.remote = std::make_unique<RemoteConfig>(
        p.http, RemoteConfigSettings{.url = settings.remoteConfigUrl,
                                     .cacheFile = inData("remote-config.json")});
    PrefStore* store = p.store.get();
    p.analytics = std::make_unique<Analytics>(
        &p.http,
        AnalyticsSettings{.file = inData("analytics.db"),
                          .url = settings.analyticsUrl,
                          .uploadAllowed = [store] { return store->getInt(keys::Privacy) != 0; },
                          .clock = {}});
    e.addSystem(p.net);
    e.addSystem(*p.remote);
    e.setService<RemoteConfig>(p.remote.get());
    e.addSystem(*p.analytics);
    e.setService<Analytics>(p.analytics.get());
    p.ads = std::make_unique<AdSdk>(settings.ads, options.seed);
    e.addSystem(*p.ads);
    e.setService<AdSdk>(p.ads.get());
    e.addSystem(p.physics);
    e.setService<PhysicsWorld>(&p.physics);
    e.addSystem(p.prefsCommit);
    e.addSystem(p.tweens);
    e.setService<TweenSystem>(&p.tweens);
    e.setService<PrefStore>(p.store.get());
    e.setService<HttpClient>(&p.http);
    e.setService<Device>(&p.device);
    e.setService<UiSystem>(&p.ui);
    e.setService<CarSounds>(&p.carSounds);
    e.addSystem(p.autopilot);
    e.setService<AutomationAutopilot>(&p.autopilot);
    p.ui.setScreenSize(options.width, options.height);
    // The game's own pictures, painted by whichever renderer first shows them.
    registerSignPictures();
    registerInterfacePictures();
    registerDashboardPictures();
    registerGameScenes(e);
    registerFlowScenes(
        e, {settings.privacyPolicyUrl, settings.storeDetailsUrl.empty()
                                           ? std::string()
                                           : settings.storeDetailsUrl + settings.applicationId});
    registerGarageScene(
        e, {settings.privacyPolicyUrl, settings.moreAppsUrl, settings.storeDetailsUrl});
    Log::info(
        "kerbside started: " + std::string(options.headless ? "headless" : "windowed") + ", seed " +
        std::to_string(options.seed) +
        (options.dataDir.empty() ? ", store in memory" : ", data in " + options.dataDir.string()));
}

Game::~Game() {
    Parts& p = *parts_;
    p.engine.shutdown(); // last writes of onDestroy reach the store
    p.store->commit();
    p.engine.removeSystem(p.prefsCommit);
    p.engine.removeSystem(p.physics);
    p.engine.removeSystem(*p.analytics);
    p.engine.removeSystem(*p.remote);
    p.engine.removeSystem(p.net);
    p.analytics.reset(); // commits what the last frame logged
    p.remote.reset();
    parts_.reset();
    log_.reset();
}

bool Game::saveInUse() const {
    return parts_->store->inUseElsewhere();
}

Engine& Game::engine() {
    return parts_->engine;
}
PrefStore& Game::prefs() {
    return *parts_->store;
}
UiSystem& Game::ui() {
    return parts_->ui;
}
RenderBackend& Game::renderer() {
    Parts& p = *parts_;
    // The null system stays in Parts after a swap, so the custom one is asked first.
    return p.customRendering ? p.customRendering->backend() : p.rendering.backend();
}
Device& Game::device() {
    return parts_->device;
}

namespace {

bool loadFirstScene(Engine& e, const RunOptions& options, PrefStore& store) {
    if (!options.scene.empty()) {
        // A gameplay scene asked for by name is played in its own mode: a fresh save's
        // lesson mode would greet the car park with a lesson's description.
        if (const auto mode = gameplaySceneMode(options.scene);
            mode && store.getFloat(keys::Mode) != float(*mode)) {
            Log::info("--scene " + options.scene + ": played in mode " + std::to_string(*mode));
            store.setFloat(keys::Mode, float(*mode));
        }
        // A refused gameplay scene starts on the panel that says why.
        if (!e.hasScene(options.scene) && !sceneRefusal(options.scene)) {
            std::cerr << "--scene: no scene named '" << options.scene << "'";
            const auto names = e.sceneNames();
            if (!names.empty()) {
                std::cerr << "; the scenes are:";
                for (const auto& n : names)
                    std::cerr << " '" << n << "'";
            }
            std::cerr << "\n";
            return false;
        }
        return e.loadSceneNow(options.scene);
    }
    if (e.hasScene("Splash")) return e.loadSceneNow("Splash");
    Log::info("no scene named Splash is registered yet: starting in an empty scene");
    e.loadEmptyScene("Empty");
    return true;
}

// The store notice's persistent object: a canvas above every scene's, with the panel
// at the top centre, clear of the scenes' corner buttons. Made in the first scene and
// kept across loads.
void addStoreNotice(Engine& e, bool printToStandardError) {
    Scene* scene = e.activeScene();
    if (!scene) return;
    using namespace ui_build;
    GameObject& root = scene->createObject("Store Notice");
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>().sortingOrder = 1000;
    // A slim strip near the top, below the top bars (the garage's settings, car name and
    // coins; the driving scenes' counters and pause) and between the corner buttons, so
    // that it covers no text; the panel's width is StoreNotice::kPanelWidth.
    GameObject& panel =
        widget(*scene, &root, "Panel", {0.5f, 1}, {0, -200}, {StoreNotice::kPanelWidth, 84});
    image(panel, {0.10f, 0.10f, 0.12f, 1}); // opaque: nothing beneath shows through its text
    auto& tap = panel.addComponent<Button>();
    image(widget(*scene, &panel, "Stripe", {0, 0.5f}, {6, 0}, {12, 84}), {0.98f, 0.72f, 0.10f, 1})
        .raycastTarget = false;
    Text& message = label(*scene, &panel, "Message", {0, 0}, {StoreNotice::kPanelWidth - 60, 80},
                          "", StoreNotice::kFontSize);
    panel.setActive(false);
    auto& notice = root.addComponent<StoreNotice>();
    notice.panel = &panel;
    notice.message = &message;
    if (printToStandardError)
        notice.onShown = [](const std::string& text) { std::cerr << "kerbside: " << text << "\n"; };
    tap.onClick.addListener(on(notice, &StoreNotice::Dismiss));
    e.dontDestroyOnLoad(root);
}

} // namespace

bool Game::start() {
    Engine& e = engine();
    if (saveInUse()) {
        // Nothing of the game runs on a save that is another's: the notice says why.
        e.loadEmptyScene("Save In Use");
        addStoreNotice(e, false); // the app prints it
        return true;
    }
    if (!loadFirstScene(e, options_, prefs())) return false;
    // A headless run has no screen: the notice goes to standard error, once (the log's
    // echo says it already unless the run is quiet).
    addStoreNotice(e, options_.headless && options_.quiet);
    buildAdScreens(e);
    return true;
}

void Game::frame() {
    // The same constant time goes in on each call, however long the last frame really took.
    engine().runFrame(kFrameSeconds);
}

bool Game::commit() {
    return prefs().commit();
}

bool Game::saveAtScriptEnd(std::ostream& err) {
    PrefStore& store = prefs();
    const bool committed = store.commit();
    std::string reason;
    for (const PrefProblem& problem : store.problems())
        if (problem.kind != PrefProblem::Kind::Damaged) reason = problem.reason;
    if (!committed) {
        err << "kerbside: the changed preferences could not be saved: "
            << (reason.empty() ? "the store's commit failed" : reason) << "\n";
        return false;
    }
    if (store.unsavedChanges() > 0) {
        const int n = store.unsavedChanges();
        err << "kerbside: changes to " << n << (n == 1 ? " preference" : " preferences")
            << " were not saved: " << reason << "\n";
        return false;
    }
    return true;
}

void Game::useRenderer(std::unique_ptr<RenderBackend> backend) {
    // A null backend leaves the current one in place.
    if (!backend) return;
    Parts& p = *parts_;
    // The old system refers to the old backend, so it must go before the assignment below destroys
    // that backend.
    p.customRendering.reset();
    p.engine.removeSystem(p.rendering);
    p.customRenderer = std::move(backend);
    p.customRendering = std::make_unique<RenderSystem>(p.engine, *p.customRenderer);
}

void Game::useAudio(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    Parts& p = *parts_;
    // Same order as for the renderer: system first, then its backend, then a new system on the new
    // one.
    p.customAudioSystem.reset();
    p.engine.removeSystem(p.audio);
    p.customAudio = std::move(backend);
    p.customAudioSystem = std::make_unique<AudioSystem>(p.engine, *p.customAudio);
}

} // namespace kb
