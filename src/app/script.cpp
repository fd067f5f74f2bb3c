/*
 * Turns script text into a list of ScriptCommand values without running any of them. parseScript
 * cuts the text into lines, splitScriptLine cuts a line into words, and a LineParser chooses the
 * command by its first word and fills the fields which that kind uses; `expect` and `set` branch
 * again on the second word. The first failure ends the whole parse: its message passes from
 * LineParser::error into the ScriptError beside the line number. Script words quoted in messages
 * go through scriptEcho, which bounds their length.
 */
#include "app/script.h"

#include "state/keys.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace kb {
namespace {

// The whole string must be one number: "1.5s" stops at 's' and fails. from_chars also reads "inf"
// and "nan", hence the isfinite test. `out` may have been written even when the result is false.
bool parseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

// Decimal digits with an optional minus sign. A number too large for long long sets `ec`, so it is
// refused rather than wrapped.
bool parseInteger(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc{} && r.ptr == end;
}

// "Class.member": both sides non-empty; the member has no further dot.
bool splitMember(const std::string& s, std::string& cls, std::string& member) {
    // Searching from the right leaves earlier dots to the class: "A.B.run" gives "A.B" and "run".
    // ".run" and "A." are refused.
    const auto dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
    cls = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// A word of the line, quoted for a message.
std::string quoted(std::string_view word) {
    return "'" + scriptEcho(word) + "'";
}

// Parses one line that is already split. It keeps references to the words and the command, so both
// must outlive it, and `w` must hold at least one word because parse() reads w[0]. After a failure
// the command may be half filled, and parseScript drops it.
struct LineParser {
    const std::vector<std::string>& w;
    ScriptCommand& c;
    std::string error;

    // The result is false by design, so `return fail(...)` records the reason and stops in one
    // step. A later call replaces the earlier message.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // `n` counts the command word too: "load SCENE" is 2.
    bool words(std::size_t n, const char* usage) {
        if (w.size() != n) return fail(std::string("expected: ") + usage);
        return true;
    }
    // Finite, not negative, and at most the bound (parseDouble refuses nan and inf).
    bool seconds(const std::string& s) {
        if (!parseDouble(s, c.seconds) || c.seconds < 0)
            return fail(quoted(s) + " is not a number of seconds");
        // The bound itself passes: `wait 36000` is accepted and `wait 36001` is not.
        if (c.seconds > kScriptMaxSeconds)
            return fail(quoted(s) + " seconds is more than 10 hours of game time (" +
                        std::to_string(int(kScriptMaxSeconds)) + " s)");
        return true;
    }
    // A value of the given type: an int in the int range, a finite float in the float range.
    bool typedValue(ScriptPrefType type, const std::string& s) {
        if (type == ScriptPrefType::Int) {
            long long v;
            // The runner converts this text with std::stoi, which throws outside the int range, so
            // 2147483648 has to be stopped here.
            if (!parseInteger(s, v) || v < INT32_MIN || v > INT32_MAX)
                return fail(quoted(s) + " is not an int");
        } else if (type == ScriptPrefType::Float) {
            double v;
            // A finite double can still be too large for a float, as 1e39 is.
            if (!parseDouble(s, v) || std::fabs(v) > FLT_MAX)
                return fail(quoted(s) + " is not a float");
        }
        return true;
    }
    // The game's keys have one stored type (state/keys.h); a script that names another
    // would write or expect a value the game never reads.
    bool gameKeyType(const std::string& key, ScriptPrefType& type) {
        // A false result means that the key is not one of the game's; `type` is then left as it
        // was, so callers read it only after true.
        switch (keys::typeOf(key)) {
        case keys::KeyType::Int:
            type = ScriptPrefType::Int;
            return true;
        case keys::KeyType::Float:
            type = ScriptPrefType::Float;
            return true;
        case keys::KeyType::String:
            type = ScriptPrefType::String;
            return true;
        case keys::KeyType::Unknown:
            break;
        }
        return false;
    }
    bool boolean(const std::string& s, const char* yes, const char* no) {
        if (s == yes)
            c.flag = true;
        else if (s == no)
            c.flag = false;
        else
            return fail(quoted(s) + " must be " + yes + " or " + no);
        return true;
    }

    // Branches that need no further check fall through to the final `return true`; the others
    // return the result of their last check.
    bool parse() {
        const std::string& cmd = w[0];
        if (cmd == "load") {
            c.kind = ScriptCommandKind::Load;
            if (!words(2, "load SCENE")) return false;
            c.target = w[1];
        } else if (cmd == "wait") {
            c.kind = ScriptCommandKind::Wait;
            return words(2, "wait SECONDS") && seconds(w[1]);
        } else if (cmd == "frames") {
            c.kind = ScriptCommandKind::Frames;
            if (!words(2, "frames N")) return false;
            if (!parseInteger(w[1], c.count) || c.count < 0)
                return fail(quoted(w[1]) + " is not a number of frames");
            if (c.count > kScriptMaxFrames)
                return fail(quoted(w[1]) + " frames is more than 10 hours of game time (" +
                            std::to_string(kScriptMaxFrames) + " frames at 60 a second)");
        } else if (cmd == "tap") {
            c.kind = ScriptCommandKind::Tap;
            if (!words(2, "tap PATH")) return false;
            c.target = w[1];
        } else if (cmd == "call") {
            c.kind = ScriptCommandKind::Call;
            // The command and Class.operation take two words, which leaves room for at most four
            // arguments.
            if (w.size() < 2 || w.size() > 6)
                return fail("expected: call Class.operation [ARG...]");
            if (!splitMember(w[1], c.target, c.member))
                return fail(quoted(w[1]) + " is not Class.operation");
            c.args.assign(w.begin() + 2, w.end());
        } else if (cmd == "hold") {
            c.kind = ScriptCommandKind::Hold;
            if (!words(3, "hold gas|brake|left|right SECONDS")) return false;
            c.target = w[1];
            if (c.target != "gas" && c.target != "brake" && c.target != "left" &&
                c.target != "right")
                return fail(quoted(c.target) + " is not a control (gas, brake, left, right)");
            return seconds(w[2]);
        } else if (cmd == "autopilot") {
            c.kind = ScriptCommandKind::Autopilot;
            // Has to come before the plain `until` branch, which expects four words. The size test
            // guards w[1], so a bare `until` goes on to the next branch and gets its usage
            // message.
            return words(2, "autopilot on|off") && boolean(w[1], "on", "off");
        } else if (cmd == "until" && w.size() > 1 && w[1] == "remote") {
            c.kind = ScriptCommandKind::UntilRemote;
            if (!words(3, "until remote SECONDS")) return false;
            return seconds(w[2]);
        } else if (cmd == "until") {
            c.kind = ScriptCommandKind::UntilScene;
            if (!words(4, "until scene NAME SECONDS")) return false;
            if (w[1] != "scene")
                return fail("expected: until scene NAME SECONDS or until remote SECONDS");
            c.target = w[2];
            return seconds(w[3]);
        } else if (cmd == "expect") {
            return parseExpect();
        } else if (cmd == "set") {
            return parseSet();
        } else if (cmd == "screenshot") {
            c.kind = ScriptCommandKind::Screenshot;
            if (!words(2, "screenshot FILE.png")) return false;
            c.target = w[1];
            // At least one character must precede the extension, so ".png" alone is refused. The
            // size test also keeps the subtraction from wrapping below zero. The match is
            // case-sensitive: "a.PNG" fails.
            if (c.target.size() < 5 || c.target.substr(c.target.size() - 4) != ".png")
                return fail("the screenshot file must end in .png");
        } else {
            return fail("unknown command " + quoted(cmd));
        }
        return true;
    }

    bool parseExpect() {
        // A bare `expect` gives an empty word, which matches no branch and ends on the usage
        // message.
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "scene") {
            c.kind = ScriptCommandKind::ExpectScene;
            if (!words(3, "expect scene NAME")) return false;
            c.target = w[2];
        } else if (what == "pref") {
            c.kind = ScriptCommandKind::ExpectPref;
            if (!words(4, "expect pref KEY VALUE")) return false;
            c.target = w[2];
            c.value = w[3];
            // typedValue has already set `error`; the longer text is built from it before fail()
            // overwrites it, so the message gives both the bad value and the key's stored type.
            // For a key the game does not know, prefType keeps its default and the value is not
            // checked here.
            if (gameKeyType(c.target, c.prefType) && !typedValue(c.prefType, c.value))
                return fail(error + " (" + scriptEcho(c.target) + " is stored as " +
                            std::string(keys::typeName(keys::typeOf(c.target))) + ")");
        } else if (what == "field") {
            c.kind = ScriptCommandKind::ExpectField;
            if (!words(4, "expect field Class.field VALUE")) return false;
            if (!splitMember(w[2], c.target, c.member))
                return fail(quoted(w[2]) + " is not Class.field");
            c.value = w[3];
        } else if (what == "active") {
            c.kind = ScriptCommandKind::ExpectActive;
            if (!words(4, "expect active PATH|Class.field true|false")) return false;
            c.target = w[2];
            return boolean(w[3], "true", "false");
        } else if (what == "events") {
            c.kind = ScriptCommandKind::ExpectEvents;
            // At least one name is required, so a bare `expect events` is a usage error and not a
            // check for an empty queue.
            if (w.size() < 3) return fail("expected: expect events NAME...");
            c.args.assign(w.begin() + 2, w.end());
        } else {
            return fail("expected: expect scene|pref|field|active|events ...");
        }
        return true;
    }

    bool parseSet() {
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "pref") {
            c.kind = ScriptCommandKind::SetPref;
            if (!words(5, "set pref int|float|string KEY VALUE")) return false;
            c.target = w[3];
            c.value = w[4];
            if (w[2] == "int")
                c.prefType = ScriptPrefType::Int;
            else if (w[2] == "float")
                c.prefType = ScriptPrefType::Float;
            else if (w[2] == "string")
                c.prefType = ScriptPrefType::String;
            else
                return fail(quoted(w[2]) + " is not a type (int, float, string)");
            // The type is compared before the value, so a wrong type word is reported as such even
            // if the value would not parse either. For a key the game does not know, the type
            // written in the line stands.
            if (ScriptPrefType stored; gameKeyType(c.target, stored) && stored != c.prefType)
                return fail(scriptEcho(c.target) + " is stored as " +
                            std::string(keys::typeName(keys::typeOf(c.target))) + ", not " + w[2] +
                            " (docs/scripts.md lists the stored keys)");
            return typedValue(c.prefType, c.value);
        } else if (what == "date") {
            c.kind = ScriptCommandKind::SetDate;
            if (!words(3, "set date YYYY-MM-DD")) return false;
            auto d = CalendarDate::parse(w[2]);
            if (!d) return fail(quoted(w[2]) + " is not a date YYYY-MM-DD");
            c.date = *d;
        } else {
            return fail("expected: set pref ... or set date ...");
        }
        return true;
    }
};

} // namespace

std::string scriptEcho(std::string_view text, std::size_t limit) {
    // Characters, not bytes: a UTF-8 continuation byte (10xxxxxx) does not start one, and
    // the cut never falls inside a character.
    std::size_t characters = 0, cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // `cut` becomes the byte where the first character past the limit starts, and counting
        // goes on because the message gives the full length. With a limit of 3, "abcde" becomes
        // "abc… (5 characters)", while "abc" comes back whole.
        if (characters == limit) cut = std::min(cut, i);
        ++characters;
    }
    if (characters <= limit) return std::string(text);
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(characters) + " characters)";
}

bool splitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        // Seen only where a word would start: `a #b` ends after "a", but `a#b` is one word.
        if (ch == '#') break;
        std::string word;
        // A quote opens a quoted word only at the start of a word; inside a bare word it is an
        // ordinary character. `""` gives an empty word, which still counts as an argument.
        if (ch == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    q = line[i++];
                word += q;
            }
            if (!closed) {
                error = "a quoted argument is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<Script> parseScript(std::string_view text, ScriptError& error) {
    Script script;
    std::vector<std::string> words;
    int lineNo = 0;
    std::size_t pos = 0;
    // `<=` lets the last line end without a newline. Text that does end in one yields an extra
    // empty line, which is skipped; then `pos` passes the size and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string message;
        if (!splitScriptLine(line, words, message)) {
            error = {lineNo, message};
            return std::nullopt;
        }
        // Blank and comment lines are counted in lineNo but give no command. This also ensures
        // that LineParser finds a first word.
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        c.source = std::string(line);
        // Drops the '\r' of a CRLF file and trailing spaces from the text shown in messages. The
        // words need no such step, since the splitter treats '\r' as a space.
        while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == ' '))
            c.source.pop_back();
        LineParser p{words, c, {}};
        if (!p.parse()) {
            error = {lineNo, p.error};
            return std::nullopt;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

} // namespace kb
