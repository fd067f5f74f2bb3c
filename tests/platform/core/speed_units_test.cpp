// The one km/h conversion: the physics, the traffic, the car data and the speedometer all
// go through it, so its factor is pinned here rather than in each of them.

#include "core/math.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(SpeedUnits, KmhAndMetresPerSecondConvertBothWays) {
    struct Row {
        float metresPerSecond, kmh;
    };
    const Row rows[] = {{0, 0}, {10, 36}, {25, 90}, {-5, -18}};
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(kmhFromMetresPerSecond(r.metresPerSecond), r.kmh) << r.metresPerSecond;
        EXPECT_FLOAT_EQ(metresPerSecondFromKmh(r.kmh), r.metresPerSecond) << r.kmh;
    }
    static_assert(kmhFromMetresPerSecond(1) == 3.6f, "usable in constant expressions");
}

} // namespace
