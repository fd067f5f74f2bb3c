#pragma once
// One run of the game: the engine with every system of the engine layer plugged in,
// the preference store, the log file, the first scene, and the store notice (a
// persistent panel that tells the player when progress cannot be saved).

#include "app/options.h"
#include "data/settings.h"

#include <iosfwd>
#include <memory>

namespace kb {

class Engine;
class PrefStore;
class UiSystem;
class RenderBackend;
class Device;
class AudioBackend;

class Game {
public:
    // A virtual frame of the headless loop: 60 frames a second of game-loop time.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // An empty data directory in `options` keeps the store in memory and writes no
    // log file (tests).
    Game(const RunOptions& options, const Settings& settings);
    ~Game(); // commits the store
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Whether the store found its save held by another run: nothing of it was read, and
    // nothing is written (the store runs in memory). The app refuses to run then: start()
    // loads only an empty scene under the store notice that says so.
    bool saveInUse() const;

    Engine& engine();
    PrefStore& prefs();
    UiSystem& ui();
    RenderBackend& renderer();
    Device& device();

    // Loads the first scene: --scene, else "Splash", else an empty scene (and says so);
    // on a save in use elsewhere, the empty scene "Save In Use".
    // Returns false when --scene names a scene that does not exist.
    bool start();
    // Runs one frame of kFrameSeconds.
    void frame();
    // Commits the store now; false when the commit failed (it is retried later).
    bool commit();
    // The end of a script: commits, and is false, with the reason written to `err`, when
    // the commit failed or when changes of this run were not saved because the store
    // cannot save (read-only, or kept in memory).
    bool saveAtScriptEnd(std::ostream& err);
    // Draws with this renderer from now on instead of the null one (a window, or
    // offscreen for --render). The game owns it.
    void useRenderer(std::unique_ptr<RenderBackend> backend);
    // Plays through this audio backend from now on instead of the null one (a windowed
    // run's sound). Call before start(); the game owns it.
    void useAudio(std::unique_ptr<AudioBackend> backend);

private:
    struct LogFile;
    std::unique_ptr<LogFile> log_; // first in, last out: it sees every line of the run
    struct Parts;
    std::unique_ptr<Parts> parts_;
    RunOptions options_;
};

} // namespace kb
