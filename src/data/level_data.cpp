// Reading and validating the level files: everything is checked into plain values
// first, so that a scene is built from a complete file or not at all.

#include "data/level_data.h"

#include "data/json_fields.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

using Json = nlohmann::json;

// Checked axis by axis in readPlace and readPoint, so a corner such as (10000, 0, 10000) still
// passes. The error messages there spell the figure out as 10000 m, so a new value has to go into
// those texts as well.
constexpr float kWorld = 10000; // metres: positions beyond this are typing errors
// One full turn either way: optionalYaw accepts -360 to 360, so a file may write the same heading
// as 270 or as -90.
constexpr float kAngle = 360;

// A missing yaw counts as success and leaves the caller's value untouched, so the default in the
// spec struct stands. The short-circuit matters, because the number is read only when the field is
// there.
bool optionalYaw(JsonFields& r, const Json& o, const std::string& at, float& yaw) {
    return !JsonFields::has(o, "yaw") || r.number(o, at, "yaw", yaw, -kAngle, kAngle);
}

// A point of the world: [x, y, z], each within kWorld of the origin.
bool readPlace(JsonFields& r, const Json& o, const std::string& at, std::string_view key, Vec3& p) {
    // The vector is read in full before the range test, so a wrong type is reported against the
    // whole field and a value out of range against its one component.
    if (!r.vec3(o, at, key, p)) return false;
    // The copy into an array lets the loop index double as the component number in the error path:
    // 2 means z.
    const float c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
        if (c[i] < -kWorld || c[i] > kWorld)
            return r.fail(JsonFields::index(JsonFields::join(at, key), std::size_t(i)),
                          "out of range: more than 10000 m from the origin");
    return true;
}

bool readPosition(JsonFields& r, const Json& o, const std::string& at, Vec3& p) {
    return readPlace(r, o, at, "position", p);
}

// Shared by scenery and obstacles; the obstacle flag picks the allowed fields, fixes solid and
// makes the tag compulsory. The block may be half filled when this returns false, so the caller
// has to drop it, as readBlocks does.
bool readBlock(JsonFields& r, const Json& o, const std::string& at, BlockSpec& b, bool obstacle) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    // An obstacle is always solid: a "solid" on one would be ignored, so it is refused.
    if (obstacle ? !r.known(o, at, {"name", "position", "size", "yaw", "tag", "color"})
                 : !r.known(o, at, {"name", "position", "size", "yaw", "solid", "tag", "color"}))
        return false;
    if (!r.string(o, at, "name", b.name)) return false;
    if (!readPosition(r, o, at, b.position)) return false;
    if (!r.vec3(o, at, "size", b.size, true)) return false;
    if (!optionalYaw(r, o, at, b.yaw)) return false;
    // An obstacle is what the car bumps into: always solid, and its tag says what it is.
    b.solid = obstacle;
    // Scenery starts as not solid from the line above, and only an explicit "solid" changes that.
    // For an obstacle the field was already refused by the known-field test.
    if (!obstacle && JsonFields::has(o, "solid") && !r.boolean(o, at, "solid", b.solid))
        return false;
    // An obstacle goes into this branch even without a "tag", so that the read itself reports the
    // missing one. Scenery comes here only if it names a tag, which must then be one of the same
    // five.
    if (obstacle || JsonFields::has(o, "tag")) {
        if (!r.choice(o, at, "tag", b.tag,
                      {kObstacleTags[0], kObstacleTags[1], kObstacleTags[2], kObstacleTags[3],
                       kObstacleTags[4]},
                      "tag"))
            return false;
    }
    if (JsonFields::has(o, "color") && !r.color(o, at, "color", b.color)) return false;
    return true;
}

// Blocks are appended in file order, so an index in the vector is also the index in the JSON
// array. readGenericTraffic relies on this to name the entry at fault, and it needs the vector to
// be empty at the start.
bool readBlocks(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
                std::vector<BlockSpec>& out, bool obstacles) {
    if (!JsonFields::has(o, key)) return true; // scenery and obstacles are optional
    const Json* list = r.array(o, at, key, false);
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        BlockSpec b;
        if (!readBlock(r, (*list)[i], JsonFields::index(listAt, i), b, obstacles)) return false;
        out.push_back(std::move(b));
    }
    return true;
}

bool readViewpoint(JsonFields& r, const Json& o, const std::string& at, ViewpointSpec& v) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!r.known(o, at, {"position", "yaw", "pitch"})) return false;
    if (!readPosition(r, o, at, v.position)) return false;
    if (!optionalYaw(r, o, at, v.yaw)) return false;
    // Pitch stops at straight down and straight up, while yaw may go a full turn; without the
    // field the default of ViewpointSpec stays.
    if (JsonFields::has(o, "pitch") && !r.number(o, at, "pitch", v.pitch, -90, 90)) return false;
    return true;
}

// The list may be absent or empty, and both give no viewpoints without an error. One bad entry
// fails the whole list.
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
    if (!JsonFields::has(o, key)) return true;
    ViewpointSpec v;
    // Indexing a const Json with a key that is not there is undefined in nlohmann::json, so the
    // test for the key above has to come first.
    if (!readViewpoint(r, o[std::string(key)], JsonFields::join(at, key), v)) return false;
    // The optional is set only after a complete read. That lets readOptions take a filled flyover
    // as proof of a usable viewpoint.
    out = v;
    return true;
}

bool readCheckpoint(JsonFields& r, const Json& o, const std::string& at, CheckpointSpec& c) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!r.known(o, at, {"position", "size", "yaw"})) return false;
    if (!readPosition(r, o, at, c.position)) return false;
    // A checkpoint may leave out its size and keep the default of CheckpointSpec, unlike a block
    // or a rule volume, whose size is read unconditionally.
    if (JsonFields::has(o, "size") && !r.vec3(o, at, "size", c.size, true)) return false;
    return optionalYaw(r, o, at, c.yaw);
}

// Boxes are driven in array order unless they give an "order"; the orders must then
// name every position 0..n-1 once.
bool readBoxes(JsonFields& r, const Json& level, const std::string& at, int mode,
               std::vector<ParkingBoxSpec>& out) {
    const Json* list =
        r.array(level, at, "boxes", true, "empty: the parking zone needs at least one box");
    // The count taken below is at least one, because an empty list is turned down here. The range
    // 0 to n - 1 for "order" depends on that.
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, "boxes");
    const int n = int(list->size());
    // Boxes are placed straight into their driving position. With n boxes, orders limited to
    // 0..n-1 and no position taken twice, every slot is filled when the loop ends, so no default
    // box can be left in the result.
    std::vector<ParkingBoxSpec> byOrder(static_cast<std::size_t>(n));
    std::vector<bool> taken(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const Json& o = (*list)[std::size_t(i)];
        const std::string boxAt = JsonFields::index(listAt, std::size_t(i));
        if (!o.is_object()) return r.fail(boxAt, "wrong type: expected an object");
        if (!r.known(o, boxAt, {"kind", "position", "yaw", "size", "order"})) return false;
        ParkingBoxSpec b;
        std::string kind;
        if (!r.choice(o, boxAt, "kind", kind, {"classic", "neon", "reverse"}, "box kind"))
            return false;
        // The choice above lets only three words through, so whatever is neither "neon" nor
        // "reverse" here is "classic". A new kind needs its word in that list, a branch here and a
        // case in boxKindName.
        b.kind = kind == "neon" ? BoxKind::Neon
                                : (kind == "reverse" ? BoxKind::Reverse : BoxKind::Classic);
        // A neon box finishes lesson and parking levels only: a licence level ending in
        // one could never be won.
        if (mode == 3 && b.kind == BoxKind::Neon)
            return r.fail(JsonFields::join(boxAt, "kind"),
                          "a neon box cannot end a licence level (mode 3); use classic or reverse");
        if (!readPosition(r, o, boxAt, b.position)) return false;
        if (!optionalYaw(r, o, boxAt, b.yaw)) return false;
        if (JsonFields::has(o, "size") && !r.vec3(o, boxAt, "size", b.size, true)) return false;
        // The array index is the default, so mixing boxes with and without an order can clash.
        // With two boxes where the first says order 1 and the second says nothing, both want
        // position 1 and the second is refused. Orders 2, 0, 1 on three boxes drive the second box
        // first, then the third, then the first.
        int order = i;
        if (JsonFields::has(o, "order") && !r.integer(o, boxAt, "order", order, 0, n - 1))
            return false;
        if (taken[std::size_t(order)])
            return r.fail(JsonFields::join(boxAt, "order"), "out-of-range index: order " +
                                                                std::to_string(order) +
                                                                " is taken by another box");
        // Marked only once the position is known to be free; the test above would otherwise refuse
        // every box.
        taken[std::size_t(order)] = true;
        byOrder[std::size_t(order)] = b;
    }
    out = std::move(byOrder);
    return true;
}

// [SECTION] Rule furniture

constexpr float kPedestrianWidth = 0.6f; // the pedestrian's collider, across its walk
// Used with the width in two places that must agree: the end-of-walk test in readRule and the
// swept area in pedestrianSweep, where the depth is added to the length of the walk.
constexpr float kPedestrianDepth = 0.5f; //   and along it

// Unknown fields are not looked for here, because rules and the tutorial carry further fields
// beside their volume. Each caller checks its own list of names first.
bool readVolumeFields(JsonFields& r, const Json& o, const std::string& at, VolumeSpec& v) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!readPosition(r, o, at, v.position)) return false;
    if (!r.vec3(o, at, "size", v.size, true)) return false;
    return optionalYaw(r, o, at, v.yaw);
}

// For a volume that is an object of its own, such as a gate or a halt, where nothing but the three
// volume fields may appear.
bool readVolume(JsonFields& r, const Json& o, const std::string& at, VolumeSpec& v) {
    return r.known(o, at, {"position", "size", "yaw"}) && readVolumeFields(r, o, at, v);
}

bool readVolumeMember(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
                      VolumeSpec& v) {
    // The member is required: there is no test for its presence, and a null result ends the read
    // with the error already recorded by the object lookup.
    const Json* m = r.object(o, at, key);
    return m && readVolume(r, *m, JsonFields::join(at, key), v);
}

// Points in a list have no key of their own, so the checks of readPlace are repeated here by
// index. The caller must make sure that i is below the list's size, since indexing a const array
// does not check it.
bool readPoint(JsonFields& r, const Json& list, const std::string& at, std::size_t i, Vec3& p) {
    const std::string pointAt = JsonFields::index(at, i);
    const Json& v = list[i];
    if (!v.is_array() || v.size() != 3) return r.fail(pointAt, "wrong type: expected [x, y, z]");
    float c[3];
    for (std::size_t k = 0; k < 3; ++k) {
        if (!v[k].is_number())
            return r.fail(JsonFields::index(pointAt, k), "wrong type: expected a number");
        c[k] = v[k].get<float>();
        // The finite test is needed beside the range: NaN compares false with both limits and
        // would slip through them.
        if (!std::isfinite(c[k]) || c[k] < -kWorld || c[k] > kWorld)
            return r.fail(JsonFields::index(pointAt, k),
                          "out of range: more than 10000 m from the origin");
    }
    p = {c[0], c[1], c[2]};
    return true;
}

// People are appended in file order to a rule that starts empty, so an index in rule.people is
// also the index in "pedestrians". The later checks build their error paths from it.
bool readPedestrians(JsonFields& r, const Json& o, const std::string& at, RuleSpec& rule) {
    const Json* list =
        r.array(o, at, "pedestrians", true, "empty: a crossing needs at least one pedestrian");
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, "pedestrians");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& po = (*list)[i];
        const std::string pAt = JsonFields::index(listAt, i);
        if (!po.is_object()) return r.fail(pAt, "wrong type: expected an object");
        if (!r.known(po, pAt, {"path", "speed"})) return false;
        const Json* path = r.array(po, pAt, "path", false);
        if (!path) return false;
        const std::string pathAt = JsonFields::join(pAt, "path");
        // The crossing sets a pedestrian walking in a straight line: a start and an end.
        if (path->size() != 2)
            return r.fail(pathAt, "wrong length: expected two points [from, to], got " +
                                      std::to_string(path->size()));
        PedestrianSpec p;
        if (!readPoint(r, *path, pathAt, 0, p.from) || !readPoint(r, *path, pathAt, 1, p.to))
            return false;
        // Two equal points would leave no walking direction for atan2, from which the yaw of the
        // pedestrian's end box and sweep is worked out.
        if (distance(p.from, p.to) < 0.5f)
            return r.fail(pathAt, "too short: the pedestrian must walk at least 0.5 m");
        if (JsonFields::has(po, "speed") && !r.number(po, pAt, "speed", p.speed, 0.1f, 10))
            return false;
        rule.people.push_back(p);
    }
    return true;
}

// The three speed kinds each have their own key but share rule.limit, so the key is passed in. The
// limit must lie between 1 and 300.
bool readLimit(JsonFields& r, const Json& o, const std::string& at, std::string_view key,
               RuleSpec& rule) {
    if (!JsonFields::has(o, key)) return true; // the checker's own default
    // Reading into a local first means rule.limit is written only with a value that passed the
    // range check.
    float v = 0;
    if (!r.number(o, at, key, v, 1, 300)) return false;
    rule.limit = v;
    return true;
}

// One row pairs a kind with its spelling in the level files. The table is searched both ways, by
// name in readRuleKind and by kind in ruleKindName, so the two cannot drift apart.
struct RuleKindName {
    RuleKind kind;
    const char* name;
};
// The size comes from kRuleKindCount, so a new kind needs a row here too. A row too many does not
// compile, but a row too few leaves a null name at the end, which the string comparison in
// readRuleKind must never meet.
constexpr RuleKindName kRuleKinds[kRuleKindCount] = {
    {RuleKind::StopSign, "StopSign"},
    {RuleKind::YieldSign, "YieldSign"},
    {RuleKind::SpeedLimitSign, "SpeedLimitSign"},
    {RuleKind::SchoolSpeedLimit, "SchoolSpeedLimit"},
    {RuleKind::CurveAdvisorySpeed, "CurveAdvisorySpeed"},
    {RuleKind::NoParkingSign, "NoParkingSign"},
    {RuleKind::DonotBlock, "DonotBlock"},
    {RuleKind::DonotEnterSign, "DonotEnterSign"},
    {RuleKind::DonotPassSign, "DonotPassSign"},
    {RuleKind::DoubleLine, "DoubleLine"},
    {RuleKind::BikePathOnly, "BikePathOnly"},
    {RuleKind::RoadBlocker, "RoadBlocker"},
    {RuleKind::U_Turn, "U_Turn"},
    {RuleKind::ZebraCrossingPeople, "ZebraCrossingPeople"},
    {RuleKind::TrafficLightManager, "TrafficLightManager"},
    {RuleKind::IndicatorChecker, "IndicatorChecker"},
};

// Names must match the table exactly, upper and lower case included: "stopsign" is refused.
bool readRuleKind(JsonFields& r, const Json& o, const std::string& at, RuleKind& kind) {
    std::string name;
    if (!r.string(o, at, "kind", name)) return false;
    for (const RuleKindName& k : kRuleKinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    // The list of accepted names is built from the table only on failure, so the message stays
    // right when a kind is added.
    std::string known;
    for (const RuleKindName& k : kRuleKinds)
        known += std::string(known.empty() ? "" : ", ") + k.name;
    return r.fail(JsonFields::join(at, "kind"),
                  "unknown rule kind '" + name + "' (expected one of " + known + ")");
}

// The fields of a rule besides kind, name and its volume: those its checker reads. A field
// of another kind (a speed limit on a stop sign) would be ignored, so it is refused.
bool knownRuleFields(JsonFields& r, const Json& o, const std::string& at, RuleKind kind) {
    // Passes over the five fields common to all rules, then refuses the first one that is not in
    // the kind's own list. An empty list, as in the default case, allows just the common five.
    auto with = [&](std::initializer_list<std::string_view> own) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string_view k = it.key();
            if (k == "kind" || k == "name" || k == "position" || k == "size" || k == "yaw")
                continue;
            if (std::find(own.begin(), own.end(), k) == own.end())
                return r.fail(JsonFields::join(at, k), std::string("unknown field (not one of a ") +
                                                           ruleKindName(kind) + ")");
        }
        return true;
    };
    // This switch and the one in readRule go together: a field allowed here but not read there
    // would be silently ignored, and one read there but not allowed here could never be given.
    switch (kind) {
    case RuleKind::StopSign:
    case RuleKind::YieldSign:
        return with({"zebraCrossing"});
    case RuleKind::SpeedLimitSign:
        return with({"speedLimit"});
    case RuleKind::SchoolSpeedLimit:
        return with({"schoolSpeedLimit"});
    case RuleKind::CurveAdvisorySpeed:
        return with({"curveSpeedLimit"});
    case RuleKind::U_Turn:
        return with({"gates"});
    case RuleKind::ZebraCrossingPeople:
        return with({"pedestrians", "peopleHalt", "trafficHalt"});
    case RuleKind::TrafficLightManager:
        return with({"halt", "lamps"});
    case RuleKind::IndicatorChecker:
        return with({"side"});
    default:
        return with({});
    }
}

bool readRule(JsonFields& r, const Json& o, const std::string& at, std::size_t index,
              RuleSpec& rule) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    // The kind has to be read first, because it decides which fields are allowed, how the default
    // name begins and which case below runs.
    if (!readRuleKind(r, o, at, rule.kind)) return false;
    if (!knownRuleFields(r, o, at, rule.kind)) return false;
    // The index counts all rules of the level, not those of one kind: a stop sign in third place
    // becomes "StopSign2" even if it is the only one. Unnamed rules therefore never share a name,
    // but a written name may still equal a default one, which readRules refuses.
    rule.name = std::string(ruleKindName(rule.kind)) + std::to_string(index);
    if (JsonFields::has(o, "name") && !r.string(o, at, "name", rule.name)) return false;
    if (!readVolumeFields(r, o, at, rule.volume)) return false;
    switch (rule.kind) {
    case RuleKind::StopSign:
    case RuleKind::YieldSign:
        // Only the crossing's name is kept here. The crossing may stand later in the list, so
        // readRules looks it up once all rules are read.
        if (JsonFields::has(o, "zebraCrossing") &&
            !r.string(o, at, "zebraCrossing", rule.zebraCrossing))
            return false;
        break;
    case RuleKind::SpeedLimitSign:
        return readLimit(r, o, at, "speedLimit", rule);
    case RuleKind::SchoolSpeedLimit:
        return readLimit(r, o, at, "schoolSpeedLimit", rule);
    case RuleKind::CurveAdvisorySpeed:
        return readLimit(r, o, at, "curveSpeedLimit", rule);
    case RuleKind::U_Turn: {
        const Json* gates =
            r.array(o, at, "gates", true, "empty: a U-turn detector needs at least one gate");
        if (!gates) return false;
        const std::string gatesAt = JsonFields::join(at, "gates");
        for (std::size_t i = 0; i < gates->size(); ++i) {
            VolumeSpec g;
            if (!readVolume(r, (*gates)[i], JsonFields::index(gatesAt, i), g)) return false;
            // A gate outside the boundary is passed only after leaving it, which starts over.
            if (!footprintsOverlap(g, rule.volume))
                return r.fail(JsonFields::index(gatesAt, i),
                              "outside the boundary: the detector starts over whenever the car "
                              "leaves " +
                                  at);
            // Gates keep their file order, so judgingVolumes can use the position in this vector
            // for both the JSON path and the gate's number in messages.
            rule.gates.push_back(g);
        }
        break;
    }
    case RuleKind::ZebraCrossingPeople:
        if (!readPedestrians(r, o, at, rule)) return false;
        if (!readVolumeMember(r, o, at, "peopleHalt", rule.peopleHalt)) return false;
        // The file calls this volume "trafficHalt", but it goes into the same member that a
        // traffic light fills from "halt".
        if (!readVolumeMember(r, o, at, "trafficHalt", rule.halt)) return false;
        for (std::size_t i = 0; i < rule.people.size(); ++i) {
            // This loop needs both the people and peopleHalt, so it can only run after the reads
            // above.
            const PedestrianSpec& p = rule.people[i];
            // Walking on from `to`, the pedestrian must come into the far-side volume.
            const VolumeSpec end{p.to,
                                 {kPedestrianWidth, 1, kPedestrianDepth},
                                 std::atan2(p.to.x - p.from.x, p.to.z - p.from.z) * kRadToDeg};
            // Take a walk from (0,0,0) to (0,0,6): the end box covers z 5.75 to 6.25. A far-side
            // volume 2 m deep and centred at z = 7 begins at 6 and is accepted; centred at z = 7.5
            // it begins at 6.5 and the file is refused.
            if (!footprintsOverlap(end, rule.peopleHalt))
                return r.fail(
                    JsonFields::join(JsonFields::index(JsonFields::join(at, "pedestrians"), i),
                                     "path"),
                    "does not end in " + JsonFields::join(at, "peopleHalt") +
                        ": the pedestrian would never be counted and the traffic "
                        "halt never lifts");
        }
        break;
    case RuleKind::TrafficLightManager:
        if (!readVolumeMember(r, o, at, "halt", rule.halt)) return false;
        if (JsonFields::has(o, "lamps")) {
            Vec3 lamps;
            if (!readPlace(r, o, at, "lamps", lamps)) return false;
            // Set only when the field is present and valid; otherwise rule.lamps keeps its
            // default.
            rule.lamps = lamps;
        }
        break;
    case RuleKind::IndicatorChecker: {
        std::string side;
        if (!r.choice(o, at, "side", side, {"right", "left"}, "indicator side")) return false;
        // The choice allows nothing but "right" and "left", so false here means right.
        rule.leftTurn = side == "left";
        break;
    }
    default:
        break;
    }
    return true;
}

// The volumes on which a checker judges whatever carries the tag "Car".
struct JudgingVolume {
    VolumeSpec volume;
    // Also serves as the volume's identity: checkPedestrianClearance compares it with the path of
    // the crossing's own far side, so both must be built in the same way.
    std::string at; // JSON path of the volume
    // Wording for the error message, for example "gate 0 of U_Turn 'U_Turn3'".
    std::string what;
};

std::vector<JudgingVolume> judgingVolumes(const std::vector<RuleSpec>& rules,
                                          const std::string& rulesAt) {
    // One rule can give several entries: a U-turn gives its boundary and one for each gate, a
    // crossing gives its far side alone, and the other kinds give their main volume. A new kind
    // that judges cars in some further volume needs a case here, or pedestrians could walk into it
    // unnoticed.
    std::vector<JudgingVolume> out;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleSpec& rule = rules[i];
        const std::string at = JsonFields::index(rulesAt, i);
        const std::string what = std::string(ruleKindName(rule.kind)) + " '" + rule.name + "'";
        switch (rule.kind) {
        case RuleKind::ZebraCrossingPeople:
            // Another crossing's far side counts its own pedestrians.
            out.push_back(
                {rule.peopleHalt, JsonFields::join(at, "peopleHalt"), "the far side of " + what});
            break;
        case RuleKind::U_Turn:
            out.push_back({rule.volume, at, "the boundary of " + what});
            for (std::size_t g = 0; g < rule.gates.size(); ++g)
                out.push_back({rule.gates[g], JsonFields::index(JsonFields::join(at, "gates"), g),
                               "gate " + std::to_string(g) + " of " + what});
            break;
        default:
            out.push_back({rule.volume, at, what});
            break;
        }
    }
    return out;
}

// Pedestrians are "Car"s to every checker: none may stand, walk or be put away in a
// checker's volume, or it would be judged as the player's car.
bool checkPedestrianClearance(JsonFields& r, const std::vector<RuleSpec>& rules,
                              const std::string& rulesAt) {
    // Collected once for the whole level, because each crossing is compared with the volumes of
    // all rules, those before it and those after it.
    const std::vector<JudgingVolume> volumes = judgingVolumes(rules, rulesAt);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleSpec& rule = rules[i];
        if (rule.kind != RuleKind::ZebraCrossingPeople) continue;
        const std::string at = JsonFields::index(rulesAt, i);
        const std::string haltAt = JsonFields::join(at, "peopleHalt");
        for (const JudgingVolume& v : volumes) {
            // The crossing's own far side is where its pedestrians are meant to arrive, so it is
            // left out. Another crossing's far side is still tested.
            if (v.at == haltAt) continue;
            // The whole walk is tested and not just its two ends, so a narrow volume halfway
            // across the road is found as well.
            for (std::size_t p = 0; p < rule.people.size(); ++p)
                if (footprintsOverlap(pedestrianSweep(rule.people[p]), v.volume))
                    return r.fail(
                        JsonFields::join(JsonFields::index(JsonFields::join(at, "pedestrians"), p),
                                         "path"),
                        "overlaps the volume of " + v.what + " (" + v.at +
                            "): the pedestrian carries the tag \"Car\" and would be judged as "
                            "the player's car");
            // The far side itself must also keep clear of the other volumes, since the pedestrians
            // stay tagged after the walk covered by the sweep has ended.
            if (footprintsOverlap(rule.peopleHalt, v.volume))
                return r.fail(haltAt, "overlaps the volume of " + v.what + " (" + v.at +
                                          "): the pedestrians it receives carry the tag "
                                          "\"Car\" and would be judged as the player's car");
        }
    }
    return true;
}

// Works in three steps that cannot change places: read all rules, then check names and link signs
// to crossings, then test the pedestrians against the finished set. Later rules can therefore be
// named by earlier ones.
bool readRules(JsonFields& r, const Json& level, const std::string& at,
               std::vector<RuleSpec>& out) {
    if (!JsonFields::has(level, "rules")) return true;
    const Json* list = r.array(level, at, "rules", false);
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, "rules");
    for (std::size_t i = 0; i < list->size(); ++i) {
        RuleSpec rule;
        if (!readRule(r, (*list)[i], JsonFields::index(listAt, i), i, rule)) return false;
        out.push_back(std::move(rule));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string ruleAt = JsonFields::index(listAt, i);
        // Looking only at earlier entries finds each pair once and lets the message point back to
        // the first use of the name.
        for (std::size_t k = 0; k < i; ++k)
            if (out[k].name == out[i].name)
                return r.fail(JsonFields::join(ruleAt, "name"), "duplicate name '" + out[i].name +
                                                                    "': also " +
                                                                    JsonFields::index(listAt, k));
        RuleSpec& rule = out[i];
        if (rule.zebraCrossing.empty()) continue;
        // There is no break on a match, so the last crossing of that name wins; should two share
        // it, this outer loop refuses the second when it gets there. The kind is compared too, so
        // naming a rule that is not a crossing counts as unknown.
        for (std::size_t k = 0; k < out.size(); ++k)
            if (out[k].kind == RuleKind::ZebraCrossingPeople && out[k].name == rule.zebraCrossing)
                rule.zebraCrossingIndex = int(k);
        // Works only while zebraCrossingIndex starts out negative in RuleSpec, which here means
        // "not found".
        if (rule.zebraCrossingIndex < 0)
            return r.fail(JsonFields::join(ruleAt, "zebraCrossing"),
                          "unknown crossing '" + rule.zebraCrossing +
                              "': no ZebraCrossingPeople of that name in this level");
    }
    return checkPedestrianClearance(r, out, listAt);
}

bool readSigns(JsonFields& r, const Json& level, const std::string& at,
               std::vector<SignPostSpec>& out) {
    if (!JsonFields::has(level, "signs")) return true;
    const Json* list = r.array(level, at, "signs", false);
    if (!list) return false;
    const std::string listAt = JsonFields::join(at, "signs");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& o = (*list)[i];
        const std::string signAt = JsonFields::index(listAt, i);
        if (!o.is_object()) return r.fail(signAt, "wrong type: expected an object");
        if (!r.known(o, signAt, {"name", "picture", "position", "yaw"})) return false;
        SignPostSpec sign;
        // Default names follow the array index, so the first sign is "SignPost0". A written name
        // that equals the default of another sign is caught by the duplicate test below.
        sign.name = "SignPost" + std::to_string(i);
        if (JsonFields::has(o, "name") && !r.string(o, signAt, "name", sign.name)) return false;
        if (!r.string(o, signAt, "picture", sign.picture)) return false;
        // The emptiness test is needed because all_of is true for an empty range. The plain ranges
        // in the lambda do not depend on the locale, and they keep out dots, slashes and spaces.
        const bool plain = !sign.picture.empty() &&
                           std::all_of(sign.picture.begin(), sign.picture.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                           });
        if (!plain)
            return r.fail(JsonFields::join(signAt, "picture"),
                          "bad picture name '" + sign.picture +
                              "' (expected lower-case letters, digits and '_')");
        if (!readPosition(r, o, signAt, sign.position)) return false;
        if (!optionalYaw(r, o, signAt, sign.yaw)) return false;
        // The vector holds only the signs before this one, so no sign is compared with itself.
        for (std::size_t k = 0; k < out.size(); ++k)
            if (out[k].name == sign.name)
                return r.fail(JsonFields::join(signAt, "name"), "duplicate name '" + sign.name +
                                                                    "': also " +
                                                                    JsonFields::index(listAt, k));
        out.push_back(std::move(sign));
    }
    return true;
}

// [SECTION] Level options

bool readOptions(JsonFields& r, const Json& level, const std::string& at, const LevelFile& file,
                 LevelOptions& out) {
    const Json* o = r.object(level, at, "options");
    if (!o) return false;
    const std::string optAt = JsonFields::join(at, "options");
    // The eight names come from kLevelOptionNames, so this list of allowed fields and the reads
    // below use the same spelling.
    if (!r.known(*o, optAt,
                 {kLevelOptionNames[0], kLevelOptionNames[1], kLevelOptionNames[2],
                  kLevelOptionNames[3], kLevelOptionNames[4], kLevelOptionNames[5],
                  kLevelOptionNames[6], kLevelOptionNames[7]}))
        return false;
    // Paired by position with kLevelOptionNames: flags[0] gets the value of the first name, and so
    // on. The order here must follow that array exactly, as a swap would compile and quietly give
    // one option the value of another.
    bool* flags[] = {&out.useGenericTraffic,   &out.frontCam,          &out.rearCam,
                     &out.rightIndicator,      &out.leftIndicator,     &out.engineThenSeatBelt,
                     &out.onlySeatBeltAtStart, &out.hasParkingCutscene};
    // All eight options are read without a test for presence, so a level has to spell out each one
    // instead of leaning on a default.
    for (std::size_t i = 0; i < std::size(flags); ++i)
        if (!r.boolean(*o, optAt, kLevelOptionNames[i], *flags[i])) return false;
    // The prompts lead from one to the next: a level starts with exactly one of them.
    if (out.engineThenSeatBelt == out.onlySeatBeltAtStart)
        return r.fail(JsonFields::join(optAt, "onlySeatBeltAtStart"),
                      std::string(out.engineThenSeatBelt ? "both" : "neither") +
                          " of engineThenSeatBelt and onlySeatBeltAtStart set: exactly one "
                          "start prompt is needed");
    // Needs genericTraffic, and the flyover below needs cameras, to be in the file already.
    // parseLevelFile therefore reads both before any level.
    if (out.useGenericTraffic && file.genericTraffic.empty())
        return r.fail(JsonFields::join(optAt, "useGenericTraffic"),
                      "set, but the file has no genericTraffic");
    if (out.hasParkingCutscene && !file.cameras.flyover)
        return r.fail(JsonFields::join(optAt, "hasParkingCutscene"),
                      "set, but the file has no cameras.flyover to start the fly-over from");
    return true;
}

// Read as obstacles, which makes every entry solid and its tag compulsory. A file without the list
// passes with an empty vector, and readOptions then objects if a level asks for it.
bool readGenericTraffic(JsonFields& r, const Json& root, std::vector<BlockSpec>& out) {
    if (!readBlocks(r, root, "", "genericTraffic", out, true)) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string at = JsonFields::index("genericTraffic", i);
        if (out[i].tag != "TrafficCar")
            return r.fail(JsonFields::join(at, "tag"),
                          "'" + out[i].tag +
                              "': the generic traffic is parked cars tagged "
                              "\"TrafficCar\"");
    }
    return true;
}

// [SECTION] Levels

// The sign guide's volume; no pedestrian may walk into it, since pedestrians carry the
// player's tag "Car" and would show the guide.
bool readTutorial(JsonFields& r, const Json& o, const std::string& at, LevelSpec& level) {
    if (!JsonFields::has(o, "tutorial")) return true;
    const Json* t = r.object(o, at, "tutorial");
    if (!t) return false;
    const std::string tAt = JsonFields::join(at, "tutorial");
    if (!r.known(*t, tAt, {"kind", "position", "size", "yaw"})) return false;
    TutorialSpec guide;
    // Read without a test for presence: a tutorial has to give its kind, a whole number from 0 to
    // 25.
    if (!r.integer(*t, tAt, "kind", guide.kind, 0, 25)) return false;
    if (!readVolumeFields(r, *t, tAt, guide.volume)) return false;
    const std::string rulesAt = JsonFields::join(at, "rules");
    // Runs over the rules already stored in the level, so readRules must have finished before this
    // is called. The guide is not among the judging volumes of checkPedestrianClearance, hence a
    // test of its own.
    for (std::size_t i = 0; i < level.rules.size(); ++i) {
        const RuleSpec& rule = level.rules[i];
        if (rule.kind != RuleKind::ZebraCrossingPeople) continue;
        for (std::size_t p = 0; p < rule.people.size(); ++p)
            if (footprintsOverlap(pedestrianSweep(rule.people[p]), guide.volume))
                return r.fail(
                    tAt,
                    "a pedestrian of ZebraCrossingPeople '" + rule.name + "' (" +
                        JsonFields::index(
                            JsonFields::join(JsonFields::index(rulesAt, i), "pedestrians"), p) +
                        ") walks into it: pedestrians carry the tag \"Car\" "
                        "and would show the guide");
    }
    // Stored only after the clearance test, so a level never holds a guide that a pedestrian could
    // set off.
    level.tutorial = guide;
    return true;
}

// Takes the file read so far, since a level is checked against its mode, cameras and generic
// traffic. On failure the level is partly filled, and parseLevelFile does not keep it.
bool readLevel(JsonFields& r, const Json& o, const std::string& at, const LevelFile& file,
               LevelSpec& level) {
    const int mode = file.mode;
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!r.known(o, at,
                 {"description", "start", "options", "route", "boxes", "obstacles", "signs",
                  "rules", "tutorial"}))
        return false;
    if (JsonFields::has(o, "description") && !r.string(o, at, "description", level.description))
        return false;
    const Json* start = r.object(o, at, "start");
    if (!start) return false;
    const std::string startAt = JsonFields::join(at, "start");
    // A nested object needs its own known-field test; the one above covers only the names directly
    // in the level.
    if (!r.known(*start, startAt, {"position", "yaw"})) return false;
    if (!readPosition(r, *start, startAt, level.start.position)) return false;
    if (!optionalYaw(r, *start, startAt, level.start.yaw)) return false;
    if (!readOptions(r, o, at, file, level.options)) return false;

    const Json* route =
        r.array(o, at, "route", true, "empty route: a level needs at least one checkpoint");
    if (!route) return false;
    const std::string routeAt = JsonFields::join(at, "route");
    for (std::size_t i = 0; i < route->size(); ++i) {
        CheckpointSpec c;
        if (!readCheckpoint(r, (*route)[i], JsonFields::index(routeAt, i), c)) return false;
        level.route.push_back(c);
    }
    if (!readBoxes(r, o, at, mode, level.boxes)) return false;
    if (!readBlocks(r, o, at, "obstacles", level.obstacles, true)) return false;
    if (!readSigns(r, o, at, level.signs)) return false;
    // Rules have to come before the tutorial, which compares its volume with their pedestrians.
    if (!readRules(r, o, at, level.rules)) return false;
    return readTutorial(r, o, at, level);
}

// [SECTION] Traffic

bool readTrafficLane(JsonFields& r, const Json& o, const std::string& at, TrafficLaneSpec& lane) {
    if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
    if (!r.known(o, at, {"name", "points", "speedLimit", "spawn", "next"})) return false;
    if (!r.string(o, at, "name", lane.name)) return false;
    const Json* points = r.array(o, at, "points", false);
    if (!points) return false;
    const std::string pointsAt = JsonFields::join(at, "points");
    // A single point gives no direction to drive in, so two is the least that makes a lane.
    if (points->size() < 2) return r.fail(pointsAt, "too few points: a lane needs at least two");
    for (std::size_t i = 0; i < points->size(); ++i) {
        Vec3 p;
        if (!readPoint(r, *points, pointsAt, i, p)) return false;
        lane.points.push_back(p);
    }
    if (JsonFields::has(o, "speedLimit") &&
        !r.number(o, at, "speedLimit", lane.speedLimitKmh, 5, 130))
        return false;
    if (JsonFields::has(o, "spawn") && !r.boolean(o, at, "spawn", lane.spawn)) return false;
    if (JsonFields::has(o, "next")) {
        const Json* next = r.array(o, at, "next", false);
        if (!next) return false;
        for (std::size_t i = 0; i < next->size(); ++i) {
            if (!(*next)[i].is_string())
                return r.fail(JsonFields::index(JsonFields::join(at, "next"), i),
                              "wrong type: expected a lane name");
            // Only names are collected here, because a following lane may be defined further down.
            // readTraffic turns them into indices.
            lane.next.push_back((*next)[i].get<std::string>());
        }
    }
    return true;
}

bool readTraffic(JsonFields& r, const Json& env, const std::string& envAt,
                 std::optional<TrafficSpec>& out) {
    if (!JsonFields::has(env, "traffic")) return true;
    const Json* o = r.object(env, envAt, "traffic");
    if (!o) return false;
    const std::string at = JsonFields::join(envAt, "traffic");
    if (!r.known(*o, at, {"carCount", "seed", "junctions", "lanes"})) return false;
    // Everything is gathered in a local and moved out at the very end, so the environment has
    // either no traffic or traffic that is complete and linked.
    TrafficSpec t;
    if (JsonFields::has(*o, "carCount") && !r.integer(*o, at, "carCount", t.carCount, 0, 40))
        return false;
    // The upper limit of 2^30 stays within a 32-bit int.
    if (JsonFields::has(*o, "seed") && !r.integer(*o, at, "seed", t.seed, 0, 1 << 30)) return false;
    if (JsonFields::has(*o, "junctions")) {
        const Json* list = r.array(*o, at, "junctions", false);
        if (!list) return false;
        const std::string listAt = JsonFields::join(at, "junctions");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& jo = (*list)[i];
            const std::string jAt = JsonFields::index(listAt, i);
            if (!jo.is_object()) return r.fail(jAt, "wrong type: expected an object");
            if (!r.known(jo, jAt, {"position", "radius"})) return false;
            TrafficJunctionSpec j;
            if (!readPosition(r, jo, jAt, j.position)) return false;
            if (!r.number(jo, jAt, "radius", j.radius, 1, 50)) return false;
            t.junctions.push_back(j);
        }
    }
    const Json* lanes = r.array(*o, at, "lanes", true, "empty: traffic needs at least one lane");
    if (!lanes) return false;
    const std::string lanesAt = JsonFields::join(at, "lanes");
    for (std::size_t i = 0; i < lanes->size(); ++i) {
        TrafficLaneSpec lane;
        if (!readTrafficLane(r, (*lanes)[i], JsonFields::index(lanesAt, i), lane)) return false;
        for (std::size_t k = 0; k < t.lanes.size(); ++k)
            if (t.lanes[k].name == lane.name)
                return r.fail(JsonFields::join(JsonFields::index(lanesAt, i), "name"),
                              "duplicate name '" + lane.name + "': also " +
                                  JsonFields::index(lanesAt, k));
        t.lanes.push_back(std::move(lane));
    }
    // A second pass once all lanes are stored, so a lane may lead to a later one, back to an
    // earlier one or to itself. With lanes A, B, C, a "next" of ["C", "A"] becomes the indices 2
    // and 0.
    for (std::size_t i = 0; i < t.lanes.size(); ++i) {
        TrafficLaneSpec& lane = t.lanes[i];
        for (std::size_t n = 0; n < lane.next.size(); ++n) {
            int found = -1;
            // No break is needed: the names were found unique above, so at most one lane matches.
            for (std::size_t k = 0; k < t.lanes.size(); ++k)
                if (t.lanes[k].name == lane.next[n]) found = int(k);
            if (found < 0)
                return r.fail(
                    JsonFields::index(JsonFields::join(JsonFields::index(lanesAt, i), "next"), n),
                    "unknown lane '" + lane.next[n] + "'");
            // Added in step with lane.next, so entry n of both lists means the same lane. The
            // indices point into t.lanes, whose order must not change afterwards.
            lane.nextIndex.push_back(found);
        }
    }
    out = std::move(t);
    return true;
}

bool readEnvironments(JsonFields& r, const Json& root, LevelFile& file) {
    const Json* list =
        r.array(root, "", "environments", true, "empty: the levels need at least one environment");
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& o = (*list)[i];
        const std::string at = JsonFields::index("environments", i);
        if (!o.is_object()) return r.fail(at, "wrong type: expected an object");
        if (!r.known(o, at, {"scene", "sky", "blocks", "traffic"})) return false;
        EnvironmentSpec env;
        if (!r.string(o, at, "scene", env.scene)) return false;
        if (JsonFields::has(o, "sky") && !r.color(o, at, "sky", env.sky)) return false;
        // Read as scenery, so blocks here are not solid and need no tag unless the file says so.
        if (!readBlocks(r, o, at, "blocks", env.blocks, false)) return false;
        if (!readTraffic(r, o, at, env.traffic)) return false;
        file.environments.push_back(std::move(env));
    }
    return true;
}

bool readCameras(JsonFields& r, const Json& root, CameraSpec& cams) {
    if (!JsonFields::has(root, "cameras")) return true;
    const Json* c = r.object(root, "", "cameras");
    if (!c) return false;
    if (!r.known(*c, "cameras", {"viewpoints", "carViewpoints", "preview", "flyover"}))
        return false;
    // The chain stops at the first part that fails. The lists and the single viewpoints are all
    // optional, so an empty "cameras" object is accepted.
    return readViewpoints(r, *c, "cameras", "viewpoints", cams.viewpoints) &&
           readViewpoints(r, *c, "cameras", "carViewpoints", cams.carViewpoints) &&
           readOptionalViewpoint(r, *c, "cameras", "preview", cams.preview) &&
           readOptionalViewpoint(r, *c, "cameras", "flyover", cams.flyover);
}

} // namespace

// Gives null for an unknown scene and the first entry if several share the name. The pointer leads
// into this object's own vector, so it is good only while the LevelFile lives and its environments
// are not changed.
const EnvironmentSpec* LevelFile::environment(std::string_view scene) const {
    for (const EnvironmentSpec& e : environments)
        if (e.scene == scene) return &e;
    return nullptr;
}

// Returns the same words that readBoxes accepts, so the two must change together. The switch has
// no default, which lets compilers warn about a kind without a case; "?" is for values outside the
// enum.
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

// A linear search is enough for so short a table. The result points to a string literal, so the
// caller may keep it and must not free it.
const char* ruleKindName(RuleKind kind) {
    for (const RuleKindName& k : kRuleKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

namespace {

// Separating axes of two turned rectangles in the ground plane.
struct Footprint {
    // Sine and cosine are worked out once per rectangle, as each is needed on all four axes of the
    // test.
    float cx, cz, hx, hz, s, c; // centre, half extents, sin and cos of the yaw
};

// Only x and z are taken from the volume, so height plays no part and two volumes one above the
// other count as overlapping.
Footprint footprint(const VolumeSpec& v) {
    const float a = v.yaw * kDegToRad;
    return {v.position.x, v.position.z, v.size.x * 0.5f, v.size.z * 0.5f, std::sin(a), std::cos(a)};
}

// Half the extent of `f` projected on the axis (ax, az).
float projectedRadius(const Footprint& f, float ax, float az) {
    // Local x is (cos, -sin) in (x, z) for yaw turning +z toward +x; local z is (sin, cos).
    return f.hx * std::abs(ax * f.c - az * f.s) + f.hz * std::abs(ax * f.s + az * f.c);
}

} // namespace

// Two rectangles are apart exactly when some axis along one of their edges shows a gap between
// their projections. Two edge directions from each give four axes to try, and one gap settles it.
bool footprintsOverlap(const VolumeSpec& a, const VolumeSpec& b) {
    const Footprint fa = footprint(a), fb = footprint(b);
    const float dx = fb.cx - fa.cx, dz = fb.cz - fa.cz;
    // Each axis is a unit vector made of sine and cosine, so the distance and the radii are in the
    // same unit and can be compared directly.
    const float axes[4][2] = {{fa.c, -fa.s}, {fa.s, fa.c}, {fb.c, -fb.s}, {fb.s, fb.c}};
    for (const auto& ax : axes) {
        const float d = std::abs(dx * ax[0] + dz * ax[1]);
        // Touching does not count as overlap. Two unturned 2 by 2 squares with centres 2 apart
        // give d = 2 and radii 1 + 1 = 2, so they are reported as apart; at 1.9 apart they
        // overlap.
        if (d >= projectedRadius(fa, ax[0], ax[1]) + projectedRadius(fb, ax[0], ax[1]))
            return false;
    }
    return true;
}

VolumeSpec pedestrianSweep(const PedestrianSpec& p) {
    const Vec3 mid = (p.from + p.to) * 0.5f;
    // Measured on the ground, with both heights set to 0, because the overlap test looks at x and
    // z alone; a slope would otherwise make the box too long.
    const float len = distance(Vec3{p.from.x, 0, p.from.z}, Vec3{p.to.x, 0, p.to.z});
    return {mid,
            {kPedestrianWidth, 1.8f, len + kPedestrianDepth},
            std::atan2(p.to.x - p.from.x, p.to.z - p.from.z) * kRadToDeg};
}

// Turns the text into JSON, then reads the parts in an order that later checks depend on: mode,
// environments, cameras and generic traffic before the levels. The result holds either the whole
// file or an error, never a part of the file.
LevelFileResult parseLevelFile(std::string_view jsonText, const std::string& fileName) {
    LevelFileResult result;
    Json root;
    if (!parseJsonText(jsonText, fileName, root, result.error)) return result;
    JsonFields r(fileName);
    LevelFile file;
    file.file = fileName;
    // From here on ok guards each step, so the first failure skips all the later reads and its
    // error is the one returned.
    bool ok = root.is_object() ? true : r.fail("(top level)", "wrong type: expected an object");
    ok = ok && r.known(root, "", {"mode", "environments", "cameras", "genericTraffic", "levels"});
    // The mode is needed before the levels, since readBoxes refuses neon boxes in mode 3.
    ok = ok && r.integer(root, "", "mode", file.mode, 0, 3);
    ok = ok && readEnvironments(r, root, file);
    ok = ok && readCameras(r, root, file.cameras);
    ok = ok && readGenericTraffic(r, root, file.genericTraffic);
    // A null pointer here means either an earlier failure or a bad "levels" list. Both are left to
    // the r.ok() test below.
    const Json* levels = ok ? r.array(root, "", "levels", true, "empty: no levels") : nullptr;
    if (levels) {
        // The loop condition also asks r.ok(), so reading stops at the first bad level, which is
        // not added.
        for (std::size_t i = 0; i < levels->size() && r.ok(); ++i) {
            LevelSpec level;
            if (readLevel(r, (*levels)[i], JsonFields::index("levels", i), file, level))
                file.levels.push_back(std::move(level));
        }
    }
    // The only way to a filled result.file is past this test, so a caller never sees the levels
    // that were read before an error.
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    result.file = std::move(file);
    return result;
}

// The path is passed on as the file name, so it appears in the result and in messages. A file that
// cannot be read returns early with the error set by readTextFile.
LevelFileResult loadLevelFile(const std::string& path) {
    LevelFileResult result;
    std::string text;
    if (!readTextFile(path, text, result.error)) return result;
    return parseLevelFile(text, path);
}

} // namespace kb
