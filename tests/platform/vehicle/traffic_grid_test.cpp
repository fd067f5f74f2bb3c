// The traffic picture's grid: a query visits exactly the boxes whose centres lie in the
// rectangle, each once, as a scan of every box would find them.

#include "vehicle/traffic_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kb;

namespace {

float uniform(LaneRandom& r, float lo, float hi) {
    return lo + (hi - lo) * float(r.nextBits() >> 40) / float(1 << 24);
}

// Random towns: a small one (one cell), a usual one, a wide one whose cells grow past the
// smallest size, and one with every box in one place.
struct Town {
    const char* name;
    int boxes;
    float side; // metres
};

TEST(TrafficGrid, AQueryVisitsExactlyTheCentresInItsRectangle) {
    const Town towns[] = {
        {"small", 5, 3}, {"usual", 120, 150}, {"wide", 300, 4000}, {"heap", 40, 0}};
    LaneRandom r{7};
    for (const Town& town : towns) {
        SCOPED_TRACE(town.name);
        std::vector<TrafficBox> boxes(std::size_t(town.boxes));
        for (TrafficBox& b : boxes) {
            b.centre = {uniform(r, -0.5f * town.side, 0.5f * town.side) + 40,
                        uniform(r, -0.5f * town.side, 0.5f * town.side) - 25};
            const float yaw = uniform(r, -3.2f, 3.2f);
            b.forward = {std::sin(yaw), std::cos(yaw)};
            b.halfLength = uniform(r, 0.2f, 2.5f);
            b.halfWidth = uniform(r, 0.2f, 1.0f);
        }
        TrafficGrid grid;
        grid.build(boxes);
        ASSERT_TRUE(grid.usable());
        float reach = 0;
        for (const TrafficBox& b : boxes)
            reach = std::max(reach, b.halfLength + b.halfWidth);
        EXPECT_NEAR(grid.reach(), reach, 1e-4f);
        for (int q = 0; q < 200; ++q) {
            const float span = std::max(town.side, 10.0f);
            const Vec2 a{uniform(r, -span, span) + 40, uniform(r, -span, span) - 25};
            const Vec2 size{uniform(r, 0, 0.6f * span), uniform(r, 0, 0.6f * span)};
            const Vec2 lo = a, hi = a + size;
            std::vector<int> seen, scan;
            grid.forEachCentreIn(lo, hi, [&](int i) { seen.push_back(i); });
            for (int i = 0; i < int(boxes.size()); ++i) {
                const Vec2 c = boxes[std::size_t(i)].centre;
                if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y) scan.push_back(i);
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, scan) << "query " << q;
        }
    }
}

TEST(TrafficGrid, ABoxWithoutAHeadingOrACentreMakesTheGridUnusable) {
    std::vector<TrafficBox> boxes(3);
    boxes[1].centre = {12, 4};
    TrafficGrid grid;
    grid.build(boxes);
    EXPECT_TRUE(grid.usable());
    boxes[2].forward = {0, 0};
    grid.build(boxes);
    EXPECT_FALSE(grid.usable());
    boxes[2].forward = {1, 0};
    boxes[0].centre = {NAN, 0};
    grid.build(boxes);
    EXPECT_FALSE(grid.usable());
    // An empty picture is searched without a visit.
    grid.build({});
    int visits = 0;
    grid.forEachCentreIn({-1e9f, -1e9f}, {1e9f, 1e9f}, [&](int) { ++visits; });
    EXPECT_EQ(visits, 0);
}

} // namespace
