// The player car's steering lock in each play mode.

#include "play/steering_locks.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(SteeringLock, TheLockDependsOnThePlayMode) {
    struct Row {
        float mode;
        float degrees;
    };
    const Row rows[] = {{0, 40}, {1, 40}, {3, 35}, {2, 20}, {4, 20}, {-1, 20}, {0.5f, 20}};
    for (const Row& r : rows) {
        const SteeringLock lock = steeringLockForMode(r.mode);
        EXPECT_EQ(lock.maxSteerAngle, r.degrees) << r.mode;
        EXPECT_EQ(lock.highSpeedSteerAngle, r.degrees) << r.mode;
    }
}

} // namespace
