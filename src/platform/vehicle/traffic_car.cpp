// The AI traffic car's driver: route sampling, box queries, the intelligent-driver speed
// rule and pure-pursuit steering (see traffic_car.h).
//
// [SECTION] Footprints   boxes in the ground plane and their bounds
// [SECTION] Route        placing the car, its route ahead and the pose along it
// [SECTION] Corridor     the half-metre samples ahead, taken lazily in bounded runs
// [SECTION] Sensing      what stands in the corridor, halts, junction claims
// [SECTION] Driving      speed, steering, progress along the lanes
// [SECTION] Building     the plain traffic car object

#include "vehicle/traffic_car.h"

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "vehicle/traffic_grid.h"
#include "vehicle/traffic_spawner.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REGISTER(TrafficCar, KB_FIELD(width), KB_FIELD(length), KB_FIELD(accelerationMs2),
            KB_FIELD(brakingMs2))

namespace {

constexpr float kCorridorMargin = 0.25f;    // metres kept clear beside the car's sides
constexpr float kHaltStandoff = 0.5f;       // metres short of a halt volume a car stops
constexpr float kJunctionStandoff = 0.3f;   // metres short of a junction it waits at
constexpr float kReleaseClear = 0.3f;       // rear this far onto the exit lane frees the connector
constexpr float kStandingMs = 0.05f;        // below this the car counts as standing
constexpr float kArriveMetres = 0.3f;       // this close to where it must stand, a slow car stops
constexpr float kArriveMs = 1.0f;           // ...when slower than this
constexpr float kSameWay = 0.7f;            // cosine: a footprint heading our way
constexpr float kStandingObstacleMs = 0.5f; // a footprint slower than this takes its room
// Bounding boxes are this much larger than the boxes they hold, so that rounding never makes
// a reject throw away a point that TrafficBox::contains takes.
constexpr float kBoundsSlack = 0.05f;

Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}
float dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 rightOf(Vec2 f) {
    return {f.y, -f.x};
} // yaw grows toward +x: right of +z is +x

// [SECTION] Footprints

// Half the sides of the axis-aligned box that holds b grown by `grow` (as contains() takes
// it, for a heading of any length); false for a heading too short to bound.
bool boundsOf(const TrafficBox& b, float grow, Vec2& half) {
    const float l2 = b.forward.lengthSquared();
    if (!(l2 > 1e-12f)) return false;
    const float ax = std::fabs(b.forward.x) / l2, ay = std::fabs(b.forward.y) / l2;
    const float along = b.halfLength + grow, across = b.halfWidth + grow;
    half = {along * ax + across * ay + kBoundsSlack, along * ay + across * ax + kBoundsSlack};
    return std::isfinite(half.x) && std::isfinite(half.y);
}

} // namespace

bool TrafficBox::contains(Vec2 p, float grow) const {
    const Vec2 d = p - centre;
    return std::fabs(dot2(d, forward)) <= halfLength + grow &&
           std::fabs(dot2(d, rightOf(forward))) <= halfWidth + grow;
}

bool TrafficBox::overlaps(const TrafficBox& o, float tolerance) const {
    const Vec2 d = o.centre - centre;
    const Vec2 axes[4] = {forward, rightOf(forward), o.forward, rightOf(o.forward)};
    for (const Vec2& a : axes) {
        const float ra = halfLength * std::fabs(dot2(forward, a)) +
                         halfWidth * std::fabs(dot2(rightOf(forward), a));
        const float rb = o.halfLength * std::fabs(dot2(o.forward, a)) +
                         o.halfWidth * std::fabs(dot2(rightOf(o.forward), a));
        if (std::fabs(dot2(d, a)) >= ra + rb - tolerance) return false;
    }
    return true;
}

TrafficBox TrafficBox::of(const Transform& t, float width, float length) {
    TrafficBox b;
    b.centre = flat(t.position());
    const Vec3 f = t.forward();
    const Vec2 f2 = Vec2{f.x, f.z};
    const float l = f2.length();
    b.forward = l > 1e-6f ? f2 / l : Vec2{0, 1};
    b.halfWidth = 0.5f * width;
    b.halfLength = 0.5f * length;
    return b;
}

// [SECTION] Route

void TrafficCar::awake() {
    if (gameObject().tag == "Untagged") gameObject().tag = "TrafficCar";
}

void TrafficCar::onTriggerEnter(Collider& other) {
    // Halt volumes made after the spawner looked for them become known when a car meets one.
    if (auto* spawner = gameObject().getComponentInParent<TrafficSpawner>())
        spawner->noticeVolume(other);
}

void TrafficCar::place(const LaneNetwork& network, int lane, float s) {
    route_[0] = lane;
    routeCount_ = 1;
    s_ = s;
    const LanePose p = network.poseAt(lane, s);
    position_ = flat(p.position);
    yaw_ = std::atan2(p.direction.x, p.direction.z);
    heading_ = {std::sin(yaw_), std::cos(yaw_)};
    v_ = 0;
    held_ = -1;
    pastHeld_ = false;
    request_ = -1;
    ready_ = false;
    requestSince_ = -1;
    holdIdle_ = 0;
    stopped_ = 0;
    leftTown_ = false;
    wait_ = TrafficWait::None;
    obstacleDist_ = haltDist_ = laneEndDist_ = kNothing;
    sampled_ = false;
    sampledLane_ = -1;
    freeSpeedKnown_ = false;
    const Vec3 at = transform().position();
    transform().setPositionAndRotation({position_.x, at.y, position_.y},
                                       Quat::yaw(yaw_ * kRadToDeg));
    if (auto* body = gameObject().getComponent<RigidBody>()) body->setVelocity({});
}

TrafficBox TrafficCar::footprint() const {
    TrafficBox b;
    b.centre = position_;
    b.forward = heading_;
    b.halfWidth = 0.5f * width;
    b.halfLength = 0.5f * length;
    b.velocity = b.forward * v_;
    b.owner = this;
    return b;
}

void TrafficCar::grant(int connector) {
    held_ = connector;
    pastHeld_ = false;
    holdIdle_ = 0;
    if (routeCount_ >= 2 && route_[1] == connector) junctionAhead_ = false;
}

void TrafficCar::extendRoute(const TrafficView& view) {
    while (routeCount_ > 0 && routeCount_ < kRoute) {
        const Lane& last = view.network.lane(route_[std::size_t(routeCount_ - 1)]);
        if (last.next.empty()) break;
        route_[std::size_t(routeCount_)] =
            last.next[std::size_t(view.random.below(int(last.next.size())))];
        ++routeCount_;
    }
}

// The pose `ahead` metres along the route from the centre; false past the route's end
// (out then holds the end, pushed on along its direction).
bool TrafficCar::routePose(const LaneNetwork& network, float ahead, LanePose& out) const {
    float s = s_ + ahead;
    for (int i = 0; i < routeCount_; ++i) {
        const int lane = route_[std::size_t(i)];
        const float len = network.lane(lane).length;
        if (s <= len || i + 1 == routeCount_) {
            out = network.poseAt(lane, std::min(s, len));
            if (s > len) {
                out.position += out.direction * (s - len);
                return false;
            }
            return true;
        }
        s -= len;
    }
    return false;
}

void TrafficCar::popLane() {
    if (held_ >= 0 && route_[0] == held_) {
        pastHeld_ = true;
    } else if (pastHeld_) { // the exit lane was shorter than the car
        held_ = -1;
        pastHeld_ = false;
    }
    for (int i = 1; i < routeCount_; ++i)
        route_[std::size_t(i - 1)] = route_[std::size_t(i)];
    --routeCount_;
    requestSince_ = -1; // a claim is spent once the car is past the lane it was made on
}

// [SECTION] Corridor

// Where the edge of box h lies between samples a and b (one inside, one outside), as a
// distance from the front; a few halvings of the half-metre step.
float TrafficCar::edgeBetween(const TrafficBox& h, int a, int b) {
    const Vec2 pa = sample(a), pb = sample(b);
    const bool insideA = h.contains(pa, 0);
    float lo = 0, hi = 1; // fractions from a toward b; the edge lies between
    for (int i = 0; i < 6; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (h.contains(pa + (pb - pa) * mid, 0) == insideA)
            lo = mid;
        else
            hi = mid;
    }
    return (a + 0.5f * (lo + hi) * float(b - a)) * kSampleStep;
}

// One sample of the corridor ahead of the front bumper, exactly the point routePose gives
// at that distance: walking on from laneIndex and segment (where an earlier sample of this
// walk lay, or any segment of that lane before it), which it leaves where this one lies.
// Each sample's arc position is s_ + ahead less the lengths of the lanes before it, taken
// off one by one, so a sample is the same to the last bit however the walk got there.
// False for the sample past the route's end (the town ends there; nothing is looked for
// beyond).
bool TrafficCar::walkTo(int k, int& laneIndex, int& segment, Vec2& out) const {
    return walkAt(0.5f * length + k * kSampleStep, laneIndex, segment, out);
}

// The same walk to the point `ahead` metres from the centre, a sample's or any other.
bool TrafficCar::walkAt(float ahead, int& laneIndex, int& segment, Vec2& out) const {
    const LaneNetwork& net = *sampledNet_;
    float s = s_ + ahead;
    for (int i = 0; i < laneIndex; ++i)
        s -= routeLengths_[std::size_t(i)];
    while (laneIndex + 1 < routeCount_ && s > routeLengths_[std::size_t(laneIndex)]) {
        s -= routeLengths_[std::size_t(laneIndex)];
        ++laneIndex;
        segment = 0;
    }
    const Lane& lane = net.lane(route_[std::size_t(laneIndex)]);
    const int last = int(lane.points.size()) - 2;
    if (last < 0 || s > lane.length) {
        // Past the end of the route, or a lane too short to walk: as routePose has it.
        LanePose p;
        const bool onRoute = routePose(net, ahead, p);
        out = flat(p.position);
        return onRoute;
    }
    const float* arc = lane.arc.data();
    while (segment > 0 && arc[segment] > s) // a walk that starts where the car stood before
        --segment;
    while (segment < last && arc[segment + 1] <= s)
        ++segment;
    const Vec3 a = lane.points[std::size_t(segment)], b = lane.points[std::size_t(segment) + 1];
    const float seg = arc[segment + 1] - arc[segment];
    const float t = seg > 1e-6f ? std::clamp((s - arc[segment]) / seg, 0.0f, 1.0f) : 0;
    out = {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
    return true;
}

// The samples of run c up to (not including) upTo: walkTo's walk, with each lane's
// figures looked up once.
void TrafficCar::fillChunk(int c, int upTo) {
    int laneIndex = chunkLane_[std::size_t(c)], segment = chunkSegment_[std::size_t(c)];
    const int end = std::min({sampleCount_, (c + 1) * kChunk, upTo});
    const float halfL = 0.5f * length;
    int k = c * kChunk + chunkTaken_[std::size_t(c)];
    while (k < end) {
        const Lane& lane = sampledNet_->lane(route_[std::size_t(laneIndex)]);
        const int last = int(lane.points.size()) - 2;
        const float len = routeLengths_[std::size_t(laneIndex)];
        const bool lastLane = laneIndex + 1 == routeCount_;
        const float* arc = lane.arc.data();
        const Vec3* points = lane.points.data();
        for (; k < end; ++k) {
            float s = s_ + (halfL + k * kSampleStep);
            for (int i = 0; i < laneIndex; ++i)
                s -= routeLengths_[std::size_t(i)];
            if (s > len && !lastLane) { // on along the next lane
                ++laneIndex;
                segment = 0;
                break;
            }
            if (last < 0 || s > len) { // as walkTo has it
                walkTo(k, laneIndex, segment, samples_[std::size_t(k)]);
                continue;
            }
            while (segment > 0 && arc[segment] > s)
                --segment;
            while (segment < last && arc[segment + 1] <= s)
                ++segment;
            const Vec3 a = points[segment], b = points[segment + 1];
            const float seg = arc[segment + 1] - arc[segment];
            const float t = seg > 1e-6f ? std::clamp((s - arc[segment]) / seg, 0.0f, 1.0f) : 0;
            samples_[std::size_t(k)] = {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
        }
    }
    chunkLane_[std::size_t(c)] = laneIndex;
    chunkSegment_[std::size_t(c)] = segment;
    chunkTaken_[std::size_t(c)] =
        std::uint8_t(std::max(end - c * kChunk, int(chunkTaken_[std::size_t(c)])));
}

// The corridor ahead of the front bumper, up to kSamples samples every half metre. Only
// the bounds of each run of samples are found here (a car that stands on the same route
// keeps them and the samples taken); the samples follow when a test needs them.
void TrafficCar::sampleRoute(const LaneNetwork& net) {
    const bool sameRoute =
        sampled_ && sampledNet_ == &net && sampledLength_ == length &&
        sampledRouteCount_ == routeCount_ &&
        std::equal(route_.begin(), route_.begin() + routeCount_, sampledRoute_.begin());
    if (sameRoute && sampledS_ == s_) return;
    chunkTaken_.fill(0);
    if (sameRoute && boundsKept_ && s_ >= boundsS_ && s_ - boundsS_ <= kBoundsAhead) {
        // On along the same route, less far than the bounds were taken for: they still hold
        // every sample, and each run's walk starts where its first sample lay then (behind
        // where it lies now, on the same lane or one before).
        chunkLane_ = chunkStartLane_;
        chunkSegment_ = chunkStartSegment_;
        sampledS_ = s_;
        return;
    }
    boundsKept_ = false;
    sampledNet_ = &net;
    bool walkable = true; // every lane of the route can be walked point by point
    for (int i = 0; i < routeCount_; ++i) {
        const Lane& l = net.lane(route_[std::size_t(i)]);
        routeLengths_[std::size_t(i)] = l.length;
        walkable = walkable && l.points.size() >= 2;
    }
    const int lastLane = routeCount_ - 1;
    const float lastLength = routeLengths_[std::size_t(lastLane)];
    auto pastEnd = [&](int k) { // as walkTo finds it: on the last lane, beyond its end
        float s = s_ + (0.5f * length + k * kSampleStep);
        for (int i = 0; i < lastLane; ++i)
            s -= routeLengths_[std::size_t(i)];
        return s > lastLength;
    };
    // The walk start for k = 0: the segment the last walk began at, when on the same lane.
    int laneIndex = 0, segment = 0;
    {
        float s = s_ + 0.5f * length;
        while (laneIndex + 1 < routeCount_ && s > routeLengths_[std::size_t(laneIndex)])
            s -= routeLengths_[std::size_t(laneIndex++)];
        const Lane& l = net.lane(route_[std::size_t(laneIndex)]);
        if (route_[std::size_t(laneIndex)] == sampledLane_)
            segment = std::clamp(sampledSegment_, 0, std::max(0, int(l.points.size()) - 2));
    }
    // The samples end at kSamples, or with the first one past the route's end.
    sampleCount_ = kSamples;
    if (pastEnd(kSamples - 1)) {
        int lo = 0, hi = kSamples - 1; // the first past the end lies in [lo, hi]
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (pastEnd(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        sampleCount_ = lo + 1;
    }
    // Each run is bounded by its first sample, the first of the next run (or the last
    // sample) and the lane points between: a little more road than the run holds. When the
    // route reaches well past the look-ahead, the bounds reach kBoundsAhead further, so that
    // they hold the run's samples until the car has driven that far on the same route.
    float routeAhead = -s_;
    for (int i = 0; i < routeCount_; ++i)
        routeAhead += routeLengths_[std::size_t(i)];
    const float reachAhead = 0.5f * length + (kSamples - 1) * kSampleStep + kBoundsAhead;
    const bool keep = walkable && sampleCount_ == kSamples && routeAhead > reachAhead + 0.5f;
    const float extra = keep ? kBoundsAhead : 0.0f;
    chunkLane_[0] = laneIndex;
    chunkSegment_[0] = segment;
    Vec2 a;
    walkTo(0, laneIndex, segment, a);
    sampledLane_ = route_[std::size_t(laneIndex)];
    sampledSegment_ = segment;
    for (int c = 0; c * kChunk < sampleCount_; ++c) {
        const int first = c * kChunk;
        const int next = std::min(first + kChunk, sampleCount_ - 1);
        Vec2 lo = a, hi = a;
        if (next > first || extra > 0) {
            const int fromLane = laneIndex, fromSegment = segment;
            Vec2 b;
            bool nextOnRoute = walkTo(next, laneIndex, segment, b);
            const int nextLane = laneIndex, nextSegment = segment;
            lo = {std::min(lo.x, b.x), std::min(lo.y, b.y)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
            if (extra > 0) { // the far end of the stretch, past the next run's first sample
                Vec2 far;
                nextOnRoute =
                    walkAt(0.5f * length + next * kSampleStep + extra, laneIndex, segment, far);
                lo = {std::min(lo.x, far.x), std::min(lo.y, far.y)};
                hi = {std::max(hi.x, far.x), std::max(hi.y, far.y)};
            }
            // The lane points the samples between pass.
            for (int li = fromLane; li <= laneIndex; ++li) {
                const std::vector<Vec3>& pts = net.lane(route_[std::size_t(li)]).points;
                const int from = li == fromLane ? fromSegment + 1 : 0;
                const int to = li < laneIndex || !nextOnRoute ? int(pts.size()) - 1 : segment;
                for (int i = from; i <= to; ++i) {
                    const Vec2 p = flat(pts[std::size_t(i)]);
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                }
            }
            laneIndex = nextLane; // the walk goes on from the next run's first sample
            segment = nextSegment;
            a = b;
            if (next == first + kChunk && c + 1 < kChunks) { // the walk stands at the next run
                chunkLane_[std::size_t(c + 1)] = laneIndex;
                chunkSegment_[std::size_t(c + 1)] = segment;
            }
        }
        if (!walkable) {
            // A route with a lane that cannot be walked: bounds from the samples themselves.
            fillChunk(c, first + kChunk);
            const int end = std::min(sampleCount_, first + kChunk);
            lo = hi = samples_[std::size_t(first)];
            for (int k = first + 1; k < end; ++k) {
                const Vec2 p = samples_[std::size_t(k)];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        }
        chunkLo_[std::size_t(c)] = lo;
        chunkHi_[std::size_t(c)] = hi;
    }
    for (int c = 0; c * kChunk < sampleCount_; ++c) {
        const Vec2 clo = chunkLo_[std::size_t(c)], chi = chunkHi_[std::size_t(c)];
        corridorLo_ =
            c == 0 ? clo : Vec2{std::min(corridorLo_.x, clo.x), std::min(corridorLo_.y, clo.y)};
        corridorHi_ =
            c == 0 ? chi : Vec2{std::max(corridorHi_.x, chi.x), std::max(corridorHi_.y, chi.y)};
    }
    boundsKept_ = keep;
    boundsS_ = s_;
    chunkStartLane_ = chunkLane_;
    chunkStartSegment_ = chunkSegment_;
    sampled_ = true;
    sampledS_ = s_;
    sampledLength_ = length;
    sampledRouteCount_ = routeCount_;
    std::copy(route_.begin(), route_.begin() + routeCount_, sampledRoute_.begin());
}

// The first of the samples before `limit` that b grown by `grow` contains, or limit. Runs of
// samples whose bounds miss b's bounds are passed over without a test.
int TrafficCar::firstInside(const TrafficBox& b, float grow, int limit) {
    Vec2 half;
    return firstInside(b, grow, limit, boundsOf(b, grow, half) ? &half : nullptr);
}

// The same, with the half sides of b's bounds given (null: b has none).
int TrafficCar::firstInside(const TrafficBox& b, float grow, int limit, const Vec2* half) {
    const bool bounded = half != nullptr;
    const Vec2 lo = bounded ? b.centre - *half : Vec2{}, hi = bounded ? b.centre + *half : Vec2{};
    if (bounded && (corridorHi_.x < lo.x || corridorLo_.x > hi.x || corridorHi_.y < lo.y ||
                    corridorLo_.y > hi.y))
        return limit;
    for (int c = 0; c * kChunk < limit; ++c) {
        if (bounded) {
            const Vec2 clo = chunkLo_[std::size_t(c)], chi = chunkHi_[std::size_t(c)];
            if (chi.x < lo.x || clo.x > hi.x || chi.y < lo.y || clo.y > hi.y) continue;
        }
        // Samples are taken a few at a time, as far as the test goes.
        const int first = c * kChunk, end = std::min(limit, first + kChunk);
        for (int k = first; k < end; ++k) {
            if (k - first >= chunkTaken_[std::size_t(c)]) fillChunk(c, std::min(end, k + 4));
            if (b.contains(samples_[std::size_t(k)], grow)) return k;
        }
    }
    return limit;
}

// [SECTION] Sensing

// The nearest solid footprint in the corridor (obstacleDist_, obstacleSpeed_). With a
// junction ahead (claimFrom: the connector's start, exitFrom: its end, both from the front)
// it also returns the nearest one that takes room the car needs to get through: anything
// past the connector, and on the connector whatever drives our way or stands. A car that
// merely crosses the connector is left to the reservations; counting it here would keep a
// car at the line from ever being ready while a stream crosses in front of it.
float TrafficCar::findObstacles(const TrafficView& view, float claimFrom, float exitFrom) {
    const float halfL = 0.5f * length, halfW = 0.5f * width;
    const float reach = halfL + kSamples * kSampleStep;
    const float grow = halfW + kCorridorMargin;
    const bool judgeRoom = claimFrom < kNothing;
    obstacleDist_ = kNothing;
    obstacleSpeed_ = 0;
    // The nearest sample reached, and of the footprints reaching it the first in the
    // picture, whatever order they are visited in.
    int best = sampleCount_, bestIndex = -1, room = sampleCount_;
    const TrafficGrid* grid =
        view.grid && view.grid->usable() && view.grid->size() == int(view.obstacles.size())
            ? view.grid
            : nullptr;
    auto look = [&](int index) {
        const TrafficBox& o = view.obstacles[std::size_t(index)];
        Vec2 half;
        bool bounded = true;
        if (grid) {
            half = grid->bounds(index, grow) + Vec2{kBoundsSlack, kBoundsSlack};
            // Most of what the grid offers lies beside the corridor: out at once.
            if (corridorHi_.x < o.centre.x - half.x || corridorLo_.x > o.centre.x + half.x ||
                corridorHi_.y < o.centre.y - half.y || corridorLo_.y > o.centre.y + half.y)
                return;
        } else {
            bounded = boundsOf(o, grow, half);
        }
        if (o.owner == this) return;
        const float far = reach + o.halfLength + o.halfWidth + halfW + 1;
        if ((o.centre - position_).lengthSquared() > far * far) return;
        // Past the nearest yet (and past room, when judged) nothing it reaches counts.
        const int limit = std::min(sampleCount_, judgeRoom ? std::max(best + 1, room) : best + 1);
        const int k = firstInside(o, grow, limit, bounded ? &half : nullptr);
        if (k == limit) return; // the first sample it reaches is the nearest
        const Vec2 here = samples_[std::size_t(k)];
        Vec2 dir = k + 1 < sampleCount_ ? sample(k + 1) - here : heading_;
        const float l = dir.length();
        dir = l > 1e-6f ? dir / l : heading_;
        if (k < best || (k == best && index < bestIndex)) {
            best = k;
            bestIndex = index;
            obstacleSpeed_ = dot2(o.velocity, dir);
        }
        const float d = k * kSampleStep;
        if (judgeRoom && k < room && d > claimFrom &&
            (d >= exitFrom || dot2(o.forward, dir) > kSameWay ||
             o.velocity.lengthSquared() < kStandingObstacleMs * kStandingObstacleMs))
            room = k;
    };
    if (sampleCount_ > 0 && grid) {
        // A footprint reaching a sample has its centre within this of the corridor's bounds.
        const float r = grid->reach() + 1.4143f * grow * grid->stretch() + kBoundsSlack;
        grid->forEachCentreIn(corridorLo_ - Vec2{r, r}, corridorHi_ + Vec2{r, r}, look);
    } else {
        for (int i = 0; i < int(view.obstacles.size()); ++i)
            look(i);
    }
    if (best < sampleCount_) obstacleDist_ = best * kSampleStep;
    return room < sampleCount_ ? room * kSampleStep : kNothing;
}

// A halt ahead: stop short of it. A halt that turns on with the front already inside:
// stop before its far side when the brakes can make it, else go on through, as a driver
// does who is at the line when the light changes.
void TrafficCar::findHalts(const TrafficView& view) {
    haltDist_ = kNothing;
    for (const TrafficBox& h : view.halts) {
        int k = firstInside(h, 0, sampleCount_);
        if (k == sampleCount_) continue;
        if (k > 0) {
            haltDist_ = std::min(haltDist_, edgeBetween(h, k - 1, k));
            continue;
        }
        while (k < sampleCount_ && h.contains(sample(k), 0))
            ++k;
        if (k == sampleCount_) { // the volume reaches past what the car looks at
            haltDist_ = 0;
            continue;
        }
        const float farSide = edgeBetween(h, k - 1, k);
        if (v_ * v_ <= 2 * emergencyBrakingMs2 * farSide + kArriveMs * kArriveMs)
            haltDist_ = std::min(haltDist_, farSide);
    }
}

void TrafficCar::sense(const TrafficView& view) {
    const LaneNetwork& net = view.network;
    extendRoute(view);
    request_ = -1;
    ready_ = false;
    if (routeCount_ == 0) return;
    sampleRoute(net);
    findHalts(view);

    const Lane& here = net.lane(route_[0]);
    laneEndDist_ = here.length - s_ - 0.5f * length;
    const bool haltFirst = haltDist_ <= laneEndDist_ + kHaltStandoff;
    // A grant not yet used goes back when a halt turns on before the junction (if the car
    // can still stop for it) or when the car has stood with it too long: a held connector
    // keeps every crossing one shut. Not once the front is over the line: the car is in
    // the way of the crossing ones then, and must be let through.
    if (held_ >= 0 && !pastHeld_ && routeCount_ >= 2 && route_[1] == held_ && laneEndDist_ > 0) {
        const float toHalt = std::max(0.0f, haltDist_ - kHaltStandoff);
        const bool stopsForHalt = haltFirst && v_ * v_ <= 2 * emergencyBrakingMs2 * toHalt;
        if (stopsForHalt || holdIdle_ > holdSeconds) {
            held_ = -1;
            holdIdle_ = 0;
        }
    }
    junctionAhead_ = false;
    float connectorLength = 0;
    if (routeCount_ >= 2) {
        const Lane& con = net.lane(route_[1]);
        if (con.connector && con.junction >= 0 && held_ != route_[1]) {
            junctionAhead_ = true;
            connectorLength = con.length;
        }
    }
    const float roomBlocked =
        findObstacles(view, junctionAhead_ ? laneEndDist_ : kNothing,
                      junctionAhead_ ? laneEndDist_ + connectorLength : kNothing);
    if (!junctionAhead_ || pastHeld_) return;
    const float askWithin = std::max(8.0f, v_ * v_ / (2 * brakingMs2) + 4);
    const bool firstInLine = obstacleDist_ > laneEndDist_;
    if (laneEndDist_ <= askWithin && firstInLine && !haltFirst) {
        request_ = route_[1];
        requestDistance_ = laneEndDist_;
        ready_ = roomBlocked >= laneEndDist_ + connectorLength + length + minimumGapMetres;
    }
}

// [SECTION] Driving

// A car that has not moved on the same route keeps the free speed it found last.
float TrafficCar::freeSpeed(const LaneNetwork& net) {
    if (freeSpeedKnown_ && sampledNet_ == &net && freeSpeedAt_ == s_ &&
        freeSpeedFigures_ == Vec3{length, brakingMs2, lateralAccelerationMs2} &&
        freeSpeedRouteCount_ == routeCount_ &&
        std::equal(route_.begin(), route_.begin() + routeCount_, freeSpeedRoute_.begin()))
        return freeSpeed_;
    freeSpeed_ = findFreeSpeed(net);
    freeSpeedKnown_ = sampledNet_ == &net;
    freeSpeedAt_ = s_;
    freeSpeedFigures_ = {length, brakingMs2, lateralAccelerationMs2};
    freeSpeedRouteCount_ = routeCount_;
    std::copy(route_.begin(), route_.begin() + routeCount_, freeSpeedRoute_.begin());
    return freeSpeed_;
}

float TrafficCar::findFreeSpeed(const LaneNetwork& net) const {
    float v0 = metresPerSecondFromKmh(net.lane(route_[0]).speedLimitKmh);
    // Every point of the route ahead whose bend or limit asks for less, reached by
    // comfortable braking from here.
    float base = -s_;
    const float horizon = 0.5f * length + kSamples * kSampleStep;
    for (int i = 0; i < routeCount_ && base < horizon; ++i) {
        const int lane = route_[std::size_t(i)];
        const Lane& l = net.lane(lane);
        if (i > 0) {
            const float limit = metresPerSecondFromKmh(l.speedLimitKmh);
            const float d = std::max(0.0f, base - 0.5f * length);
            v0 = std::min(v0, std::sqrt(limit * limit + 2 * brakingMs2 * d));
        }
        for (std::size_t k = 1; k + 1 < l.points.size(); ++k) {
            const float at = base + l.arc[k];
            if (at < -0.5f * length) continue;
            if (at > horizon) break;
            const float kappa = net.curvatureAt(lane, int(k));
            if (kappa < 1e-4f) continue;
            const float bend = std::sqrt(lateralAccelerationMs2 / kappa);
            const float d = std::max(0.0f, at - 0.5f * length);
            v0 = std::min(v0, std::sqrt(bend * bend + 2 * brakingMs2 * d));
        }
        base += l.length;
    }
    return std::max(v0, 0.5f);
}

// The intelligent-driver acceleration toward a leader `gap` metres ahead.
float TrafficCar::idm(float gap, float leaderSpeed, float standstill, float freeV) const {
    const float a = accelerationMs2;
    const float dv = v_ - leaderSpeed;
    const float wanted = standstill + std::max(0.0f, v_ * headwaySeconds +
                                                         v_ * dv / (2 * std::sqrt(a * brakingMs2)));
    const float ratio = v_ / freeV;
    const float s = std::max(gap, 0.01f);
    return a * (1 - ratio * ratio * ratio * ratio - (wanted / s) * (wanted / s));
}

void TrafficCar::drive(const TrafficView& view, float dt) {
    const LaneNetwork& net = view.network;
    if (routeCount_ == 0 || dt <= 0) return;
    const float v0 = freeSpeed(net);
    const float ratio = v_ / v0;
    float accel = accelerationMs2 * (1 - ratio * ratio * ratio * ratio);
    wait_ = TrafficWait::None;
    bool arrived = false; // at the place to stand: the driver's creeping ends here
    auto consider = [&](float gap, float leader, float standstill, TrafficWait why) {
        if (gap >= kNothing) return;
        const float a = idm(gap, leader, standstill, v0);
        if (a < accel) {
            accel = a;
            wait_ = why;
            arrived = gap <= standstill + kArriveMetres && v_ < kArriveMs && leader < kArriveMs;
        }
    };
    consider(obstacleDist_, std::max(0.0f, obstacleSpeed_), minimumGapMetres,
             TrafficWait::Obstacle);
    consider(haltDist_ - kHaltStandoff, 0, 0.01f, TrafficWait::Halt);
    if (junctionAhead_) consider(laneEndDist_ - kJunctionStandoff, 0, 0.01f, TrafficWait::Junction);
    accel = std::clamp(accel, -emergencyBrakingMs2, accelerationMs2);
    if (accel >= 0 && wait_ != TrafficWait::None && v_ > 0.5f) wait_ = TrafficWait::None;

    float v = std::max(0.0f, v_ + accel * dt);
    if ((accel < 0 && v < kStandingMs) || arrived) v = 0;
    float travel = v * dt;
    // Hard limits that do not rest on braking: the front stays a sample short of the
    // nearest solid footprint, and out of a junction it holds no reservation for.
    if (obstacleDist_ < kNothing)
        travel = std::min(travel, std::max(0.0f, obstacleDist_ - kSampleStep));
    if (junctionAhead_) travel = std::min(travel, std::max(0.0f, laneEndDist_));
    v = travel / dt;

    // Pure pursuit of a point ahead on the route.
    if (travel > 0) {
        const float lookAhead = std::clamp(3 + 0.5f * v, 3.5f, 10.0f);
        LanePose target;
        routePose(net, lookAhead, target);
        const Vec2 f = heading_;
        const Vec2 d = flat(target.position) - position_;
        const float lat = dot2(d, rightOf(f));
        const float dd = d.lengthSquared();
        const float kappa = dd > 1e-6f ? std::clamp(2 * lat / dd, -maxCurvature, maxCurvature) : 0;
        const float turn = kappa * travel;
        const float mid = yaw_ + 0.5f * turn;
        position_ += Vec2{std::sin(mid), std::cos(mid)} * travel;
        yaw_ += turn;
        if (yaw_ > kPi) yaw_ -= 2 * kPi;
        if (yaw_ < -kPi) yaw_ += 2 * kPi;
        heading_ = {std::sin(yaw_), std::cos(yaw_)};
        updateProgress(net, travel);
    }
    v_ = v;
    stopped_ = v_ < kStandingMs ? stopped_ + dt : 0;
    const bool waitingToEnter = held_ >= 0 && !pastHeld_ && routeCount_ >= 2 && route_[1] == held_;
    holdIdle_ = waitingToEnter && v_ < kStandingMs ? holdIdle_ + dt : 0;
    if (routeCount_ > 0) {
        const Lane& l = net.lane(route_[0]);
        leftTown_ = l.next.empty() && s_ + 0.5f * length >= l.length;
    }
    pushPose();
}

void TrafficCar::updateProgress(const LaneNetwork& net, float travel) {
    const Vec3 p{position_.x, 0, position_.y};
    const Lane& l = net.lane(route_[0]);
    float dist = 0;
    const float reach = s_ + travel + 1;
    float s = net.project(route_[0], p, s_ - 0.5f, reach, dist);
    if (reach > l.length && routeCount_ > 1) {
        float d2 = 0;
        const float s2 = net.project(route_[1], p, 0, reach - l.length, d2);
        if (d2 < dist || (s >= l.length - 1e-3f && d2 <= dist + 1e-3f)) {
            popLane();
            s = s2;
        }
    }
    s_ = s;
    if (pastHeld_ && s_ - 0.5f * length > kReleaseClear) {
        held_ = -1;
        pastHeld_ = false;
    }
}

void TrafficCar::pushPose() {
    const Quat heading = Quat::yaw(yaw_ * kRadToDeg);
    if (auto* body = gameObject().getComponent<RigidBody>()) {
        // The body moves in the ground plane: the height stays as the transform has it.
        body->setVelocity(Vec3{heading_.x, 0, heading_.y} * v_);
        body->movePosition({position_.x, 0, position_.y});
        body->moveRotation(heading);
    } else {
        const Vec3 at{position_.x, transform().position().y, position_.y};
        transform().setPositionAndRotation(at, heading);
    }
}

// [SECTION] Building

GameObject& buildTrafficCar(Scene& scene, GameObject* parent, const TrafficCarSpec& figures) {
    GameObject& root = scene.createObject(figures.name, parent);
    root.tag = "TrafficCar";
    auto& body = root.addComponent<RigidBody>();
    body.isKinematic = true;
    body.mass = figures.mass;
    auto& shell = root.addComponent<BoxCollider>();
    shell.setSize({figures.size.x, 1.5f, figures.size.y});
    auto& car = root.addComponent<TrafficCar>();
    car.width = figures.size.x;
    car.length = figures.size.y;
    if (!figures.drawBody) return root;
    // What the player sees: the town's car body, painted, its base on the road.
    GameObject& look = scene.createObject("Body", &root);
    look.transform.setLocalScale({figures.size.x, 1.4f, figures.size.y});
    look.transform.setLocalPosition({0, 0.7f, 0});
    auto& drawn = look.addComponent<MeshRenderer>();
    drawn.mesh = "car";
    drawn.material() = Material("Paint", figures.color);
    return root;
}

} // namespace kb
