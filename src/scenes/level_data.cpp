// Reading and validating the level files: everything is checked into plain values
// first, so that a scene is built from a complete file or not at all.

#include "scenes/level_data.h"

#include "scenes/json_fields.h"

namespace kb {

namespace {

using Json = nlohmann::json;

// Walks the JSON from the root down (mode, environments, cameras, levels) and copies each field
// into the plain structs of the header. One JsonFields reader is passed through all the helpers; a
// helper returns false at the first bad field and its callers pass that straight up, so reading
// stops there. The path in `at` grows on the way down, which lets a refusal name the exact entry.
// Helpers may leave their output half filled on failure, so parseLevelFile collects into a local
// LevelFile and hands it over only if the reader holds no error.
constexpr float kWorld = 10000; // metres: positions beyond this are typing errors
// A full turn either way is accepted and nothing here wraps it, so -90 and 270 both pass for the
// same heading.
constexpr float kAngle = 360;

// A missing yaw counts as success and leaves the caller's value alone, so the default in the spec
// struct stands.
bool optionalYaw(JsonFields& r, const Json& o, const std::string& at, float& yaw) {
    return !JsonFields::has(o, "yaw") || r.number(o, at, "yaw", yaw, -kAngle, kAngle);
}

bool readPosition(JsonFields& r, const Json& o, const std::string& at, Vec3& p) {
    if (!r.vec3(o, at, "position", p)) return false;
    // As an array, the loop index is also the component's index in the reported path: 0 for x, 1
    // for y, 2 for z. Exactly 10000 still passes.
    const float c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
        if (c[i] < -kWorld || c[i] > kWorld)
            return r.fail(JsonFields::index(JsonFields::join(at, "position"), std::size_t(i)),
                          "out of range: more than 10000 m from the origin");
    return true;
}

// Serves both scenery and obstacles; `obstacle` decides whether "solid" is read at all and whether
// a block may go without a tag.
bool readBlock(JsonFields& r, const Json& o, const std::string& at, BlockSpec& b, bool obstacle) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!r.string(o, at, "name", b.name)) return false;
    if (!readPosition(r, o, at, b.position)) return false;
    if (!r.vec3(o, at, "size", b.size, true)) return false;
    if (!optionalYaw(r, o, at, b.yaw)) return false;
    // An obstacle is what the car bumps into: always solid, and its tag says what it is.
    b.solid = obstacle;
    // On an obstacle a "solid" key is ignored, not even type-checked; scenery without the key
    // stays non-solid.
    if (!obstacle && JsonFields::has(o, "solid") && !r.boolean(o, at, "solid", b.solid))
        return false;
    // Scenery without a tag keeps the struct's "Untagged", while an obstacle goes through the
    // choice check even when it has no such key.
    if (obstacle || JsonFields::has(o, "tag")) {
        // The tags are listed one by one, so a tag added to kObstacleTags is refused here until it
        // is added to this list too.
        if (!r.choice(o, at, "tag", b.tag,
                      {kObstacleTags[0], kObstacleTags[1], kObstacleTags[2], kObstacleTags[3],
                       kObstacleTags[4]},
                      "tag"))
            return false;
    }
    if (JsonFields::has(o, "color") && !r.color(o, at, "color", b.color)) return false;
    return true;
}

bool readBlocks(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
                std::vector<BlockSpec>& out, bool obstacles) {
    if (!JsonFields::has(o, key)) return true; // scenery and obstacles are optional
    const Json* list = r.array(o, at, key, false);
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A fresh spec per entry, so optional fields left out fall back to the defaults and not to
        // the previous block's values.
        BlockSpec b;
        if (!readBlock(r, (*list)[i], JsonFields::index(listAt, i), b, obstacles)) return false;
        out.push_back(std::move(b));
    }
    return true;
}

bool readViewpoint(JsonFields& r, const Json& o, const std::string& at, ViewpointSpec& v) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!readPosition(r, o, at, v.position)) return false;
    if (!optionalYaw(r, o, at, v.yaw)) return false;
    // Pitch runs only from straight down to straight up, narrower than yaw; left out, it stays 0.
    if (JsonFields::has(o, "pitch") && !r.number(o, at, "pitch", v.pitch, -90, 90)) return false;
    return true;
}

bool readViewpoints(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
                    std::vector<ViewpointSpec>& out) {
    if (!JsonFields::has(o, key)) return true;
    const Json* list = r.array(o, at, key, false);
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        ViewpointSpec v;
        if (!readViewpoint(r, (*list)[i], JsonFields::index(listAt, i), v)) return false;
        out.push_back(v);
    }
    return true;
}

bool readOptionalViewpoint(JsonFields& r, const Json& o, const std::string& at,
                           std::string_view key, std::optional<ViewpointSpec>& out) {
    // Without the key `out` stays empty, which is how users of the cameras can tell that none was
    // given.
    if (!JsonFields::has(o, key)) return true;
    ViewpointSpec v;
    // Indexing a const Json with a missing key is undefined, so the check for the key above has to
    // come first.
    if (!readViewpoint(r, o[std::string(key)], JsonFields::join(at, key), v)) return false;
    out = v;
    return true;
}

bool readCheckpoint(JsonFields& r, const Json& o, const std::string& at, CheckpointSpec& c) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!readPosition(r, o, at, c.position)) return false;
    if (JsonFields::has(o, "size") && !r.vec3(o, at, "size", c.size, true)) return false;
    return optionalYaw(r, o, at, c.yaw);
}

// Boxes are driven in array order unless they give an "order"; the orders must then
// name every position 0..n-1 once.
bool readBoxes(JsonFields& r, const Json& level, const std::string& at,
               std::vector<ParkingBoxSpec>& out) {
    const Json* list =
        r.array(level, at, "boxes", true, "empty: the parking zone needs at least one box");
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, "boxes");
    const int n = int(list->size());
    std::vector<ParkingBoxSpec> byOrder(static_cast<std::size_t>(n));
    // With n boxes, orders limited to 0..n-1 and none used twice, every slot of byOrder ends up
    // filled, so no search for gaps is needed afterwards.
    std::vector<bool> taken(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const Json& o = (*list)[std::size_t(i)];
        const std::string boxAt = JsonFields::index(listAt, std::size_t(i));
        if (!o.is_object()) return r.fail(boxAt, "wrong type: expected an object");
        ParkingBoxSpec b;
        std::string kind;
        if (!r.choice(o, boxAt, "kind", kind, {"classic", "neon", "reverse"}, "box kind"))
            return false;
        // The choice check has already limited `kind` to three words, so what falls through here
        // is "classic".
        b.kind = kind == "neon" ? BoxKind::Neon
                                : (kind == "reverse" ? BoxKind::Reverse : BoxKind::Classic);
        if (!readPosition(r, o, boxAt, b.position)) return false;
        if (!optionalYaw(r, o, boxAt, b.yaw)) return false;
        if (JsonFields::has(o, "size") && !r.vec3(o, boxAt, "size", b.size, true)) return false;
        // A box without "order" claims its own array index, and that can clash with an explicit
        // one. With three boxes where only the first says order 2, the second takes slot 1 and the
        // third, defaulting to 2, is refused.
        int order = i;
        if (JsonFields::has(o, "order") && !r.integer(o, boxAt, "order", order, 0, n - 1))
            return false;
        if (taken[std::size_t(order)])
            return r.fail(JsonFields::join(boxAt, "order"), "out-of-range index: order " +
                                                                std::to_string(order) +
                                                                " is taken by another box");
        taken[std::size_t(order)] = true;
        byOrder[std::size_t(order)] = b;
    }
    out = std::move(byOrder);
    return true;
}

bool readLevel(JsonFields& r, const Json& o, const std::string& at, LevelSpec& level) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (JsonFields::has(o, "description") && !r.string(o, at, "description", level.description))
        return false;
    const Json* start = r.object(o, at, "start");
    if (!start) return false;
    const std::string startAt = JsonFields::join(at, "start");
    if (!readPosition(r, *start, startAt, level.start.position)) return false;
    if (!optionalYaw(r, *start, startAt, level.start.yaw)) return false;

    const Json* route =
        r.array(o, at, "route", true, "empty route: a level needs at least one checkpoint");
    if (!route) return false;
    const std::string routeAt = JsonFields::join(at, "route");
    for (std::size_t i = 0; i < route->size(); ++i) {
        CheckpointSpec c;
        if (!readCheckpoint(r, (*route)[i], JsonFields::index(routeAt, i), c)) return false;
        level.route.push_back(c);
    }
    // Boxes are required in every level, whereas obstacles may be left out; the `true` below makes
    // each obstacle solid and its tag mandatory.
    if (!readBoxes(r, o, at, level.boxes)) return false;
    return readBlocks(r, o, at, "obstacles", level.obstacles, true);
}

bool readEnvironments(JsonFields& r, const Json& root, LevelFile& file) {
    const Json* list =
        r.array(root, "", "environments", true, "empty: the levels need at least one environment");
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& o = (*list)[i];
        const std::string at = JsonFields::index("environments", i);
        if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
        EnvironmentSpec env;
        if (!r.string(o, at, "scene", env.scene)) return false;
        if (JsonFields::has(o, "sky") && !r.color(o, at, "sky", env.sky)) return false;
        if (!readBlocks(r, o, at, "blocks", env.blocks, false)) return false;
        file.environments.push_back(std::move(env));
    }
    return true;
}

bool readCameras(JsonFields& r, const Json& root, CameraSpec& cams) {
    // Without "cameras" both viewpoint lists stay empty and the preview and flyover stay unset.
    if (!JsonFields::has(root, "cameras")) return true;
    const Json* c = r.object(root, "", "cameras");
    if (!c) return false;
    return readViewpoints(r, *c, "cameras", "viewpoints", cams.viewpoints) &&
           readViewpoints(r, *c, "cameras", "carViewpoints", cams.carViewpoints) &&
           readOptionalViewpoint(r, *c, "cameras", "preview", cams.preview) &&
           readOptionalViewpoint(r, *c, "cameras", "flyover", cams.flyover);
}

} // namespace

// Returns null when no scene has exactly this name, and the first match if two entries share it.
// The pointer aims into `environments`, so it must not outlive the LevelFile or a change to that
// list.
const EnvironmentSpec* LevelFile::environment(std::string_view scene) const {
    for (const EnvironmentSpec& e : environments)
        if (e.scene == scene) return &e;
    return nullptr;
}

// Gives back the same words that readBoxes accepts for "kind"; keep the two in step when adding a
// kind.
const char* boxKindName(BoxKind kind) {
    switch (kind) {
    case BoxKind::Classic:
        return "classic";
    case BoxKind::Neon:
        return "neon";
    case BoxKind::Reverse:
        return "reverse";
    }
    return "?";
}

LevelFileResult parseLevelFile(std::string_view jsonText, const std::string& fileName) {
    LevelFileResult result;
    Json root;
    if (!parseJsonText(jsonText, fileName, root, result.error)) return result;
    JsonFields r(fileName);
    LevelFile file;
    file.file = fileName;
    bool ok = root.is_object() ? true : r.fail("(top level)", "wrong type: expected an object");
    // Each step runs only if the ones before it succeeded, so a root that is not an object is
    // never searched for fields and the first error is the one reported.
    ok = ok && r.integer(root, "", "mode", file.mode, 0, 3);
    ok = ok && readEnvironments(r, root, file);
    ok = ok && readCameras(r, root, file.cameras);
    // Null either because an earlier step failed or because "levels" itself was refused; both
    // cases skip the loop.
    const Json* levels = ok ? r.array(root, "", "levels", true, "empty: no levels") : nullptr;
    if (levels) {
        // Checking the reader on each round stops at the first bad level instead of reading on
        // past it.
        for (std::size_t i = 0; i < levels->size() && r.ok(); ++i) {
            LevelSpec level;
            if (readLevel(r, (*levels)[i], JsonFields::index("levels", i), level))
                file.levels.push_back(std::move(level));
        }
    }
    // Ask the reader, not `ok`: a refused "levels" array or a bad level is recorded only there and
    // leaves `ok` true.
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    result.file = std::move(file);
    return result;
}

// The path doubles as the file name in error messages. If the text can't be read, the result
// carries the error and no file.
LevelFileResult loadLevelFile(const std::string& path) {
    LevelFileResult result;
    std::string text;
    if (!readTextFile(path, text, result.error)) return result;
    return parseLevelFile(text, path);
}

} // namespace kb
