// What a traffic car sees ahead, against a plain scan: the nearest half-metre sample of its
// corridor that any other car's footprint reaches, found by walking the lane with poseAt
// and testing every footprint at every sample. The car's own search (the picture's grid,
// the bounds of runs of samples, the samples taken only where needed and kept while it
// stands) must give the same distance to the last bit.

#include "traffic_fixture.h"

#include <algorithm>

using namespace kb;
using namespace kb::test;

namespace {

Vec2 flat2(Vec3 v) {
    return {v.x, v.z};
}

// A hairpin: up along +z, a half circle to the right, back down along -z, leading nowhere
// (long straight segments, then short ones round a tight bend). `offset` moves it outward:
// lanes 1.9 m apart reach into each other's corridors by a hand's breadth.
int addHairpin(LaneNetwork& net, float offset) {
    const float r = 8 + offset;
    std::vector<Vec3> pts;
    for (int i = 0; i <= 6; ++i)
        pts.push_back({-offset, 0, i * 10.0f});
    for (int a = 15; a < 180; a += 15)
        pts.push_back({8 - r * std::cos(a * kDegToRad), 0, 60 + r * std::sin(a * kDegToRad)});
    for (int i = 6; i >= 0; --i)
        pts.push_back({16 + offset, 0, i * 10.0f});
    return net.addLane(pts, 50, true);
}

// The distance from car's front to the nearest sample any other footprint reaches, as the
// car would find it from this picture (a large value for none).
float scanAhead(const LaneNetwork& net, const TrafficCar& car,
                const std::vector<TrafficBox>& boxes) {
    const float halfL = 0.5f * car.length, grow = 0.5f * car.width + 0.25f;
    const int lane = car.lane();
    const float len = net.lane(lane).length;
    for (int k = 0; k < 81; ++k) {
        const float s = car.laneDistance() + (halfL + k * 0.5f);
        LanePose p = net.poseAt(lane, std::min(s, len));
        if (s > len) p.position += p.direction * (s - len);
        for (const TrafficBox& b : boxes)
            if (b.owner != &car && b.contains(flat2(p.position), grow)) return k * 0.5f;
        if (s > len) break;
    }
    return 1e9f;
}

TEST_F(TrafficFixture, ACarSeesTheNearestFootprintAheadAsAPlainScanFindsIt) {
    TrafficSpawner* sp = nullptr;
    int inner = -1, outer = -1;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        inner = addHairpin(sp->network, 0);
        outer = addHairpin(sp->network, 1.9f);
    });
    // Cars at random places on both lanes, some touching: queues, gaps, and cars beside
    // the corridor that reach just into it, on the straights and round the bend.
    LaneRandom r{5};
    std::vector<TrafficCar*> cars;
    for (int i = 0; i < 16; ++i) {
        const int lane = i % 2 == 0 ? outer : inner;
        const float at = 3 + float(r.below(1300)) / 10;
        cars.push_back(&placeCar(*sp, lane, at));
    }
    int compared = 0, seen = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        std::vector<TrafficBox> boxes;
        std::vector<float> expected(cars.size(), -1);
        for (TrafficCar* c : cars)
            if (c->gameObject().activeInHierarchy()) boxes.push_back(c->footprint());
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i]->gameObject().activeInHierarchy() && cars[i]->lane() >= 0)
                expected[i] = scanAhead(sp->network, *cars[i], boxes);
        step();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (expected[i] < 0) continue;
            ++compared;
            if (expected[i] < 1e8f) ++seen;
            ASSERT_EQ(cars[i]->clearAhead(), expected[i]) << "car " << i << " frame " << frame;
        }
    }
    // The picture held plenty of both: cars with something ahead and cars with nothing.
    EXPECT_GT(seen, compared / 4);
    EXPECT_LT(seen, compared);
}

} // namespace
