/*
 * Turns argv into a RunOptions in two stages. CLI11 writes flags, scene and seed straight into the
 * caller's struct and gathers sides, size, date and paths as text; the checks after it convert
 * that text, so a bad value ends with a message from here and status 2. The struct fills up as
 * this goes, so its contents count only when the result is nullopt. The data folder is chosen last
 * because a script run may create one on disk, and a command line refused earlier leaves no folder
 * behind.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <tuple>
#include <unistd.h>

#ifndef KERBSIDE_VERSION
// Has to be a string literal: it is joined to "kerbside " by literal concatenation where the
// version flag is set.
#define KERBSIDE_VERSION "0"
#endif

namespace kb {

namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

// A window side in pixels, or nullopt after saying why.
std::optional<int> side(const std::string& flag, const std::string& text) {
    int value = 0;
    // from_chars skips no leading space and reports overflow through `ec`; comparing `end` refuses
    // a tail. "800px" stops at 'p' and fails, and "63" parses but falls below kMinSide.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < kMinSide ||
        value > kMaxSide) {
        std::cerr << flag << ": '" << text << "' is not a whole number of pixels from " << kMinSide
                  << " to " << kMaxSide << "\n";
        return std::nullopt;
    }
    return value;
}

const char* const kHelpFooter = R"(
Exit status: 0 the run ended normally (a script: every line ran); 1 a script's expectation
or command failed, a script ran on data the game refused, the store could not be saved, or
--check-data found a problem; 2 the command line, the settings file or the script did not
parse.
Scenes for --scene: 'Splash' 'Garage_Baked' 'Lessons_Cutscene' 'Day' 'Car_Parking' 'Airport'
'License Mode' 'Self Creative Mode' 'GameOver' 'Data Error' (quote names with spaces; a
gameplay scene whose data was refused starts on 'Data Error', which says why).)";

} // namespace

std::optional<int> parseOptions(int argc, char** argv, RunOptions& o) {
    CLI::App cli{"Kerbside, the driving-school game (desktop edition)", "kerbside"};
    cli.footer(kHelpFooter);
    cli.set_version_flag("--version", "kerbside " KERBSIDE_VERSION);
    // An empty string here means that the option was not given, so the value already in `o` stays.
    std::string date, width, height;
    std::string dataDir, script, config;
    cli.add_flag("--headless", o.headless,
                 "run with no window on a virtual clock of 60 frames a second");
    cli.add_option("--data-dir", dataDir, "where the preference store and logs live");
    cli.add_option("--scene", o.scene, "start in this scene instead of the splash");
    // ExistingFile is tested while parsing, so a missing script takes the ParseError path and ends
    // with status 2.
    cli.add_option("--script", script, "run this automation script")->check(CLI::ExistingFile);
    cli.add_option("--config", config, "settings file (JSON): URLs, ad simulation, platform")
        ->check(CLI::ExistingFile);
    cli.add_option("--seed", o.seed, "seed of the random numbers");
    cli.add_option("--width", width, "window or offscreen width in pixels (64 to 16384)");
    cli.add_option("--height", height, "window or offscreen height in pixels (64 to 16384)");
    cli.add_flag("--render", o.render, "with --headless: draw offscreen so that screenshots work");
    std::string size;
    cli.add_option("--size", size, "window or offscreen size WxH (as --width and --height)");
    cli.add_flag("--night", o.night, "draw every scene in the night look");
    cli.add_flag("--stats", o.stats,
                 "print frame figures at exit: game logic and drawing time, draw calls");
    cli.add_option("--date", date, "fix the calendar date (YYYY-MM-DD) that daily rewards read");
    cli.add_flag("--quiet", o.quiet, "write log lines to the log file only");
    cli.add_flag("--mute", o.mute, "play no sound (a windowed run opens no audio device)");
    cli.add_flag("--check-data", o.checkData,
                 "check every data file the game reads (KERBSIDE_DATA or the built-in folder), "
                 "print each problem as file:line:column: field: reason, and exit (1 if any)");
    cli.add_flag("--state-hash", o.stateHash,
                 "at exit (status 0 or 1) print 'state-hash: <16 hex digits>' as the last line: "
                 "a hash of the scene's frame count, the physics bodies and the store");
    cli.add_flag("--keep-data", o.keepData,
                 "a --script run without --data-dir keeps its temporary data folder");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, the version or the error, and returns 0 for the first two.
        // CLI11's own error codes are folded into the single status 2 that the help footer
        // promises.
        const int status = cli.exit(e);
        return status == 0 ? 0 : 2;
    }
    if (!date.empty()) {
        o.date = CalendarDate::parse(date);
        if (!o.date) {
            std::cerr << "--date: '" << date << "' is not a date YYYY-MM-DD\n";
            return 2;
        }
    }
    // Each tuple pairs a flag's name with its text and its target, so both sides share one check
    // and the message names the right flag.
    for (const auto& [flag, text, out] :
         {std::tuple{"--width", &width, &o.width}, std::tuple{"--height", &height, &o.height}}) {
        if (text->empty()) continue;
        const auto value = side(flag, *text);
        if (!value) return 2;
        *out = *value;
    }
    // Handled after --width and --height, so it wins when they are given together: `--width 800
    // --size 1280x720` gives 1280 by 720.
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The fourth conversion is there to catch a tail. "1280x720" fills three values and
        // passes, "1280x720p" fills four and is refused, and "1280x" fills only two.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
            (x != 'x' && x != 'X') || w < kMinSide || h < kMinSide || w > kMaxSide ||
            h > kMaxSide) {
            std::cerr << "--size: '" << size << "' is not WxH (64 to 16384 each, as 1280x720)\n";
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    if (o.render && !o.headless) {
        std::cerr << "--render goes with --headless (a windowed run draws anyway)\n";
        return 2;
    }
    o.script = script;
    // A folder named on the command line is used even for a script, and temporaryDataDir then
    // stays false.
    if (!dataDir.empty()) {
        o.dataDir = dataDir;
    } else if (!script.empty()) {
        // Scripts set and expect store values: they must never play on the player's save.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kerbside-script-XXXXXX").string();
        // mkdtemp creates the folder and replaces the six X's in place, which is why it gets the
        // mutable buffer; from here on `pattern` is the real path.
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "--script: cannot make a temporary data folder in "
                      << std::filesystem::temp_directory_path().string() << "\n";
            return 2;
        }
        o.dataDir = pattern;
        o.temporaryDataDir = true;
        std::cerr << "kerbside: this script plays in the fresh data folder " << pattern
                  << (o.keepData ? " (kept)" : " (removed at exit; --keep-data keeps it)") << "\n";
    } else {
        o.dataDir = defaultDataDir();
    }
    o.config = config;
    return std::nullopt;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// the relative path "kerbside". With neither variable, the folder sits under the current
// directory, so it depends on where the game was started.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kerbside";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kerbside";
    return std::filesystem::current_path() / "kerbside-data";
}

} // namespace kb
