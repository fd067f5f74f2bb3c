// Placing the environment's props (town_props.h).

#include "data/town_props.h"

#include <cmath>

namespace kb {

namespace {

// Footprints of the models, metres (x along the model's length, y its height, z across).
constexpr Vec3 kTree{2.4f, 6, 2.4f}; // the canopy; the trunk is thin
constexpr Vec3 kBench{1.8f, 1, 0.7f};
constexpr Vec3 kBin{0.65f, 1, 0.65f};
constexpr Vec3 kHedge{3.0f, 1, 1.0f};

bool isSurface(const BlockSpec& b) {
    return !b.solid && b.size.y <= 0.05f && b.position.y >= -0.01f;
}

VolumeSpec volumeOf(const BlockSpec& b) {
    return {b.position, b.size, b.yaw};
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

struct Dresser {
    const EnvironmentSpec& env;
    const std::vector<VolumeSpec>& keepClear;
    std::vector<PropSpec> out;

    // Adds the prop unless it stands on a surface, a solid block or another prop.
    void put(const char* model, Vec3 at, Vec3 size, float yaw) {
        const VolumeSpec v{{at.x, 0, at.z}, size, yaw};
        for (const BlockSpec& b : env.blocks)
            if ((isSurface(b) || b.solid) && footprintsOverlap(v, volumeOf(b))) return;
        for (const PropSpec& p : out)
            if (footprintsOverlap(v, p.volume)) return;
        for (const VolumeSpec& k : keepClear)
            if (footprintsOverlap(v, k)) return;
        out.push_back({model, v});
    }

    // Props along one side of a pavement ring: from `a` to `b` (ground points), `inward`
    // the unit direction from the kerb toward the building.
    void pavementSide(Vec3 a, Vec3 b, Vec3 inward, float yaw, float ringWidth) {
        const Vec3 d = b - a;
        const float length = d.length();
        const Vec3 along = d / length;
        const float keepClear = 7; // m at each corner: crossings and signs stand there
        int k = 0;
        for (float s = keepClear; s <= length - keepClear; s += 9, ++k) {
            const Vec3 kerb = a + along * s;
            // Trees in a row 1.6 m in from the kerb, furniture between them nearer the
            // buildings.
            put("tree", kerb + inward * 1.6f, kTree, yaw);
            const Vec3 mid = kerb + along * 4.5f + inward * std::min(3.6f, ringWidth - 1.0f);
            if (s + 4.5f <= length - keepClear)
                put(k % 2 ? "bin" : "bench", mid, k % 2 ? kBin : kBench, yaw);
        }
    }

    void town() {
        for (const BlockSpec& walk : env.blocks) {
            if (!startsWith(walk.name, "Sidewalk")) continue;
            const BlockSpec* house = nullptr;
            for (const BlockSpec& b : env.blocks)
                if (b.solid && std::fabs(b.position.x - walk.position.x) < 0.5f &&
                    std::fabs(b.position.z - walk.position.z) < 0.5f)
                    house = &b;
            const float hx = 0.5f * walk.size.x, hz = 0.5f * walk.size.z;
            const float ring = house ? 0.5f * (walk.size.x - house->size.x) : 6.0f;
            const Vec3 c{walk.position.x, 0, walk.position.z};
            const float in = 0.4f; // the kerb's width
            // Four sides, each walked corner to corner, yaw so the model's x runs along it.
            pavementSide(c + Vec3{-hx, 0, hz - in}, c + Vec3{hx, 0, hz - in}, {0, 0, -1}, 0, ring);
            pavementSide(c + Vec3{-hx, 0, -hz + in}, c + Vec3{hx, 0, -hz + in}, {0, 0, 1}, 180,
                         ring);
            pavementSide(c + Vec3{hx - in, 0, -hz}, c + Vec3{hx - in, 0, hz}, {-1, 0, 0}, 90, ring);
            pavementSide(c + Vec3{-hx + in, 0, -hz}, c + Vec3{-hx + in, 0, hz}, {1, 0, 0}, -90,
                         ring);
            if (!house) continue;
            // Hedges along each building's corners, clear of its doors in the middle.
            const float bx = 0.5f * house->size.x + 0.7f, bz = 0.5f * house->size.z + 0.7f;
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    put("hedge", c + Vec3{sx * (bx - 3.0f), 0, sz * bz}, kHedge, 0);
                    put("hedge", c + Vec3{sx * bx, 0, sz * (bz - 3.0f)}, kHedge, 90);
                }
        }
    }

    // Trees in a row along the outside of a long solid block (a fence), and benches with
    // bins in the strip between a fence and a building.
    void grounds() {
        for (const BlockSpec& f : env.blocks) {
            if (!f.solid || f.tag != "Barrier") continue;
            const bool alongX = f.size.x >= f.size.z;
            const float length = alongX ? f.size.x : f.size.z;
            const Vec3 c{f.position.x, 0, f.position.z};
            // Outward: away from the middle of the surfaces the fence rings.
            Vec3 middle{};
            int n = 0;
            for (const BlockSpec& s : env.blocks)
                if (isSurface(s)) {
                    middle += s.position;
                    ++n;
                }
            if (n) middle = middle / float(n);
            const Vec3 out = alongX ? Vec3{0, 0, c.z > middle.z ? 1.0f : -1.0f}
                                    : Vec3{c.x > middle.x ? 1.0f : -1.0f, 0, 0};
            const Vec3 along = alongX ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            for (float s = -0.5f * length + 6; s <= 0.5f * length - 6; s += 20)
                put("tree", c + along * s + out * 3.5f, kTree, 0);
            for (float s = -0.5f * length + 10; s <= 0.5f * length - 10; s += 16) {
                put("bench", c + along * s + out * 6.5f, kBench, alongX ? 0.0f : 90.0f);
                put("bin", c + along * (s + 3) + out * 6.5f, kBin, 0);
            }
        }
    }
};

} // namespace

std::vector<VolumeSpec> levelFootprints(const LevelFile& file) {
    constexpr Vec3 kCar{1.8f, 1, 4.4f};
    constexpr Vec3 kSignPost{0.8f, 3, 0.2f};
    std::vector<VolumeSpec> out;
    for (const LevelSpec& l : file.levels) {
        out.push_back({l.start.position, kCar, l.start.yaw});
        for (const CheckpointSpec& c : l.route)
            out.push_back({c.position, c.size, c.yaw});
        for (const ParkingBoxSpec& b : l.boxes)
            out.push_back({b.position, b.size, b.yaw});
        for (const BlockSpec& o : l.obstacles)
            out.push_back(volumeOf(o));
        for (const SignPostSpec& s : l.signs)
            out.push_back({s.position, kSignPost, s.yaw});
        for (const RuleSpec& r : l.rules) {
            out.push_back(r.volume);
            if (r.kind != RuleKind::ZebraCrossingPeople) continue;
            for (const PedestrianSpec& p : r.people)
                out.push_back(pedestrianSweep(p));
            out.push_back(r.peopleHalt);
        }
    }
    return out;
}

std::vector<PropSpec> townProps(const EnvironmentSpec& env,
                                const std::vector<VolumeSpec>& keepClear) {
    Dresser d{env, keepClear, {}};
    d.town();
    d.grounds();
    return std::move(d.out);
}

} // namespace kb
