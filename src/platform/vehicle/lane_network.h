#pragma once
// The road network that AI traffic drives on. A lane is a one-way polyline in the ground
// plane (cars drive in point order) with a speed limit and the lanes a car may take at its
// end; a lane with none is where cars leave the town (the spawner recycles them). A
// junction is a circle where the lanes of several roads meet.
//
// link(from, to) joins two lanes. When the end of `from` and the start of `to` lie apart
// it adds a connector lane, a smooth curve between them that is tangent to both, and the
// connector belongs to the junction that holds its middle. Cars reserve connectors, not
// whole junctions: two connectors of one junction conflict when their curves come closer
// than conflictDistance, and only connectors that do not conflict are driven at once.
//
//   LaneNetwork net;
//   int j = net.addJunction({0, 0, 0}, 9);
//   int in = net.addLane({{-60, 0, -1.75f}, {-9, 0, -1.75f}}, 50, true);
//   int out = net.addLane({{1.75f, 0, 9}, {1.75f, 0, 60}}, 50);
//   net.link(in, out); // a left turn through j
//   net.finalize();
//
// Bad data (a lane of fewer than two points, a link to a lane that does not exist) is
// logged with the lane's index and left out; finalize() reports whether anything is left.

#include "core/math.h"

#include <cstdint>
#include <vector>

namespace kb {

struct Lane {
    std::vector<Vec3> points; // world positions in driving order (y is ignored)
    float speedLimitKmh = 50;
    std::vector<int> next; // lanes a car may take at the end; empty: cars leave here
    bool spawn = false;    // cars may enter the town here (see LaneNetwork::spawnLanes)
    bool connector = false;
    int junction = -1; // connectors: the junction they cross, or -1 (a free link)
    bool valid = true; // false once finalize() refused it

    // Filled by finalize().
    std::vector<float> arc;     // arc length at each point, metres
    float length = 0;           // metres
    std::vector<int> conflicts; // connectors of the same junction this one may not share
};

struct Junction {
    Vec3 centre;
    float radius = 8; // metres
};

// A point on a lane: its position and the unit driving direction there (y = 0).
struct LanePose {
    Vec3 position;
    Vec3 direction;
};

// Deterministic random numbers for route choices and spawn places (split-mix), so that
// traffic runs the same for the same seed whatever else the game draws.
struct LaneRandom {
    std::uint64_t state = 1;
    std::uint64_t nextBits();
    // 0 .. n-1; 0 when n <= 1.
    int below(int n);
};

class LaneNetwork {
public:
    float conflictDistance = 3.2f; // metres between connector curves that may be driven at once

    int addJunction(Vec3 centre, float radiusMetres);
    // Returns the lane's index. Points are copied; fewer than two is refused at finalize().
    int addLane(std::vector<Vec3> points, float speedLimitKmh, bool spawn = false);
    // Lets cars go from the end of `from` onto `to`. Returns the index of the connector it
    // added, `to` when the two ends meet (within 0.5 m), or -1 for an unknown lane (logged).
    int link(int from, int to);
    // Measures the lanes, checks the links and finds conflicting connectors. Call once after
    // building; later additions need another call. False when no lane is usable.
    bool finalize();
    bool finalized() const { return finalized_; }

    int laneCount() const { return int(lanes_.size()); }
    const Lane& lane(int index) const { return lanes_[std::size_t(index)]; }
    const std::vector<Junction>& junctions() const { return junctions_; }
    // Road lanes where cars may enter: those marked spawn, or, with none marked, every valid
    // road lane that no link leads into (and, in a closed loop, every valid road lane).
    const std::vector<int>& spawnLanes() const { return spawnLanes_; }
    bool conflicts(int connectorA, int connectorB) const;

    // The pose at an arc position, clamped to the lane.
    LanePose poseAt(int lane, float s) const;
    // The index of the segment that holds arc position s (clamped).
    int segmentAt(int lane, float s) const;
    // The arc position on the lane nearest to p among positions in [sFrom, sTo]; `distance`
    // receives how far p lies from it.
    float project(int lane, Vec3 p, float sFrom, float sTo, float& distance) const;
    // How sharply the lane turns at one of its points (1/m: turn angle over the length of
    // the segments beside it); 0 at its two ends.
    // (Inline: the traffic reads it for every point ahead of every car, every step.)
    float curvatureAt(int lane, int pointIndex) const {
        if (lane < 0 || lane >= laneCount() || std::size_t(lane) >= curvatureOffset_.size())
            return 0;
        const int n = int(lanes_[std::size_t(lane)].points.size());
        if (pointIndex < 0 || pointIndex >= n) return 0;
        return curvature_[std::size_t(curvatureOffset_[std::size_t(lane)] + pointIndex)];
    }

private:
    std::vector<Lane> lanes_;
    std::vector<Junction> junctions_;
    std::vector<int> spawnLanes_;
    std::vector<float> curvature_; // per lane point, flattened by lane (offsets below)
    std::vector<int> curvatureOffset_;
    bool finalized_ = false;

    void findConflicts();
    static float polylineGap(const Lane& a, const Lane& b);
};

} // namespace kb
