// Typed, path-naming reads of the scene data files.

#include "data/json_fields.h"

#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kb {

namespace {

std::string shortNumber(float v) {
    return formatDefault(v);
}

} // namespace

// Keeps the first fault only; later calls change nothing but still return false. That lets readers
// write `return fail(...)` and lets callers go on after a fault without losing its cause.
bool JsonFields::fail(std::string path, std::string reason) {
    if (!failed_) {
        failed_ = true;
        error_.field = std::move(path);
        error_.reason = std::move(reason);
    }
    return false;
}

// With an empty path the key stands alone: ("", "cars") gives "cars", and ("cars[0]", "size")
// gives "cars[0].size".
std::string JsonFields::join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonFields::index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The words fit after "found" in the messages. is_number() covers whole numbers and fractions
// alike, and an object is what remains at the end.
std::string JsonFields::typeName(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a bool";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

// A key whose value is null counts as present, so an optional field written as null is still read
// and refused for its type.
bool JsonFields::has(const Json& obj, std::string_view key) {
    return obj.is_object() && obj.contains(key);
}

// Looks only for keys that should not be there; a missing key is left to the reader of that field.
// nlohmann::json keeps its keys sorted, so of two unknown keys the first in that order is
// reported, not the first in the text.
bool JsonFields::known(const Json& obj, const std::string& path,
                       std::initializer_list<std::string_view> keys) {
    if (!obj.is_object()) return true; // the reader of the object reports its type
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), std::string_view(it.key())) == keys.end())
            return fail(join(path, it.key()), "unknown field");
    }
    return true;
}

// The first step of the typed readers below. Null means the fault is already recorded, so they
// just return. Otherwise the pointer is into `obj` and holds only while that document lives
// unchanged.
const JsonFields::Json* JsonFields::member(const Json& obj, const std::string& path,
                                           std::string_view key) {
    if (!obj.is_object()) {
        fail(path.empty() ? "(top level)" : path,
             "wrong type: expected an object, found " + typeName(obj));
        return nullptr;
    }
    auto it = obj.find(key);
    if (it == obj.end()) {
        fail(join(path, key), "missing field");
        return nullptr;
    }
    return &*it;
}

bool JsonFields::sizeInRange(float v, const std::string& path) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with 0 and
    // negative sizes.
    if (!(v > 0))
        return fail(path, "out of range: a size must be above 0, found " + shortNumber(v));
    if (v > kMaxSize)
        return fail(path, "out of range: a size must be at most " + shortNumber(kMaxSize) +
                              " m, found " + shortNumber(v));
    return true;
}

// Writes `out` before testing it, so on false it may hold infinity. The callers here pass a local
// variable and copy it on only after success.
bool JsonFields::numberValue(const Json& value, const std::string& path, float& out) {
    if (!value.is_number())
        return fail(path, "wrong type: expected a number, found " + typeName(value));
    out = value.get<float>();
    // A float holds up to about 3.4e38; past that the value would be infinity.
    if (!std::isfinite(out))
        return fail(path, "out of range: " + value.dump() + " is too large for a number");
    return true;
}

bool JsonFields::number(const Json& obj, const std::string& path, std::string_view key, float& out,
                        float min, float max) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    float f = 0;
    if (!numberValue(*v, join(path, key), f)) return false;
    // Both ends are allowed: with the range 10 to 500, 10 passes and 9.5 is refused. `out` stays
    // untouched on a refusal, so a default in it survives.
    if (f < min || f > max)
        return fail(join(path, key), "out of range: " + shortNumber(f) + " is not in [" +
                                         shortNumber(min) + ", " + shortNumber(max) + "]");
    out = f;
    return true;
}

// Takes whole numbers only: 5.0 is stored as a floating-point value and is reported as a fraction.
bool JsonFields::integer(const Json& obj, const std::string& path, std::string_view key, int& out,
                         int min, int max) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_number_integer())
        return fail(join(path, key),
                    "wrong type: expected a whole number, found " +
                        (v->is_number() ? std::string("a fraction") : typeName(*v)));
    const std::string range =
        " is not in [" + std::to_string(min) + ", " + std::to_string(max) + "]";
    // A JSON whole number is read as unsigned when it is not negative: 18446744073709551615
    // read as signed would be -1.
    if (v->is_number_unsigned()) {
        const unsigned long long u = v->get<unsigned long long>();
        // The bounds are made non-negative before they are cast, as a negative int would become a
        // huge unsigned value. With a range of -5 to 10, u = 3 is tested against 0 and 10 and
        // passes; casting -5 directly would refuse it. A negative max can admit no unsigned value,
        // so it is ruled out first.
        if (max < 0 || u < (unsigned long long)std::max(min, 0) || u > (unsigned long long)max)
            return fail(join(path, key), "out of range: " + std::to_string(u) + range);
        out = int(u);
        return true;
    }
    // In parsed text only numbers written with a minus sign get here, since the others are stored
    // unsigned. Comparing as long long, before the cast to int, keeps a value such as -5000000000
    // from wrapping into range.
    const long long n = v->get<long long>();
    if (n < min || n > max)
        return fail(join(path, key), "out of range: " + std::to_string(n) + range);
    out = int(n);
    return true;
}

bool JsonFields::boolean(const Json& obj, const std::string& path, std::string_view key,
                         bool& out) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_boolean())
        return fail(join(path, key), "wrong type: expected a bool, found " + typeName(*v));
    out = v->get<bool>();
    return true;
}

// An empty string is accepted; a reader that needs text must test for it, as readNetwork() does.
bool JsonFields::string(const Json& obj, const std::string& path, std::string_view key,
                        std::string& out) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_string())
        return fail(join(path, key), "wrong type: expected a string, found " + typeName(*v));
    out = v->get<std::string>();
    return true;
}

// Accepts a string only if it equals one of `allowed` exactly, case included, and leaves `out`
// alone otherwise.
bool JsonFields::choice(const Json& obj, const std::string& path, std::string_view key,
                        std::string& out, std::initializer_list<std::string_view> allowed,
                        std::string_view what) {
    std::string s;
    if (!string(obj, path, key, s)) return false;
    for (std::string_view a : allowed) {
        if (a == s) {
            out = s;
            return true;
        }
    }
    // Built only for the message, so that the designer sees each permitted word, separated by
    // commas.
    std::string list;
    for (std::string_view a : allowed)
        list += (list.empty() ? "" : ", ") + std::string(a);
    return fail(join(path, key),
                "unknown " + std::string(what) + " '" + s + "' (one of: " + list + ")");
}

bool JsonFields::vec3(const Json& obj, const std::string& path, std::string_view key, Vec3& out,
                      bool positive) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    const std::string at = join(path, key);
    // The length is checked before the elements are read by index, which must not go past the end
    // of the array.
    if (!v->is_array() || v->size() != 3)
        return fail(
            at, "wrong type: expected [x, y, z], found " +
                    (v->is_array() ? "an array of " + std::to_string(v->size()) : typeName(*v)));
    float c[3];
    // Each component is checked under its own path, so a bad z is reported at "[2]". With
    // `positive` set it must also be a valid size, above 0 and at most kMaxSize.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!numberValue((*v)[i], index(at, i), c[i])) return false;
        if (positive && !sizeInRange(c[i], index(at, i))) return false;
    }
    // Assigned in one go after all three have passed, so a failure never leaves a half-changed
    // vector.
    out = {c[0], c[1], c[2]};
    return true;
}

bool JsonFields::vec2(const Json& obj, const std::string& path, std::string_view key, Vec2& out,
                      bool positive) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    const std::string at = join(path, key);
    if (!v->is_array() || v->size() != 2)
        return fail(
            at, "wrong type: expected [x, y], found " +
                    (v->is_array() ? "an array of " + std::to_string(v->size()) : typeName(*v)));
    float c[2];
    // Works as in vec3(): each component has its own path, and `out` changes only when both have
    // passed.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!numberValue((*v)[i], index(at, i), c[i])) return false;
        if (positive && !sizeInRange(c[i], index(at, i))) return false;
    }
    out = {c[0], c[1]};
    return true;
}

bool JsonFields::color(const Json& obj, const std::string& path, std::string_view key, Color& out) {
    const Json* v = member(obj, path, key);
    if (!v) return false;
    const std::string at = join(path, key);
    if (!v->is_array() || (v->size() != 3 && v->size() != 4))
        return fail(
            at, "wrong type: expected [r, g, b] or [r, g, b, a], found " +
                    (v->is_array() ? "an array of " + std::to_string(v->size()) : typeName(*v)));
    // Alpha starts at 1 and is overwritten only by a fourth element: [0.2, 0.4, 0.6] gives an
    // opaque colour.
    float c[4] = {1, 1, 1, 1};
    // Runs over the elements that are there, which the check above holds to three or four, so c is
    // never overrun.
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!numberValue((*v)[i], index(at, i), c[i])) return false;
        if (c[i] < 0 || c[i] > 1)
            return fail(index(at, i),
                        "out of range: a colour channel is in [0, 1], found " + shortNumber(c[i]));
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Returns the array itself with its elements unchecked; the caller reads and names each one with
// index(). Null means the fault is recorded.
const JsonFields::Json* JsonFields::array(const Json& obj, const std::string& path,
                                          std::string_view key, bool nonEmpty,
                                          std::string_view emptyReason) {
    const Json* v = member(obj, path, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        fail(join(path, key), "wrong type: expected an array, found " + typeName(*v));
        return nullptr;
    }
    // Without `nonEmpty` an empty array is returned like any other, and the caller's loop simply
    // does nothing.
    if (nonEmpty && v->empty()) {
        fail(join(path, key), std::string(emptyReason));
        return nullptr;
    }
    return v;
}

// Checks the type only. Which keys the object may hold is for the caller to test.
const JsonFields::Json* JsonFields::object(const Json& obj, const std::string& path,
                                           std::string_view key) {
    const Json* v = member(obj, path, key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        fail(join(path, key), "wrong type: expected an object, found " + typeName(*v));
        return nullptr;
    }
    return v;
}

namespace {

// Line and column (1-based) of byte `at` of `text`.
void placeAt(std::string_view text, std::size_t at, DataError& error) {
    error.line = 1;
    error.column = 1;
    // Also stops at the end of the text, so a fault reported past the last byte is placed just
    // after it. Columns count bytes, so a two-byte UTF-8 character takes up two.
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

} // namespace

bool parseJsonText(std::string_view text, const std::string& fileName, nlohmann::json& out,
                   DataError& error) {
    // Comments are allowed: the level files open with a note on where things are.
    try {
        // The last two arguments turn on exceptions, which the handlers below rely on, and the
        // skipping of comments.
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // Replaces the whole error, which resets line and column, so it has to come before
        // placeAt() fills them in.
        error = {fileName, "", "not valid JSON"};
        // The byte is 1-based and points just past the character that failed.
        placeAt(text, e.byte > 0 ? e.byte - 1 : 0, error);
        // nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3,
        // column 12: syntax error while parsing ..."; keep what follows the place.
        const std::string what = e.what();
        // Searching from "parse error", with its space, skips the bracketed identifier, so the
        // first ": " found is the one after the column. If the wording is not there, the search
        // finds nothing and the reason stays "not valid JSON".
        if (const auto colon = what.find(": ", what.find("parse error"));
            colon != std::string::npos)
            error.reason += ": " + what.substr(colon + 2);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number past a double (1e400): nlohmann names it, in quotes, but not its place.
        const std::string what = e.what();
        // Takes what stands between the first and last quote. Without a pair of quotes open is not
        // below close, and the number stays empty.
        const std::size_t open = what.find('\''), close = what.rfind('\'');
        const std::string number = open < close && close != std::string::npos
                                       ? what.substr(open + 1, close - open - 1)
                                       : std::string();
        error = {fileName, "", "not valid JSON: " + number + " is too large for a number"};
        // The place is the first spot where the same digits occur in the text. If there is none,
        // line stays 0 and message() leaves the place out.
        if (const std::size_t at = number.empty() ? text.npos : text.find(number); at != text.npos)
            placeAt(text, at, error);
    }
    // Both handlers end here, so after a failure the caller holds a null document and nothing
    // half-parsed.
    out = nlohmann::json();
    return false;
}

bool readTextFile(const std::string& path, std::string& out, DataError& error) {
    std::ifstream in(path);
    if (!in) {
        error = {path, "", "cannot be read"};
        return false;
    }
    std::stringstream text;
    // Copies the whole file at once. An empty file adds nothing and still counts as read; the
    // parser is then the one to refuse the empty text.
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace kb
