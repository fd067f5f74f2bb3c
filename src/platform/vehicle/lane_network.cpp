// The lane network: measuring lanes, building connector curves and finding which
// connectors of a junction cannot be driven at the same time.

#include "vehicle/lane_network.h"

#include "core/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {

namespace {

constexpr float kMeetMetres = 0.5f;    // lane ends this close are joined without a connector
constexpr int kConnectorSegments = 12; // enough for a smooth quarter turn at town speeds
constexpr float kHandle = 0.39f;       // Bezier handle per chord: close to a circular arc

// Drops the height, so that lengths and angles are measured in the ground plane.
Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Cubic Bezier point: t = 0 gives p0 and t = 1 gives p3, and the curve leaves p0 towards p1 and
// arrives at p3 from p2.
Vec3 bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Distance from p to the segment ab in the ground plane.
float segmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = flat(b - a);
    const float l2 = ab.lengthSquared();
    // Clamping measures to the nearer end when p lies beyond the segment; a segment of no length
    // is treated as the point a.
    const float t = l2 > 1e-12f ? std::clamp(dot(flat(p - a), ab) / l2, 0.0f, 1.0f) : 0.0f;
    return flat(p - (a + ab * t)).length();
}

} // namespace

std::uint64_t LaneRandom::nextBits() {
    // The state moves by a fixed odd step, wrapping on overflow, and only the returned copy is
    // scrambled. The sequence therefore depends on the starting state alone.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int LaneRandom::below(int n) {
    // With n of 1 or less no number is drawn, so a choice without alternatives leaves the sequence
    // where it was.
    return n <= 1 ? 0 : int(nextBits() % std::uint64_t(n));
}

int LaneNetwork::addJunction(Vec3 centre, float radiusMetres) {
    // Written as a negation so that NaN is caught as well.
    if (!(radiusMetres > 0)) {
        Log::warning("LaneNetwork: junction " + std::to_string(junctions_.size()) +
                     " has no positive radius; 1 m used");
        radiusMetres = 1;
    }
    junctions_.push_back({flat(centre), radiusMetres});
    finalized_ = false;
    return int(junctions_.size()) - 1;
}

int LaneNetwork::addLane(std::vector<Vec3> points, float speedLimitKmh, bool spawn) {
    Lane l;
    for (Vec3& p : points)
        p = flat(p);
    l.points = std::move(points);
    l.speedLimitKmh = speedLimitKmh;
    l.spawn = spawn;
    lanes_.push_back(std::move(l));
    finalized_ = false;
    return int(lanes_.size()) - 1;
}

// Add the junctions before linking: a connector picks its junction here, from those that exist
// now, and finalize() does not look again.
int LaneNetwork::link(int from, int to) {
    const int n = laneCount();
    if (from < 0 || from >= n || to < 0 || to >= n) {
        Log::warning("LaneNetwork: link " + std::to_string(from) + " -> " + std::to_string(to) +
                     " names a lane that does not exist; ignored");
        return -1;
    }
    const Lane& a = lanes_[std::size_t(from)];
    const Lane& b = lanes_[std::size_t(to)];
    if (a.points.size() < 2 || b.points.size() < 2) {
        Log::warning("LaneNetwork: link " + std::to_string(from) + " -> " + std::to_string(to) +
                     " joins a lane of fewer than two points; ignored");
        return -1;
    }
    const Vec3 p0 = a.points.back();
    const Vec3 p3 = b.points.front();
    const float chord = flat(p3 - p0).length();
    if (chord <= kMeetMetres) {
        lanes_[std::size_t(from)].next.push_back(to);
        finalized_ = false;
        return to;
    }
    // The curve takes its end directions from the last segment of `from` and the first of `to`,
    // which is why both lanes need two points.
    const Vec3 d0 = flat(p0 - a.points[a.points.size() - 2]).normalized();
    const Vec3 d3 = flat(b.points[1] - p3).normalized();
    Lane c;
    c.connector = true;
    c.speedLimitKmh = std::min(a.speedLimitKmh, b.speedLimitKmh);
    c.next.push_back(to);
    // For a quarter turn of 10 m radius the chord is 14.14 m and the handle 0.39 * 14.14 = 5.5 m,
    // about what a circular arc needs.
    const Vec3 p1 = p0 + d0 * (kHandle * chord);
    const Vec3 p2 = p3 - d3 * (kHandle * chord);
    // Both ends are included, giving 13 points, so the connector starts and stops exactly on the
    // lanes it joins.
    for (int i = 0; i <= kConnectorSegments; ++i)
        c.points.push_back(bezier(p0, p1, p2, p3, float(i) / kConnectorSegments));
    const Vec3 middle = c.points[kConnectorSegments / 2];
    // Where junctions overlap, the one with the nearest centre wins. If no circle holds the
    // middle, junction stays -1 and the connector never conflicts.
    float best = 1e30f;
    for (std::size_t j = 0; j < junctions_.size(); ++j) {
        const float d = flat(middle - junctions_[j].centre).length();
        if (d <= junctions_[j].radius && d < best) {
            best = d;
            c.junction = int(j);
        }
    }
    // Growing lanes_ may move its elements, so a and b must not be used from here on; the source
    // lane is looked up again by index.
    lanes_.push_back(std::move(c));
    const int index = int(lanes_.size()) - 1;
    lanes_[std::size_t(from)].next.push_back(index);
    finalized_ = false;
    return index;
}

bool LaneNetwork::finalize() {
    const int n = laneCount();
    // Derived data is rebuilt from scratch, so finalize() can run again after more lanes are
    // added.
    curvature_.clear();
    curvatureOffset_.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        Lane& l = lanes_[std::size_t(i)];
        l.valid = l.points.size() >= 2;
        l.arc.assign(l.points.size(), 0.0f);
        for (std::size_t k = 1; k < l.points.size(); ++k)
            l.arc[k] = l.arc[k - 1] + flat(l.points[k] - l.points[k - 1]).length();
        l.length = l.arc.empty() ? 0 : l.arc.back();
        // Points that lie on top of each other pass the count check but leave nothing to drive
        // along.
        if (l.valid && l.length < 0.1f) l.valid = false;
        if (!l.valid)
            Log::warning("LaneNetwork: lane " + std::to_string(i) +
                         " has fewer than two points or no length; cars will not use it");
        if (!(l.speedLimitKmh > 0)) {
            Log::warning("LaneNetwork: lane " + std::to_string(i) +
                         " has no positive speed limit; 30 km/h used");
            l.speedLimitKmh = 30;
        }
        // Recorded before this lane's values are appended; curvatureAt() adds the point index to
        // it. Invalid lanes get entries too, which keeps the offsets in step with the lane
        // indices.
        curvatureOffset_[std::size_t(i)] = int(curvature_.size());
        for (std::size_t k = 0; k < l.points.size(); ++k) {
            float kappa = 0;
            if (k > 0 && k + 1 < l.points.size()) {
                const Vec3 u = flat(l.points[k] - l.points[k - 1]);
                const Vec3 v = flat(l.points[k + 1] - l.points[k]);
                const float lu = u.length(), lv = v.length();
                if (lu > 1e-4f && lv > 1e-4f) {
                    const float c = std::clamp(dot(u, v) / (lu * lv), -1.0f, 1.0f);
                    // Turn angle over the mean length of the two segments: a 90 degree corner
                    // between 2 m segments gives 1.57 / 2 = 0.79 per metre.
                    kappa = std::acos(c) / (0.5f * (lu + lv));
                }
            }
            curvature_.push_back(kappa);
        }
    }
    // A separate pass, because a link may lead to a later lane whose valid flag the loop above had
    // not yet set. Afterwards every target is a legal index, which the spawn search below relies
    // on.
    for (int i = 0; i < n; ++i) {
        Lane& l = lanes_[std::size_t(i)];
        std::erase_if(l.next, [&](int t) {
            const bool bad = t < 0 || t >= n || !lanes_[std::size_t(t)].valid;
            if (bad)
                Log::warning("LaneNetwork: lane " + std::to_string(i) + " leads to lane " +
                             std::to_string(t) + ", which is unusable; link dropped");
            return bad;
        });
    }
    findConflicts();

    spawnLanes_.clear();
    for (int i = 0; i < n; ++i)
        if (lanes_[std::size_t(i)].valid && !lanes_[std::size_t(i)].connector &&
            lanes_[std::size_t(i)].spawn)
            spawnLanes_.push_back(i);
    // No usable lane is marked, so look for road lanes that nothing leads into.
    if (spawnLanes_.empty()) {
        std::vector<char> entered(std::size_t(n), 0);
        for (const Lane& l : lanes_)
            for (int t : l.next) {
                entered[std::size_t(t)] = 1;
                // A connector's target is entered through it.
                for (int u : lanes_[std::size_t(t)].next)
                    if (lanes_[std::size_t(t)].connector) entered[std::size_t(u)] = 1;
            }
        for (int i = 0; i < n; ++i)
            if (lanes_[std::size_t(i)].valid && !lanes_[std::size_t(i)].connector &&
                !entered[std::size_t(i)])
                spawnLanes_.push_back(i);
    }
    // In a closed loop every lane is entered by another, so all valid road lanes serve.
    if (spawnLanes_.empty())
        for (int i = 0; i < n; ++i)
            if (lanes_[std::size_t(i)].valid && !lanes_[std::size_t(i)].connector)
                spawnLanes_.push_back(i);
    finalized_ = true;
    // The last fallback takes every valid road lane, so an empty list means there is none.
    const bool usable = !spawnLanes_.empty();
    if (!usable) Log::warning("LaneNetwork: no usable lane; there will be no traffic");
    return usable;
}

// Measures from the points of each curve to the segments of the other, both ways, since the
// closest point may belong to either. Two crossing segments give at most half the length of the
// shorter one, not exactly 0. A lane without segments adds no distances of its own.
float LaneNetwork::polylineGap(const Lane& a, const Lane& b) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i)
        for (const Vec3& p : b.points)
            best = std::min(best, segmentDistance(p, a.points[i], a.points[i + 1]));
    for (std::size_t i = 0; i + 1 < b.points.size(); ++i)
        for (const Vec3& p : a.points)
            best = std::min(best, segmentDistance(p, b.points[i], b.points[i + 1]));
    return best;
}

void LaneNetwork::findConflicts() {
    for (Lane& l : lanes_)
        l.conflicts.clear();
    const int n = laneCount();
    for (int i = 0; i < n; ++i) {
        Lane& a = lanes_[std::size_t(i)];
        if (!a.valid || !a.connector || a.junction < 0) continue;
        // Starting at i + 1 visits each pair once; entering it in both lists keeps conflicts() the
        // same whichever way round it is asked.
        for (int k = i + 1; k < n; ++k) {
            Lane& b = lanes_[std::size_t(k)];
            if (!b.valid || !b.connector || b.junction != a.junction) continue;
            // Connectors that leave the same lane end share their first point, so their gap is 0
            // and they conflict for any positive conflictDistance.
            if (polylineGap(a, b) < conflictDistance) {
                a.conflicts.push_back(k);
                b.conflicts.push_back(i);
            }
        }
    }
}

bool LaneNetwork::conflicts(int a, int b) const {
    // Unknown indices and a connector paired with itself count as no conflict.
    if (a < 0 || b < 0 || a >= laneCount() || b >= laneCount() || a == b) return false;
    const auto& c = lanes_[std::size_t(a)].conflicts;
    return std::find(c.begin(), c.end(), b) != c.end();
}

int LaneNetwork::segmentAt(int lane, float s) const {
    const Lane& l = lanes_[std::size_t(lane)];
    const int last = int(l.points.size()) - 2;
    if (last <= 0) return 0;
    // Finds the first point beyond s; the segment starts one point earlier. With arcs 0, 10, 20, s
    // = 10 gives segment 1, so a shared point belongs to the segment after it, and s = 20 is
    // clamped back to segment 1. The arcs must have been filled by finalize().
    const auto it = std::upper_bound(l.arc.begin(), l.arc.end(), s);
    const int k = int(it - l.arc.begin()) - 1;
    return std::clamp(k, 0, last);
}

LanePose LaneNetwork::poseAt(int lane, float s) const {
    const Lane& l = lanes_[std::size_t(lane)];
    // A lane without a segment has no direction, so a fixed one along z is returned.
    if (l.points.size() < 2) return {l.points.empty() ? Vec3{} : l.points[0], {0, 0, 1}};
    const int k = segmentAt(lane, s);
    const Vec3 a = l.points[std::size_t(k)], b = l.points[std::size_t(k) + 1];
    const float seg = l.arc[std::size_t(k) + 1] - l.arc[std::size_t(k)];
    // Repeated points make a segment of no length, which must not be divided by.
    const float t = seg > 1e-6f ? std::clamp((s - l.arc[std::size_t(k)]) / seg, 0.0f, 1.0f) : 0;
    return {lerp(a, b, t), flat(b - a).normalized()};
}

float LaneNetwork::project(int lane, Vec3 p, float sFrom, float sTo, float& distance) const {
    const Lane& l = lanes_[std::size_t(lane)];
    sFrom = std::clamp(sFrom, 0.0f, l.length);
    // The lower bound is the clamped sFrom, so a reversed window shrinks to that single position.
    sTo = std::clamp(sTo, sFrom, l.length);
    const int k0 = segmentAt(lane, sFrom), k1 = segmentAt(lane, sTo);
    // These stay as they are when the lane has no segment: the result is then sFrom with a huge
    // distance.
    float bestS = sFrom, best = 1e30f;
    for (int k = k0; k <= k1 && k + 1 < int(l.points.size()); ++k) {
        const Vec3 a = l.points[std::size_t(k)];
        const Vec3 ab = flat(l.points[std::size_t(k) + 1] - a);
        const float l2 = ab.lengthSquared();
        float t = l2 > 1e-12f ? dot(flat(p - a), ab) / l2 : 0;
        float s = l.arc[std::size_t(k)] + std::clamp(t, 0.0f, 1.0f) * std::sqrt(l2);
        // The nearest point of a segment may fall outside the window, so s is limited first and
        // the distance is then measured at the limited position.
        s = std::clamp(s, sFrom, sTo);
        const float d = flat(p - poseAt(lane, s).position).length();
        // Strictly less, so of two equally near positions the earlier one along the lane is kept.
        if (d < best) {
            best = d;
            bestS = s;
        }
    }
    distance = best;
    return bestS;
}

} // namespace kb
