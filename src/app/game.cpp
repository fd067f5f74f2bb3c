#include "app/game.h"

#include "app/autopilot.h"

#include "audio/audio_system.h"
#include "audio/null_audio_backend.h"
#include "core/core.h"
#include "device/device.h"
#include "net/http_client.h"
#include "net/net_system.h"
#include "physics/physics_world.h"
#include "prefs/prefs.h"
#include "prefs/prefs_system.h"
#include "render/null_render_backend.h"
#include "render/render_system.h"
#include "scenes/flow_scene_builders.h"
#include "scenes/garage_scene.h"
#include "scenes/scenes.h"
#include "tween/tween_system.h"
#include "ui/ui_system.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace kb {

// Declaration order is construction order: the log first, the store before the engine
// (the engine's last frame may still write), every system after the engine it joins.
struct Game::Parts {
    std::ofstream logFile;
    Log::Sink previousSink;
    std::unique_ptr<PrefStore> store;
    PhysicsWorld physics; // outlives the engine: colliders leave it as their objects go
    Engine engine;
    PrefsCommitSystem prefsCommit{*store};
    HttpClient http;
    NetSystem net{http};
    Device device;
    UiSystem ui{engine};
    TweenSystem tweens{engine};
    NullRenderBackend nullRenderer;
    RenderSystem rendering{engine, nullRenderer};
    NullAudioBackend nullAudio{false}; // keeps no record of plays: nothing reads it
    AudioSystem audio{engine, nullAudio};
    Autopilot autopilot{engine}; // drives after each physics step, when a script turns it on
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
    d.reachability = reachabilityFromName(s.reachability).value_or(d.reachability);
    d.launchBrowser = s.launchBrowser;
    return d;
}

std::unique_ptr<PrefStore> openStore(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return PrefStore::inMemory();
    return PrefStore::open(dataDir / "prefs.db");
}

} // namespace

Game::Game(const RunOptions& options, const Settings& settings) : options_(options) {
    std::ofstream logFile;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        logFile.open(options.dataDir / "kerbside.log", std::ios::app);
        if (!logFile)
            std::cerr << "kerbside: cannot write the log in " << options.dataDir.string() << "\n";
    }
    Log::setEcho(!options.quiet);
    parts_ = std::make_unique<Parts>(openStore(options.dataDir), options.seed,
                                     deviceSettingsFrom(settings));
    Parts& p = *parts_;
    p.logFile = std::move(logFile);
    if (p.logFile.is_open()) {
        std::ostream* file = &p.logFile;
        p.previousSink = Log::setSink([file](LogLevel level, std::string_view line) {
            static constexpr const char* names[] = {"info", "warning", "error"};
            *file << names[int(level)] << ": " << line << '\n';
            file->flush();
        });
    }

    Engine& e = p.engine;
    e.addSystem(p.net);
    e.addSystem(p.physics);
    e.setService<PhysicsWorld>(&p.physics);
    e.addSystem(p.prefsCommit);
    e.addSystem(p.tweens);
    e.setService<TweenSystem>(&p.tweens);
    e.setService<PrefStore>(p.store.get());
    e.setService<HttpClient>(&p.http);
    e.setService<Device>(&p.device);
    e.setService<UiSystem>(&p.ui);
    e.addSystem(p.autopilot);
    e.setService<AutomationAutopilot>(&p.autopilot);
    p.ui.setScreenSize(options.width, options.height);
    registerGameScenes(e);
    registerFlowScenes(e);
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
    p.engine.removeSystem(p.net);
    if (p.logFile.is_open()) Log::setSink(p.previousSink);
    parts_.reset();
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
    return p.customRendering ? p.customRendering->backend() : p.rendering.backend();
}
Device& Game::device() {
    return parts_->device;
}

bool Game::start() {
    Engine& e = engine();
    if (!options_.scene.empty()) {
        if (!e.hasScene(options_.scene)) {
            std::cerr << "--scene: no scene named '" << options_.scene << "'";
            const auto names = e.sceneNames();
            if (!names.empty()) {
                std::cerr << "; the scenes are:";
                for (const auto& n : names)
                    std::cerr << " '" << n << "'";
            }
            std::cerr << "\n";
            return false;
        }
        return e.loadSceneNow(options_.scene);
    }
    if (e.hasScene("Splash")) return e.loadSceneNow("Splash");
    Log::info("no scene named Splash is registered yet: starting in an empty scene");
    e.loadEmptyScene("Empty");
    return true;
}

void Game::frame() {
    engine().runFrame(kFrameSeconds);
}

bool Game::commit() {
    return prefs().commit();
}

void Game::useRenderer(std::unique_ptr<RenderBackend> backend) {
    if (!backend) return;
    Parts& p = *parts_;
    p.customRendering.reset();
    p.engine.removeSystem(p.rendering);
    p.customRenderer = std::move(backend);
    p.customRendering = std::make_unique<RenderSystem>(p.engine, *p.customRenderer);
}

void Game::useAudio(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    Parts& p = *parts_;
    p.customAudioSystem.reset();
    p.engine.removeSystem(p.audio);
    p.customAudio = std::move(backend);
    p.customAudioSystem = std::make_unique<AudioSystem>(p.engine, *p.customAudio);
}

} // namespace kb
