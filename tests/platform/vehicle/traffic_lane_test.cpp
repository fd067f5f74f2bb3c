// The lane network: connectors through junctions, which of them conflict, where cars may
// enter, and what bad data turns into.

#include "traffic_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

TEST(LaneNetwork, LinkedEndsThatMeetNeedNoConnectorAndApartEndsGetATangentCurve) {
    LaneNetwork net;
    const int j = net.addJunction({0, 0, 0}, 9);
    const int a = net.addLane({{0, 0, -40}, {0, 0, -20}}, 50);
    const int b = net.addLane({{0, 0, -20}, {0, 0, -9}}, 50);
    const int c = net.addLane({{9, 0, 0}, {40, 0, 0}}, 30); // a right turn from b
    EXPECT_EQ(net.link(a, b), b);
    const int con = net.link(b, c);
    ASSERT_TRUE(net.finalize());

    const Lane& turn = net.lane(con);
    EXPECT_TRUE(turn.connector);
    EXPECT_EQ(turn.junction, j);
    EXPECT_EQ(turn.speedLimitKmh, 30); // the lower of the two roads
    EXPECT_EQ(turn.next, std::vector<int>{c});
    EXPECT_EQ(net.lane(b).next, std::vector<int>{con});
    // Leaves along b's heading and arrives along c's, without a kink.
    const LanePose start = net.poseAt(con, 0.01f), end = net.poseAt(con, turn.length - 0.01f);
    EXPECT_NEAR(start.direction.z, 1, 0.02f);
    EXPECT_NEAR(end.direction.x, 1, 0.02f);
    // A quarter turn of radius 9 is about 14 m long.
    EXPECT_NEAR(turn.length, 0.5f * kPi * 9, 0.6f);
    // Only entries no link leads into are spawn lanes when none is marked.
    EXPECT_EQ(net.spawnLanes(), std::vector<int>{a});
}

TEST(LaneNetwork, CrossingConnectorsConflictAndOnesThatStayApartDoNot) {
    LaneNetwork net;
    const Crossroads x = addCrossroads(net, {0, 0, 0}, 9, 30);
    ASSERT_TRUE(net.finalize());
    auto connector = [&](int in, int out) {
        for (int n : net.lane(x.in[in]).next)
            if (net.lane(n).next.front() == x.out[out]) return n;
        ADD_FAILURE() << "no connector " << in << " -> " << out;
        return -1;
    };
    const int N = 0, E = 1, S = 2, W = 3;
    // From the north arm heading south: straight on reaches out[S], a right turn (toward
    // -x) reaches out[W].
    struct Case {
        int inA, outA, inB, outB;
        bool conflict;
    } cases[] = {
        {N, S, E, W, true},  // straight across each other
        {N, S, S, N, false}, // straight on, opposite ways: lanes 3.5 m apart
        {N, W, S, E, false}, // right turns from opposite arms
        {N, E, S, W, false}, // opposite left turns pass each other about 4 m apart
        {N, E, S, N, true},  // a left turn across the oncoming straight
        {N, S, N, W, true},  // same entry: they start at one point
        {E, W, S, W, true},  // merging into one exit
    };
    for (const Case& c : cases) {
        const int a = connector(c.inA, c.outA), b = connector(c.inB, c.outB);
        EXPECT_EQ(net.conflicts(a, b), c.conflict) << c.inA << c.outA << " vs " << c.inB << c.outB;
        EXPECT_EQ(net.conflicts(b, a), c.conflict);
    }
    EXPECT_FALSE(net.conflicts(connector(N, S), connector(N, S))); // followers share one
}

TEST(LaneNetwork, BadLanesAndLinksAreLoggedAndLeftOut) {
    LogCapture log;
    LaneNetwork net;
    const int good = net.addLane({{0, 0, 0}, {0, 0, 30}}, 50);
    const int single = net.addLane({{5, 0, 0}}, 50);
    const int slow = net.addLane({{10, 0, 0}, {10, 0, 30}}, -5);
    EXPECT_EQ(net.link(good, 7), -1);
    EXPECT_EQ(net.link(good, single), -1);
    ASSERT_TRUE(net.finalize());
    EXPECT_FALSE(net.lane(single).valid);
    EXPECT_TRUE(net.lane(good).next.empty());
    EXPECT_EQ(net.lane(slow).speedLimitKmh, 30);
    EXPECT_TRUE(log.contains("LaneNetwork: link 0 -> 7"));
    EXPECT_TRUE(log.contains("LaneNetwork: lane 1 has fewer than two points"));
    EXPECT_TRUE(log.contains("LaneNetwork: lane 2 has no positive speed limit"));
    EXPECT_EQ(net.spawnLanes(), (std::vector<int>{good, slow}));

    LaneNetwork empty;
    empty.addLane({}, 50);
    EXPECT_FALSE(empty.finalize());
    EXPECT_TRUE(log.contains("no usable lane"));
}

TEST(LaneNetwork, AClosedLoopHasEveryRoadLaneAsASpawnLane) {
    LaneNetwork net;
    const int loop = addLoop(net, 40, false);
    ASSERT_TRUE(net.finalize());
    EXPECT_EQ(net.spawnLanes(), std::vector<int>{loop});
    EXPECT_EQ(net.lane(loop).next, std::vector<int>{loop});
}

} // namespace
