/*
 * Collects placement faults of an already filled LevelFile as a list of DataErrors; no check stops
 * at the first fault, so one run can report many. The pass first holds each environment's props
 * against its traffic lanes, then takes the levels in file order and compares what each one places
 * with the environments' blocks and props, with its other pieces and with its rule volumes. Start,
 * checkpoints and boxes are reduced to one labelled volume type, so the same overlap loops and
 * messages serve them all. A separate function only compares a map's button count with the number
 * of levels.
 */
#include "data/level_check.h"

#include "data/town_props.h"

#include <cmath>
#include <cstdio>

namespace kb {

namespace {

// Car size in metres, shared by the start car, the car on a checkpoint, the driven bands and the
// lane strips, so changing it moves the limits of all those checks together.
constexpr float kCarWidth = 1.8f;
// A sign post's plate seen from above (its post is thinner), in metres.
constexpr Vec3 kSignPostFootprint{0.8f, 3, 0.2f};
constexpr float kCarLength = 4.4f;

// Lets a block go through the same footprint tests as checkpoints, boxes and rule volumes. Yaw
// stays in degrees here; the functions that need sines convert it themselves.
VolumeSpec volumeOf(const BlockSpec& b) {
    return {b.position, b.size, b.yaw};
}

// All three conditions are needed: a solid block is an obstacle whatever its height, a block
// thicker than 5 cm is not paving, and one placed more than 1 cm below ground level does not
// count.
bool isSurface(const BlockSpec& b) {
    return !b.solid && b.size.y <= 0.05f && b.position.y >= -0.01f;
}

// Whether ground point (x, z) lies inside the footprint of `v`.
bool contains(const VolumeSpec& v, float x, float z) {
    // With yaw 90 the sine is 1 and the cosine 0, so along equals dx: a volume turned by 90
    // degrees has its length on world x. footprintOnSurface and sweep rely on this same sense of
    // rotation.
    const float yaw = v.yaw * kDegToRad;
    const float dx = x - v.position.x, dz = z - v.position.z;
    // The volume's own axes: across (x) and along (z), turned by its yaw.
    const float across = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float along = dx * std::sin(yaw) + dz * std::cos(yaw);
    // One millimetre of tolerance keeps a point exactly on an edge inside despite rounding, so a
    // box flush with the road's edge passes, as does a point on the seam between two blocks.
    constexpr float eps = 1e-3f;
    return std::fabs(across) <= 0.5f * v.size.x + eps && std::fabs(along) <= 0.5f * v.size.z + eps;
}

// Height is not compared, only x and z. One paved block under the point is enough, and an
// environment without surface blocks fails for every point.
bool onSurface(const EnvironmentSpec& env, float x, float z) {
    for (const BlockSpec& b : env.blocks)
        if (isSurface(b) && contains(volumeOf(b), x, z)) return true;
    return false;
}

// The corners and the centre of a footprint, each of which must be paved.
bool footprintOnSurface(const EnvironmentSpec& env, const VolumeSpec& v) {
    const float yaw = v.yaw * kDegToRad;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float hx = 0.5f * v.size.x, hz = 0.5f * v.size.z;
    // The five points are tested separately and may lie on different blocks, so a box across the
    // joint of two road pieces still passes.
    const float corners[5][2] = {{0, 0}, {hx, hz}, {hx, -hz}, {-hx, hz}, {-hx, -hz}};
    for (const auto& k : corners) {
        // Inverse of contains(): across k[0], along k[1] back to world x, z.
        const float x = v.position.x + k[0] * c + k[1] * s;
        const float z = v.position.z - k[0] * s + k[1] * c;
        if (!onSurface(env, x, z)) return false;
    }
    return true;
}

// Ground position for messages, leaving out the height: x 12.34 and z -4 give "(12.3, -4.0)".
std::string where(Vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", double(p.x), double(p.z));
    return text;
}

// No kind is in both this list and mustNotStop. checkLevel depends on that when it picks the
// wording for a box, so a kind added to both would always be reported as a stopping rule.
bool mustNotEnter(RuleKind k) {
    return k == RuleKind::DonotEnterSign || k == RuleKind::DonotPassSign ||
           k == RuleKind::DoubleLine || k == RuleKind::BikePathOnly;
}

// Driving through these volumes is allowed, so only boxes are held against them, never the start
// or the checkpoints.
bool mustNotStop(RuleKind k) {
    return k == RuleKind::NoParkingSign || k == RuleKind::DonotBlock;
}

// The index is appended even when the rule has a name, so unnamed rules and rules sharing a name
// can still be told apart in a message.
std::string ruleLabel(const RuleSpec& r, std::size_t index) {
    return std::string(ruleKindName(r.kind)) + (r.name.empty() ? "" : " \"" + r.name + "\"") +
           " (rules[" + std::to_string(index) + "])";
}

// One thing to test: field is its JSON path relative to the level, what is the phrase used for it
// inside a sentence, and volume is the footprint compared.
struct Placed {
    std::string field;
    std::string what;
    VolumeSpec volume;
};

// The band a car sweeps driving straight from one point of its route to the next.
VolumeSpec sweep(Vec3 from, Vec3 to) {
    // The band is one car length longer than the distance, half a car beyond each end. Driving
    // from z 0 to z 10 gives a length of 14.4 centred on 5, covering -2.2 to 12.2. Height is left
    // out of the length so that a slope does not stretch it. Two equal points leave a single car's
    // footprint.
    const Vec3 mid = (from + to) * 0.5f;
    const float len = distance(Vec3{from.x, 0, from.z}, Vec3{to.x, 0, to.z});
    return {mid,
            {kCarWidth, 1, len + kCarLength},
            std::atan2(to.x - from.x, to.z - from.z) * kRadToDeg};
}

// The file's parked generic traffic in a level that places it: no parked car on the
// level's start, checkpoints, boxes or the bands between them, nor in a solid block.
template <class Problem>
void checkGenericTraffic(const LevelFile& file, const std::vector<Placed>& driven,
                         const std::vector<Placed>& boxes, Problem& problem) {
    std::vector<Placed> path = driven;
    path.insert(path.end(), boxes.begin(), boxes.end());
    // The count is taken before bands are appended, so the loop joins only the original points.
    // They run start, checkpoints, then boxes in file order: a start, two checkpoints and one box
    // give four points and three bands, the last leading from the second checkpoint to the box.
    const std::size_t points = path.size();
    for (std::size_t k = 0; k + 1 < points; ++k)
        path.push_back({path[k + 1].field, "the way to " + path[k + 1].what,
                        sweep(path[k].volume.position, path[k + 1].volume.position)});
    for (std::size_t g = 0; g < file.genericTraffic.size(); ++g) {
        const BlockSpec& car = file.genericTraffic[g];
        const std::string what =
            "generic traffic car \"" + car.name + "\" (genericTraffic[" + std::to_string(g) + "])";
        // A car is reported once for each entry it touches, so one near a checkpoint can appear
        // for the checkpoint and for the bands on both sides of it. The field named is the level's
        // option, because the cars belong to the file and only that option brings them into this
        // level.
        for (const Placed& p : path)
            if (footprintsOverlap(volumeOf(car), p.volume))
                problem("options.useGenericTraffic",
                        what + " stands on " + p.what + " (" + p.field + ")");
        for (const EnvironmentSpec& env : file.environments)
            for (const BlockSpec& b : env.blocks)
                if (b.solid && footprintsOverlap(volumeOf(car), volumeOf(b)))
                    problem("options.useGenericTraffic",
                            what + " overlaps " + env.scene + " block \"" + b.name + "\"");
    }
}

// props[e]: the props of environment e.
void checkLevel(const LevelFile& file, std::size_t index,
                const std::vector<std::vector<PropSpec>>& props, std::vector<DataError>& out) {
    // props must have one entry per environment, in the order of file.environments, since both are
    // read with the same index below.
    const LevelSpec& level = file.levels[index];
    const std::string base = "levels[" + std::to_string(index) + "]";
    // Puts the level's path before the field, so "route[1]" in level 3 becomes
    // "levels[3].route[1]"; an empty field names the level itself.
    auto problem = [&](const std::string& field, const std::string& reason) {
        out.push_back({file.file, base + (field.empty() ? "" : "." + field), reason});
    };

    const VolumeSpec startCar{level.start.position, {kCarWidth, 1, kCarLength}, level.start.yaw};
    // The start always goes in first. The obstacle check skips entry 0 because of this, and the
    // traffic bands need the driving order.
    std::vector<Placed> driven; // where the car must go
    driven.push_back({"start", "the start", startCar});
    for (std::size_t k = 0; k < level.route.size(); ++k) {
        const CheckpointSpec& c = level.route[k];
        driven.push_back({"route[" + std::to_string(k) + "]",
                          "checkpoint " + std::to_string(k),
                          {c.position, c.size, c.yaw}});
    }
    std::vector<Placed> boxes;
    for (std::size_t k = 0; k < level.boxes.size(); ++k) {
        const ParkingBoxSpec& b = level.boxes[k];
        boxes.push_back({"boxes[" + std::to_string(k) + "]",
                         "box " + std::to_string(k),
                         {b.position, b.size, b.yaw}});
    }

    // A level must fit every environment of the file, so the same misplaced piece is reported once
    // for each environment it fails in, with the scene named.
    for (std::size_t e = 0; e < file.environments.size(); ++e) {
        const EnvironmentSpec& env = file.environments[e];
        for (const Placed& p : driven)
            if (!onSurface(env, p.volume.position.x, p.volume.position.z))
                problem(p.field, p.what + " at " + where(p.volume.position) +
                                     " is off every road surface of " + env.scene);
        for (const Placed& p : boxes)
            if (!footprintOnSurface(env, p.volume))
                problem(p.field, p.what + " at " + where(p.volume.position) +
                                     " is not wholly on a road surface of " + env.scene);

        std::vector<Placed> grounded = driven;
        grounded.insert(grounded.end(), boxes.begin(), boxes.end());
        for (std::size_t k = 0; k < level.obstacles.size(); ++k)
            grounded.push_back({"obstacles[" + std::to_string(k) + "]",
                                "obstacle \"" + level.obstacles[k].name + "\"",
                                volumeOf(level.obstacles[k])});
        for (std::size_t k = 0; k < level.signs.size(); ++k)
            grounded.push_back({"signs[" + std::to_string(k) + "]",
                                "sign post \"" + level.signs[k].name + "\"",
                                {level.signs[k].position, kSignPostFootprint, level.signs[k].yaw}});
        for (std::size_t r = 0; r < level.rules.size(); ++r) {
            const RuleSpec& rule = level.rules[r];
            const std::string field = "rules[" + std::to_string(r) + "]";
            grounded.push_back({field, ruleLabel(rule, r), rule.volume});
            // Pedestrian paths and the far-side volume are added for zebra crossings only; for
            // other kinds the rule volume alone is tested.
            if (rule.kind != RuleKind::ZebraCrossingPeople) continue;
            for (std::size_t k = 0; k < rule.people.size(); ++k)
                grounded.push_back({field + ".pedestrians[" + std::to_string(k) + "]",
                                    "the path of pedestrian " + std::to_string(k),
                                    pedestrianSweep(rule.people[k])});
            grounded.push_back(
                {field + ".peopleHalt", "the pedestrians' far-side volume", rule.peopleHalt});
        }
        for (const Placed& p : grounded)
            for (const BlockSpec& b : env.blocks)
                if (b.solid && footprintsOverlap(p.volume, volumeOf(b)))
                    problem(p.field,
                            p.what + " overlaps " + env.scene + " block \"" + b.name + "\"");
        // The environment's props stand clear of everything the level puts on the ground.
        for (const PropSpec& prop : props[e])
            for (const Placed& p : grounded)
                if (footprintsOverlap(p.volume, prop.volume))
                    problem(p.field, "the " + prop.model + " at " + where(prop.volume.position) +
                                         " of " + env.scene + " stands on " + p.what);
    }

    // Obstacles against checkpoints and boxes do not depend on the environment, so this stays
    // outside the loop above and reports each clash once.
    for (std::size_t k = 0; k < level.obstacles.size(); ++k) {
        const BlockSpec& o = level.obstacles[k];
        auto blocks = [&](const Placed& p) {
            if (footprintsOverlap(volumeOf(o), p.volume))
                problem("obstacles[" + std::to_string(k) + "]",
                        "obstacle \"" + o.name + "\" stands on " + p.what + " (" + p.field + ")");
        };
        // Starts at 1 to leave out the start, which is entry 0; only checkpoints are compared
        // here.
        for (std::size_t d = 1; d < driven.size(); ++d)
            blocks(driven[d]);
        for (const Placed& p : boxes)
            blocks(p);
    }

    if (level.options.useGenericTraffic) checkGenericTraffic(file, driven, boxes, problem);

    for (std::size_t r = 0; r < level.rules.size(); ++r) {
        const RuleSpec& rule = level.rules[r];
        if (!mustNotEnter(rule.kind) && !mustNotStop(rule.kind)) continue;
        if (mustNotEnter(rule.kind))
            for (const Placed& p : driven) {
                // The car standing at the start, or on a checkpoint's centre.
                const VolumeSpec car{p.volume.position, {kCarWidth, 1, kCarLength}, p.volume.yaw};
                // A car-sized footprint is used instead of the checkpoint's own volume: a wide
                // checkpoint may reach into a forbidden volume as long as a car on its centre
                // stays out.
                if (footprintsOverlap(car, rule.volume))
                    problem(p.field, "a car at " + p.what + " stands in " + ruleLabel(rule, r) +
                                         ", which it must never enter");
            }
        for (const Placed& p : boxes)
            if (footprintsOverlap(p.volume, rule.volume))
                problem(p.field, p.what + " lies on " + ruleLabel(rule, r) +
                                     (mustNotStop(rule.kind) ? ", where stopping is not allowed"
                                                             : ", which a car must never enter"));
    }
}

} // namespace

// The props of each environment against its traffic lanes (a lane as wide as a car
// and a metre either side).
void checkPropsOffLanes(const LevelFile& file, std::vector<DataError>& out) {
    // 3.8 m in all, so a prop must keep 1.9 m from the line through the lane's points.
    constexpr float kLaneWidth = kCarWidth + 2;
    for (std::size_t e = 0; e < file.environments.size(); ++e) {
        const EnvironmentSpec& env = file.environments[e];
        if (!env.traffic) continue;
        // Built from the same arguments as the props in checkLevelPlacement, so both checks judge
        // the same placement.
        const std::vector<PropSpec> props = townProps(env, levelFootprints(file));
        for (std::size_t l = 0; l < env.traffic->lanes.size(); ++l) {
            const TrafficLaneSpec& lane = env.traffic->lanes[l];
            // Each pair of neighbouring points makes one strip; a lane with fewer than two points
            // makes none. A prop beside a shared point can be reported for both strips.
            for (std::size_t k = 0; k + 1 < lane.points.size(); ++k) {
                const Vec3 a = lane.points[k], b = lane.points[k + 1];
                const Vec3 d{b.x - a.x, 0, b.z - a.z};
                // Repeated points, or points differing only in height, give no direction to turn a
                // strip to.
                if (d.length() < 1e-3f) continue;
                const VolumeSpec strip{{0.5f * (a.x + b.x), 0, 0.5f * (a.z + b.z)},
                                       {kLaneWidth, 1, d.length()},
                                       std::atan2(d.x, d.z) / kDegToRad};
                for (const PropSpec& prop : props)
                    if (footprintsOverlap(strip, prop.volume))
                        out.push_back({file.file,
                                       "environments[" + std::to_string(e) + "].traffic.lanes[" +
                                           std::to_string(l) + "]",
                                       "the " + prop.model + " at " + where(prop.volume.position) +
                                           " of " + env.scene + " stands on lane \"" + lane.name +
                                           "\""});
            }
        }
    }
}

std::vector<DataError> checkLevelPlacement(const LevelFile& file) {
    std::vector<DataError> out;
    checkPropsOffLanes(file, out);
    // The footprints come from the whole file, so each environment's props are worked out once and
    // shared by all levels.
    const std::vector<VolumeSpec> footprints = levelFootprints(file);
    std::vector<std::vector<PropSpec>> props;
    for (const EnvironmentSpec& env : file.environments)
        props.push_back(townProps(env, footprints));
    for (std::size_t i = 0; i < file.levels.size(); ++i)
        checkLevel(file, i, props, out);
    return out;
}

std::vector<DataError> checkMapButtons(const std::string& mapFile, const std::string& mapKey,
                                       int buttons, const LevelFile& levels) {
    // Buttons count from 0, so the missing ones run from have to buttons - 1. With 30 buttons and
    // 28 levels the range is "28..29" and the text "map buttons 28..29 of 30 have no level"; with
    // 29 levels it is "29" and the singular is used. Surplus levels are no problem.
    const int have = int(levels.levels.size());
    if (buttons <= have) return {};
    const std::string range = have == buttons - 1
                                  ? std::to_string(have)
                                  : std::to_string(have) + ".." + std::to_string(buttons - 1);
    return {{mapFile, mapKey + "[" + range + "]",
             "map button" + std::string(have == buttons - 1 ? " " : "s ") + range + " of " +
                 std::to_string(buttons) + " ha" + (have == buttons - 1 ? "s" : "ve") +
                 " no level in " + levels.file + " (it holds " + std::to_string(have) + " level" +
                 (have == 1 ? "" : "s") + ")"}};
}

} // namespace kb
