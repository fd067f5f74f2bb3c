#include "app/app.h"

#include "app/game.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/state_hash.h"
#include "app/window_loop.h"
#include "audio/audio_module.h"
#include "core/core.h"
#include "data/settings.h"
#include "garage/vehicle_selection.h"
#include "menus/sound_bank.h"
#include "menus/store_notice.h"
#include "prefs/prefs.h"
#include "scenes/scenes.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace kb {
namespace {

std::atomic<bool> stopRequested{false};
// How long a window shows that the save is in use before the run ends.
constexpr int kSaveInUseShownMs = 5000;

void onSignal(int) {
    stopRequested = true;
}

// Returns false only when the file cannot be opened; an empty file gives an empty text and true.
bool readFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

int runApp(int argc, char** argv) {
    RunOptions options;
    if (auto status = parseOptions(argc, argv, options)) return *status;
    if (options.checkData) return printDataCheck(std::cout);
    // A script's temporary data folder goes when the run ends, however it ends.
    struct RemoveTemporaryData {
        const RunOptions& o;
        ~RemoveTemporaryData() {
            std::error_code ignored;
            if (o.temporaryDataDir && !o.keepData) std::filesystem::remove_all(o.dataDir, ignored);
        }
    } removeTemporaryData{options};

    // The script is checked whole before anything runs.
    std::optional<Script> script;
    if (!options.script.empty()) {
        std::string text;
        if (!readFile(options.script, text)) {
            std::cerr << "cannot read the script " << options.script.string() << "\n";
            return 2;
        }
        ScriptError error;
        script = parseScript(text, error);
        if (!script) {
            std::cerr << options.script.string() << " line " << error.line << ": " << error.message
                      << "\n";
            return 2;
        }
    }

    Settings settings;
    if (!options.config.empty()) {
        DataError error;
        if (!loadSettings(options.config, settings, error)) {
            std::cerr << "--config: " << error.message() << "\n";
            return 2;
        }
    }

    // Without a display a windowed run falls back to headless; it keeps real time, so
    // that it behaves like the game it stands in for.
    const bool pacedToRealTime = !options.headless && !script;
    std::string displayError;
    if (!options.headless && !WindowLoop::displayAvailable(displayError)) {
        std::cerr << "kerbside: no display (" << displayError
                  << "); running headless (stop with Ctrl+C)\n";
        options.headless = true;
    }
    if (options.date) Calendar::setFixed(options.date);

    Game game(options, settings);
    std::unique_ptr<WindowLoop> window;
    if (!options.headless) {
        window = WindowLoop::open(game, options.width, options.height, displayError);
        if (!window)
            std::cerr << "kerbside: cannot open the window (" << displayError
                      << "); running headless (stop with Ctrl+C)\n";
    } else if (options.render) {
        std::string error;
        if (!useOffscreenRenderer(game, options.width, options.height, error))
            std::cerr << "kerbside: --render: cannot draw offscreen (" << error
                      << "); screenshots are not taken\n";
    }
    // Night levels choose their look themselves; --night previews it on any scene.
    if (options.night)
        game.engine().onSceneLoaded = [&game](const std::string&) {
            if (Scene* scene = game.engine().activeScene()) previewNightLook(*scene);
        };
    // Made before the first scene, so that it counts the frames of every scene.
    std::optional<StateHashWatch> stateHash;
    if (options.stateHash) stateHash.emplace(game);
    const int status = [&] {
        std::optional<FrameFigures> figures;
        if (options.stats) figures.emplace(game);
        // Sound only with a window: headless runs and scripts keep the null backend.
        if (window && !options.mute) {
            SdlAudioBackend::Options sound;
            sound.sounds = soundCatalogue();
            game.useAudio(AudioModule::get().openSdlAudio(sound));
        }
        if (window && options.mute) Log::info("kerbside: --mute: no sound this run");
        // A run that plays until stopped takes the stop from the moment it holds the save,
        // so a stop during its start-up still ends it cleanly, committing the store.
        if (!script) {
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
        }
        if (!game.start()) return 2;
        // One game per save: the first run's progress is its own. A window shows the notice
        // for a moment (or until it is closed); either way the run ends with status 1.
        if (game.saveInUse()) {
            std::cerr << "kerbside: " << StoreNotice::textFor({PrefProblem::Kind::InUse, {}, {}})
                      << " (" << options.dataDir.string() << "); close it first\n";
            if (window) {
                std::atomic<bool> closed{false};
                std::thread timer([&closed] {
                    for (int i = 0; i < kSaveInUseShownMs / 50 && !closed; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    stopRequested = true;
                });
                window->run(stopRequested);
                closed = true;
                timer.join();
            }
            return 1;
        }

        if (script) {
            ScriptRunner runner(game, std::cout);
            const int scriptStatus = runner.run(*script);
            if (scriptStatus != 0) return scriptStatus;
            // A script's changes that did not reach the disk fail it, with the reason.
            return game.saveAtScriptEnd(std::cerr) ? 0 : 1;
        }

        // The garage's exit dialogue ends the run as the window's close button does.
        VehicleSelection::quitApplication = [] { stopRequested = true; };
        if (window) return window->run(stopRequested);
        auto next = std::chrono::steady_clock::now();
        while (!stopRequested) {
            game.frame();
            if (pacedToRealTime) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        return game.commit() ? 0 : 1;
    }();
    // The hash comes last on standard output, after the script's lines and --stats.
    if (stateHash && (status == 0 || status == 1))
        std::cout << "state-hash: " << formatStateHash(stateHash->hash()) << std::endl;
    return status;
}

} // namespace kb
