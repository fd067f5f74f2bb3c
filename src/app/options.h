#pragma once
// The kerbside command line.

#include "core/calendar.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

struct RunOptions {
    bool headless = false;
    std::filesystem::path dataDir; // empty: the user's data directory
    std::string scene;             // empty: the splash
    std::filesystem::path script;
    std::filesystem::path config;
    std::uint64_t seed = 1;
    int width = 1280;
    int height = 720;
    bool render = false;
    bool night = false; // draw every scene in the night look (a preview of night levels)
    bool stats = false; // print frame figures (game logic and drawing time, draw calls) at exit
    std::optional<CalendarDate> date;
    bool quiet = false; // log lines go only to the log file
    bool mute = false;  // a windowed run opens no sound device
    // Print "state-hash: <16 hex digits>" (app/state_hash.h) as the last line of standard
    // output when the run ends with status 0 or 1.
    bool stateHash = false;
    // Check every data file the game reads, print the problems and exit.
    bool checkData = false;
    // A script run without --data-dir plays in a fresh folder of its own, never the player's
    // save; it is removed at exit unless keepData.
    bool temporaryDataDir = false;
    bool keepData = false;
};

// Parses the command line. Returns the exit status to stop with (0 for --help, 2 for a
// bad command line, after printing why), or nullopt to run. A --script run without
// --data-dir gets a fresh temporary data folder, made here and named on standard error.
std::optional<int> parseOptions(int argc, char** argv, RunOptions& options);

// $XDG_DATA_HOME/kerbside, or ~/.local/share/kerbside.
std::filesystem::path defaultDataDir();

} // namespace kb
