#pragma once
// Typed reads of a parsed JSON document that remember the first problem with its JSON
// path. Only the readers in data/ include this: JSON types stay in data/*.cpp.
//
// Every read returns whether it succeeded; after the first failure the reader keeps
// that one error (the most useful one to show) and the loader stops at its next check.

#include "core/math.h"
#include "data/data_error.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace kb {

class JsonFields {
public:
    using Json = nlohmann::json;

    explicit JsonFields(std::string file) { error_.file = std::move(file); }

    bool ok() const { return !failed_; }
    const DataError& error() const { return error_; }

    // Records a problem at `path` (only the first one is kept); returns false.
    bool fail(std::string path, std::string reason);

    static std::string join(const std::string& path, std::string_view key);
    static std::string index(const std::string& path, std::size_t i);

    // The member `key` of the object `obj` at `path`; null (and a "missing field"
    // error) when absent, or when `obj` is not an object.
    const Json* member(const Json& obj, const std::string& path, std::string_view key);
    // Whether an optional member is present (obj must be an object).
    static bool has(const Json& obj, std::string_view key);
    // Refuses the first member of `obj` not in `keys` ("levels[0].rules[2].limt: unknown
    // field"): a misspelt optional key would otherwise drop what it meant to set.
    bool known(const Json& obj, const std::string& path,
               std::initializer_list<std::string_view> keys);

    // The largest extent of a size in metres: well past any scene, well inside what the
    // physics and the renderer handle.
    static constexpr float kMaxSize = 2000;

    // Required members of a given type. Ranges are inclusive; every number read must also
    // be finite as a float (1e39 is refused, not read as infinity).
    bool number(const Json& obj, const std::string& path, std::string_view key, float& out,
                float min, float max);
    bool integer(const Json& obj, const std::string& path, std::string_view key, int& out, int min,
                 int max);
    bool boolean(const Json& obj, const std::string& path, std::string_view key, bool& out);
    bool string(const Json& obj, const std::string& path, std::string_view key, std::string& out);
    // A string that must be one of `allowed` ("unknown tag 'Tree'").
    bool choice(const Json& obj, const std::string& path, std::string_view key, std::string& out,
                std::initializer_list<std::string_view> allowed, std::string_view what);
    // [x, y, z] / [x, y]; `positive` asks for a size: every component above 0 and at most
    // kMaxSize.
    bool vec3(const Json& obj, const std::string& path, std::string_view key, Vec3& out,
              bool positive = false);
    bool vec2(const Json& obj, const std::string& path, std::string_view key, Vec2& out,
              bool positive = false);
    bool color(const Json& obj, const std::string& path, std::string_view key, Color& out);
    // An array member; `nonEmpty` refuses [] with `emptyReason`.
    const Json* array(const Json& obj, const std::string& path, std::string_view key, bool nonEmpty,
                      std::string_view emptyReason = "must not be empty");
    // An object member.
    const Json* object(const Json& obj, const std::string& path, std::string_view key);

private:
    static std::string typeName(const Json& value);
    bool numberValue(const Json& value, const std::string& path, float& out);
    bool sizeInRange(float v, const std::string& path);

    DataError error_;
    bool failed_ = false;
};

// Reads a whole file; false with a "cannot be read" error naming it.
bool readTextFile(const std::string& path, std::string& out, DataError& error);
// Parses JSON text; false with a "not valid JSON" error naming `fileName`.
bool parseJsonText(std::string_view text, const std::string& fileName, nlohmann::json& out,
                   DataError& error);

} // namespace kb
