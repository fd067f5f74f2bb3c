#pragma once
// Automation scripts: one command a line, `#` starts a comment, an argument in double
// quotes may hold spaces. The whole script is parsed before the run starts, so that a
// typo on line 40 is found before 39 lines of driving.

#include "core/calendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class ScriptCommandKind {
    Load,         // load SCENE
    Wait,         // wait SECONDS
    Frames,       // frames N
    Tap,          // tap PATH
    Call,         // call Class.operation [ARG...]
    Hold,         // hold gas|brake|left|right SECONDS
    Autopilot,    // autopilot on|off
    UntilScene,   // until scene NAME SECONDS
    UntilRemote,  // until remote SECONDS (the remote configuration's fetch completed)
    ExpectScene,  // expect scene NAME
    ExpectPref,   // expect pref KEY VALUE (compared in the key's stored type)
    ExpectField,  // expect field Class.field VALUE (an object field: its path or the text it shows)
    ExpectActive, // expect active PATH|Class.field true|false
    ExpectEvents, // expect events NAME... (the analytics queue's names, oldest first)
    SetPref,      // set pref int|float|string KEY VALUE (a game key only with its own type)
    SetDate,      // set date YYYY-MM-DD
    Screenshot,   // screenshot FILE.png
};

enum class ScriptPrefType { Int, Float, String };

struct ScriptCommand {
    ScriptCommandKind kind{};
    int line = 0;
    std::string source; // the line as written, for messages
    // Names and values, by command: the scene, path, key, control, file name...
    std::string target;            // SCENE, PATH, Class, KEY, CONTROL, FILE
    std::string member;            // operation or field of Class.member
    std::string value;             // expected or written value
    std::vector<std::string> args; // call arguments
    double seconds = 0;
    long long count = 0;
    bool flag = false;                             // autopilot on, expect active true
    ScriptPrefType prefType = ScriptPrefType::Int; // set pref; expect pref of a game key
    CalendarDate date;
};

// The longest stretch of game time one line may run: a typo such as `frames 9223372036854775807`
// or `wait 1e300` is refused when parsing rather than hanging the run. Frames count at the
// game's 60 a second (Game::kFrameSeconds).
constexpr double kScriptMaxSeconds = 10 * 60 * 60;
constexpr long long kScriptMaxFrames = 10 * 60 * 60 * 60;

// A script's words or line as shown in a message: at most 200 characters, then
// "… (N characters)" with the whole length, so that a 10 MB line gives a short message.
// A run-time failure, which quotes what the game shows as well, is cut with a longer limit.
constexpr std::size_t kScriptEchoCharacters = 200;
constexpr std::size_t kScriptFailureCharacters = 2000;
std::string scriptEcho(std::string_view text, std::size_t limit = kScriptEchoCharacters);

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Splits a line into words; a double-quoted word may hold spaces and \" or \\.
// Stops at a `#` outside quotes. Returns false with a message on an open quote.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

// Parses a whole script. On the first bad line, returns nullopt and fills `error`. A line
// that names one of the game's keys (state/keys.h) with another type than the key is
// stored with - `set pref int selectedLevel 5`, `expect pref GameStatus 0.5` - is a bad line.
std::optional<Script> parseScript(std::string_view text, ScriptError& error);

} // namespace kb
