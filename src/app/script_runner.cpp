// The script runner: plays an automation script's commands against a running game, one
// after the other, and stops at the first that fails, printing its line and what it found.
//
// [SECTION] Helpers: behaviours of a class, field text, numbers, arguments
// [SECTION] Running a script and advancing time
// [SECTION] Finding a behaviour by its class
// [SECTION] Commands

#include "app/script_runner.h"

#include "analytics/analytics.h"
#include "app/game.h"
#include "core/core.h"
#include "net/http_client.h"
#include "prefs/prefs.h"
#include "remote/remote_config.h"
#include "render/render_backend.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace kb {
namespace {

// [SECTION] Helpers: behaviours of a class, field text, numbers, arguments

void collectBehaviours(GameObject& o, std::string_view cls, std::vector<Behaviour*>& out) {
    for (auto& b : o.behaviours())
        if (!b->destroyed() && b->className() == cls) out.push_back(b.get());
    for (GameObject* c : o.children())
        collectBehaviours(*c, cls, out);
}

// Gives the text that a script's expected value is compared with first: true or false for a flag,
// the path for an object, null for an empty object field.
std::string fieldText(const FieldValue& v) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatDefault(f); }
        std::string operator()(double d) const { return formatDefault(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const GameObject* o) const { return o ? o->path() : "null"; }
    };
    return std::visit(Visitor{}, v);
}

// The text an object shows: its own Text, else the first Text below it (inactive
// children too, so that a hidden label can still be checked).
const Text* shownText(const GameObject& o) {
    if (const Text* t = o.getComponent<Text>()) return t;
    return o.getComponentInChildren<Text>(true);
}

// Lets inf and nan through, unlike the script parser's check, so a caller that needs a finite
// number must test for it.
bool parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc{} && r.ptr == end;
}

// A float written by the game and a value written in a script match when the script's
// number, read as a 32-bit float, is the same float, or within a millionth of it
// (relative): a volume the slider worked out as 0.65999997 is the 0.66 a tester writes.
bool sameFloat(double stored, const std::string& expected) {
    double e;
    if (!parseNumber(expected, e)) return false;
    const double a = float(stored), b = float(e);
    return a == b || std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

bool sameInt(int stored, const std::string& expected) {
    const char* end = expected.data() + expected.size();
    long long e;
    auto r = std::from_chars(expected.data(), end, e);
    return !expected.empty() && r.ec == std::errc{} && r.ptr == end && e == stored;
}

// The store's type of a script's key: the game's list first (how the game reads it), else
// what the store holds (a test key).
PrefType readType(const PrefStore& prefs, const std::string& key) {
    switch (keys::typeOf(key)) {
    case keys::KeyType::Int:
        return PrefType::Int;
    case keys::KeyType::Float:
        return PrefType::Float;
    case keys::KeyType::String:
        return PrefType::String;
    case keys::KeyType::Unknown:
        break;
    }
    return prefs.typeOf(key);
}

const char* prefTypeName(PrefType t) {
    switch (t) {
    case PrefType::Int:
        return "int";
    case PrefType::Float:
        return "float";
    case PrefType::String:
        return "string";
    case PrefType::None:
        break;
    }
    return "nothing";
}

// Converts by the kind the operation declares, not by the look of the text: 5 becomes an int, a
// float or a string accordingly. False means the text does not fit, and out is then unchanged.
bool convertArg(const std::string& text, ArgKind kind, Arg& out) {
    const char* end = text.data() + text.size();
    switch (kind) {
    case ArgKind::Int: {
        int v;
        auto r = std::from_chars(text.data(), end, v);
        if (text.empty() || r.ec != std::errc{} || r.ptr != end) return false;
        out = v;
        return true;
    }
    case ArgKind::Float: {
        double v;
        if (!parseNumber(text, v) || !std::isfinite(v)) return false;
        out = float(v);
        return true;
    }
    case ArgKind::Bool:
        if (text != "true" && text != "false") return false;
        out = text == "true";
        return true;
    case ArgKind::String:
        out = text;
        return true;
    }
    return false;
}

const char* kindName(ArgKind k) {
    switch (k) {
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::String:
        return "string";
    }
    return "?";
}

} // namespace

// [SECTION] Running a script and advancing time

int ScriptRunner::run(const Script& script) {
    // Data the game refused fails the run, whether the script reached the scene it keeps
    // out or not; so does a load that ended on the data error panel.
    const auto dataErrors = [] {
        std::vector<std::string> lines;
        for (const SceneRefusal& r : refusedScenes())
            lines.push_back(r.message());
        for (const SceneRefusal& r : dataErrorsShown())
            if (std::find(lines.begin(), lines.end(), r.message()) == lines.end())
                lines.push_back(r.message());
        return lines;
    };
    for (const ScriptCommand& c : script.commands) {
        std::string failure;
        if (!execute(c, failure)) {
            // The line and what it quotes are cut, so that a 10 MB line prints a short message.
            out_ << "line " << c.line << ": " << scriptEcho(c.source) << "\n  "
                 << scriptEcho(failure, kScriptFailureCharacters) << "\n";
            if (c.kind != ScriptCommandKind::Load)
                for (const std::string& line : dataErrors())
                    out_ << "  " << line << "\n";
            return 1;
        }
    }
    if (const std::vector<std::string> lines = dataErrors(); !lines.empty()) {
        out_ << "the game's data was refused:\n";
        for (const std::string& line : lines)
            out_ << "  " << line << "\n";
        return 1;
    }
    return 0;
}

// Runs whole frames until the time is reached, so a wait is rounded up: 0.04 s takes three frames
// of 1/60 s. Zero seconds runs none. The result is always true, which lets Wait return it
// directly.
bool ScriptRunner::advance(double seconds) {
    Engine& e = game_.engine();
    const double until = e.clock().unscaledTime + seconds;
    // The end time is fixed once and the epsilon absorbs rounding; without it, a clock a hair
    // short of the end would cost one more frame.
    while (e.clock().unscaledTime + kTimeEpsilon < until)
        game_.frame();
    return true;
}

// [SECTION] Finding a behaviour by its class

Behaviour* ScriptRunner::resolveClass(const std::string& cls, std::string& failure) {
    Engine& e = game_.engine();
    std::vector<Behaviour*> found;
    if (Scene* s = e.activeScene())
        for (GameObject* root : s->roots())
            collectBehaviours(*root, cls, found);
    // Persistent objects are searched besides the roots of the active scene, so their behaviours
    // can be reached from whichever scene is active.
    for (GameObject* root : e.persistentObjects())
        collectBehaviours(*root, cls, found);
    if (found.empty()) {
        failure = "no " + cls + " in the scene";
        return nullptr;
    }
    // Any found behaviour can supply the table. If the class has a shared instance, that one is
    // used even when several were found, and an empty instance is a failure, not a reason to fall
    // back on the first found.
    const OperationTable& table = found.front()->operations();
    if (table.instance) {
        if (Behaviour* b = table.instance()) return b;
        failure = cls + ".instance is empty";
        return nullptr;
    }
    // Picking the first in tree order would make the script depend on the scene layout, so several
    // candidates without a shared instance are refused.
    if (found.size() > 1) {
        failure = std::to_string(found.size()) + " behaviours of class " + cls +
                  " and no shared instance: which one is meant?";
        return nullptr;
    }
    return found.front();
}

// [SECTION] Commands

bool ScriptRunner::execute(const ScriptCommand& c, std::string& failure) {
    Engine& engine = game_.engine();
    PrefStore& prefs = game_.prefs();
    const auto sceneName = [&]() -> std::string {
        return engine.activeScene() ? engine.activeScene()->name() : std::string("(none)");
    };

    switch (c.kind) {
    case ScriptCommandKind::Load:
        if (const DataError* refused = sceneRefusal(c.target)) {
            engine.loadScene(c.target); // the data error panel, as a player would see it
            game_.frame();
            failure = "scene '" + c.target + "' was refused: " + refused->message();
            return false;
        }
        if (!engine.hasScene(c.target)) {
            failure = "no scene named '" + c.target + "'";
            return false;
        }
        engine.loadScene(c.target);
        game_.frame(); // the switch happens at the end of this frame
        return true;

    case ScriptCommandKind::Wait:
        return advance(c.seconds);

    case ScriptCommandKind::Frames:
        for (long long i = 0; i < c.count; ++i)
            game_.frame();
        return true;

    case ScriptCommandKind::Tap: {
        GameObject* o = engine.find(c.target);
        if (!o) {
            failure = "no object at " + c.target;
            return false;
        }
        // As a finger would: only what is shown, on screen and on top takes the tap.
        TapResult r = game_.ui().clickObject(*o);
        if (!r.ok) {
            failure = "cannot tap " + c.target + ": " + r.reason;
            if (r.cover) failure += " " + r.cover->path();
            return false;
        }
        return true;
    }

    case ScriptCommandKind::Call: {
        Behaviour* b = resolveClass(c.target, failure);
        if (!b) return false;
        const Operation* op = b->operations().find(c.member, int(c.args.size()));
        if (!op) {
            failure = c.target + " has no operation " + c.member + " taking " +
                      std::to_string(c.args.size()) + " argument(s)";
            return false;
        }
        std::vector<Arg> args(c.args.size());
        for (std::size_t i = 0; i < c.args.size(); ++i)
            if (!convertArg(c.args[i], op->kinds[i], args[i])) {
                failure = "argument " + std::to_string(i + 1) + " '" + c.args[i] + "' is not " +
                          kindName(op->kinds[i]);
                return false;
            }
        op->call(*b, args);
        return true;
    }

    case ScriptCommandKind::Hold: {
        auto* controls = engine.service<AutomationControls>();
        if (!controls) {
            failure = "no on-screen controls in scene " + sceneName();
            return false;
        }
        if (!controls->setControlHeld(c.target, true, failure)) return false;
        advance(c.seconds);
        std::string ignored;
        if (auto* again = engine.service<AutomationControls>())
            again->setControlHeld(c.target, false, ignored);
        return true;
    }

    case ScriptCommandKind::Autopilot: {
        auto* pilot = engine.service<AutomationAutopilot>();
        if (!pilot) {
            failure = "no player car to drive in scene " + sceneName();
            return false;
        }
        return pilot->setAutopilot(c.flag, failure);
    }

    case ScriptCommandKind::UntilScene: {
        const double until = engine.clock().unscaledTime + c.seconds;
        while (sceneName() != c.target) {
            if (engine.clock().unscaledTime + kTimeEpsilon >= until) {
                failure = "scene " + c.target + " not loaded after " + formatDefault(c.seconds) +
                          " s; the scene is " + sceneName();
                return false;
            }
            game_.frame();
        }
        return true;
    }

    case ScriptCommandKind::UntilRemote: {
        const RemoteConfig* remote = engine.service<RemoteConfig>();
        HttpClient* http = engine.service<HttpClient>();
        if (!remote) {
            failure = "this run has no remote configuration";
            return false;
        }
        const double until = engine.clock().unscaledTime + c.seconds;
        while (!remote->completed()) {
            if (engine.clock().unscaledTime + kTimeEpsilon >= until) {
                failure = "the remote configuration did not arrive within " +
                          formatDefault(c.seconds) + " s";
                return false;
            }
            // Headless frames outrun the network: each waits for an answer in real time
            // (a tenth of a second at most), so the outcome does not hang on the machine's speed.
            if (http && http->pending() > 0) http->waitForAnswer(0.1);
            game_.frame();
        }
        return true;
    }

    case ScriptCommandKind::ExpectScene:
        if (sceneName() == c.target) return true;
        failure = "expected scene " + c.target + ", found " + sceneName();
        return false;

    case ScriptCommandKind::ExpectPref: {
        // Read as the game reads the key: a game key stored with another type reads as
        // that type's default, whatever the store holds.
        const PrefType type = readType(prefs, c.target);
        const PrefType stored = prefs.typeOf(c.target);
        bool same = false;
        switch (type) {
        case PrefType::None:
            same = c.value == "0" || c.value.empty();
            break;
        case PrefType::Int:
            same = sameInt(prefs.getInt(c.target), c.value);
            break;
        case PrefType::Float:
            same = sameFloat(prefs.getFloat(c.target), c.value);
            break;
        case PrefType::String:
            same = prefs.getString(c.target) == c.value;
            break;
        }
        if (same) return true;
        if (type == PrefType::None) {
            failure = "expected " + c.value + ", found no value (reads 0 or \"\")";
            return false;
        }
        failure = "expected " + c.value + ", found " + prefs.textOf(c.target, type);
        if (stored == PrefType::None)
            failure += " (no value)";
        else if (stored != type)
            failure += std::string(" (the store holds the ") + prefTypeName(stored) + " " +
                       prefs.textOf(c.target) + "; the game reads " + c.target + " as " +
                       prefTypeName(type) + ")";
        return false;
    }

    case ScriptCommandKind::ExpectField: {
        Behaviour* b = resolveClass(c.target, failure);
        if (!b) return false;
        const Field* f = b->operations().findField(c.member);
        if (!f) {
            failure = c.target + " has no field " + c.member + " that scripts may read";
            return false;
        }
        const FieldValue v = f->read(*b);
        std::string found = fieldText(v);
        if (found == c.value) return true;
        // An object field also matches the text the object shows ("2/3" on a counter).
        if (const auto* obj = std::get_if<const GameObject*>(&v); obj && *obj)
            if (const Text* t = shownText(**obj)) {
                if (t->text == c.value) return true;
                found = "\"" + t->text + "\" on " + found;
            }
        if (const float* fl = std::get_if<float>(&v); fl && sameFloat(*fl, c.value)) return true;
        if (const double* d = std::get_if<double>(&v); d && sameFloat(*d, c.value)) return true;
        failure = "expected " + c.value + ", found " + found;
        return false;
    }

    case ScriptCommandKind::ExpectEvents: {
        const Analytics* analytics = engine.service<Analytics>();
        if (!analytics) {
            failure = "this run has no analytics queue";
            return false;
        }
        const std::vector<std::string> names = analytics->eventNames();
        if (names == c.args) return true;
        auto joined = [](const std::vector<std::string>& list) {
            std::string text;
            for (const std::string& n : list)
                text += (text.empty() ? "" : " ") + n;
            return text.empty() ? std::string("nothing") : text;
        };
        failure = "expected events " + joined(c.args) + "; the queue holds " + joined(names);
        return false;
    }

    case ScriptCommandKind::ExpectActive: {
        const GameObject* o = nullptr;
        std::string what = c.target;
        const auto dot = c.target.rfind('.');
        std::string cls = dot == std::string::npos ? "" : c.target.substr(0, dot);
        const bool isField = c.target.find('/') == std::string::npos && dot != std::string::npos &&
                             dot > 0 && dot + 1 < c.target.size() && !engine.find(c.target);
        if (isField) {
            Behaviour* b = resolveClass(cls, failure);
            if (!b) return false;
            const Field* f = b->operations().findField(c.target.substr(dot + 1));
            if (!f) {
                failure =
                    cls + " has no field " + c.target.substr(dot + 1) + " that scripts may read";
                return false;
            }
            const FieldValue v = f->read(*b);
            if (const auto* obj = std::get_if<const GameObject*>(&v))
                o = *obj;
            else if (const auto* flag = std::get_if<bool>(&v)) {
                if (*flag == c.flag) return true;
                failure = std::string("expected ") + (c.flag ? "true" : "false") + ", found " +
                          (*flag ? "true" : "false");
                return false;
            } else {
                failure = c.target + " is not an object";
                return false;
            }
        } else {
            o = engine.find(c.target);
        }
        const bool active = o && o->activeInHierarchy();
        if (active == c.flag) return true;
        failure = std::string("expected ") + (c.flag ? "active" : "inactive") + ", found " +
                  (!o       ? "no object"
                   : active ? "active"
                            : "inactive");
        return false;
    }

    case ScriptCommandKind::SetPref:
        switch (c.prefType) {
        case ScriptPrefType::Int:
            prefs.setInt(c.target, std::stoi(c.value));
            break;
        case ScriptPrefType::Float:
            prefs.setFloat(c.target, std::stof(c.value));
            break;
        case ScriptPrefType::String:
            prefs.setString(c.target, c.value);
            break;
        }
        return true;

    case ScriptCommandKind::SetDate:
        Calendar::setFixed(c.date);
        return true;

    case ScriptCommandKind::Screenshot: {
        std::string error;
        // A picture that was asked for and not taken fails the line, like any other command.
        if (game_.renderer().screenshot(c.target, error)) return true;
        failure = "screenshot " + c.target + " not taken: " + error;
        return false;
    }
    }
    failure = "unknown command";
    return false;
}

} // namespace kb
