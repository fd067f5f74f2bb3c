// The path-following mover: arrival times, corners, pauses, stop, speed changes,
// loops and paths too short to follow, in a small engine fixture at 60 frames a second.

#include "core/core.h"
#include "path/path_mover.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTol = 1e-3f;

#define EXPECT_NEAR_VEC(a, b)                                                                      \
    do {                                                                                           \
        const Vec3 a_ = (a), b_ = (b);                                                             \
        EXPECT_NEAR(a_.x, b_.x, kTol);                                                             \
        EXPECT_NEAR(a_.y, b_.y, kTol);                                                             \
        EXPECT_NEAR(a_.z, b_.z, kTol);                                                             \
    } while (0)

struct PathFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    GameObject* car = nullptr;
    PathMover* mover = nullptr;
    int finishedCalls = 0;

    // A scene with one car carrying the mover, at (100, 0, 100) so that a start that
    // does not place it on the path shows.
    void load(std::vector<Vec3> points, float speed) {
        engine.registerScene("Path", [&, points, speed](Scene& s) {
            car = &s.createObject("Car");
            car->transform.setPosition({100, 0, 100});
            mover = &car->addComponent<PathMover>();
            mover->setPath(points);
            mover->speed = speed;
            mover->onFinished = [this] { ++finishedCalls; };
        });
        ASSERT_TRUE(engine.loadSceneNow("Path"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    Vec3 position() const { return car->transform.position(); }
    float yaw() const { return car->transform.rotation().yawDegrees(); }
};

// 9 m/s is 0.15 m a frame: the corner at 3.05 m falls inside frame 21, the end at
// 5.05 m inside frame 34.
const std::vector<Vec3> kLPath = {{0, 0, 0}, {3.05f, 0, 0}, {3.05f, 0, 2}};

TEST_F(PathFixture, ArrivesAtEachPointWhenItsDistanceIsCoveredAndPassesTheCornerExactly) {
    load(kLPath, 9);
    mover->startMoving();
    EXPECT_NEAR_VEC(position(), (Vec3{0, 0, 0}));
    EXPECT_NEAR(yaw(), 90, 0.01);

    float maxX = 0, maxZ = 0;
    for (int f = 1; f <= 33; ++f) {
        frames(1);
        maxX = std::max(maxX, position().x);
        maxZ = std::max(maxZ, position().z);
        if (f == 20) EXPECT_NEAR_VEC(position(), (Vec3{3.0f, 0, 0}));
        if (f == 21) {
            // The 0.1 m left over at the corner went onto the second segment.
            EXPECT_NEAR_VEC(position(), (Vec3{3.05f, 0, 0.1f}));
            EXPECT_NEAR(yaw(), 0, 0.01);
        }
    }
    EXPECT_LE(maxX, 3.05f + 1e-5f);
    EXPECT_NEAR_VEC(position(), (Vec3{3.05f, 0, 1.9f}));
    EXPECT_TRUE(mover->isMoving());
    EXPECT_FALSE(mover->finished());
    EXPECT_EQ(finishedCalls, 0);

    frames(1); // frame 34 covers the last 0.1 m and would go 0.05 m further
    EXPECT_NEAR_VEC(position(), (Vec3{3.05f, 0, 2}));
    EXPECT_TRUE(mover->finished());
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_NEAR(mover->distanceTravelled(), 5.05f, kTol);

    frames(30);
    EXPECT_NEAR_VEC(position(), (Vec3{3.05f, 0, 2}));
    EXPECT_LE(std::max(maxZ, position().z), 2 + 1e-5f);
    EXPECT_EQ(finishedCalls, 1);

    // A finished run starts again from the first point.
    mover->startMoving();
    EXPECT_NEAR_VEC(position(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(mover->finished());
    EXPECT_EQ(mover->distanceTravelled(), 0);
}

TEST_F(PathFixture, FollowsWorldPointsUnderAMovingRotatedParent) {
    engine.registerScene("Nested", [&](Scene& s) {
        // The path's points are children of a turned, scaled path object.
        GameObject& path = s.createObject("Path");
        path.transform.setPosition({10, 0, 5});
        path.transform.setLocalRotation(Quat::yaw(90));
        path.transform.setLocalScale({2, 2, 2});
        for (Vec3 local : {Vec3{0, 0, 0}, Vec3{0, 0, 3}, Vec3{3, 0, 3}})
            s.createObject("P", &path).transform.setLocalPosition(local);
        // The car hangs under a turned parent of its own.
        GameObject& rig = s.createObject("Rig");
        rig.transform.setPosition({-4, 1, 7});
        rig.transform.setLocalRotation(Quat::yaw(-30));
        car = &s.createObject("Car", &rig);
        mover = &car->addComponent<PathMover>();
        mover->setPathFromChildren(path);
        mover->speed = 6;
    });
    ASSERT_TRUE(engine.loadSceneNow("Nested"));
    // World points: (10,0,5) -> (16,0,5) -> (16,0,-1).
    ASSERT_EQ(mover->points.size(), 3u);
    EXPECT_NEAR_VEC(mover->points[2], (Vec3{16, 0, -1}));
    mover->startMoving();
    EXPECT_NEAR_VEC(position(), (Vec3{10, 0, 5}));
    frames(30); // 3 m
    EXPECT_NEAR_VEC(position(), (Vec3{13, 0, 5}));
    EXPECT_NEAR(yaw(), 90, 0.01);
    // Moving the parent does not carry the car off the path.
    engine.find("Rig")->transform.setPosition({50, 3, 50});
    frames(45); // 7.5 m: 1.5 m down the second segment
    EXPECT_NEAR_VEC(position(), (Vec3{16, 0, 3.5f}));
    EXPECT_NEAR(std::abs(yaw()), 180, 0.01);
}

struct PauseCase {
    float timeScale;
    int framesToResume; // 1 s of game time at 60 frames a second
};

class PauseForFixture : public PathFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseForFixture, ResumesAfterScaledTimeThenCallsOnEnd) {
    const PauseCase c = GetParam();
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    engine.clock().timeScale = c.timeScale;
    mover->startMoving();
    frames(10);
    const Vec3 held = position();
    int ends = 0;
    bool movingInOnEnd = false;
    mover->pauseFor(1.0f, [&] {
        ++ends;
        movingInOnEnd = mover->isMoving();
    });
    EXPECT_FALSE(mover->isMoving());
    EXPECT_TRUE(mover->isPaused());

    // Time scale 0 holds the pause as well as the motion.
    engine.clock().timeScale = 0;
    frames(200);
    engine.clock().timeScale = c.timeScale;
    frames(c.framesToResume - 1);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR_VEC(position(), held);

    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(movingInOnEnd); // resumed first, then told
    EXPECT_TRUE(mover->isMoving());
    frames(10);
    EXPECT_NEAR(position().x, held.x + 10 * 0.1f * c.timeScale, kTol);
    EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PauseForFixture,
                         ::testing::Values(PauseCase{1.0f, 60}, PauseCase{0.5f, 120}));

TEST_F(PathFixture, PauseHoldsUntilStartMovingResumesWhereItStopped) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    mover->startMoving();
    frames(10);
    mover->pause();
    frames(30);
    EXPECT_NEAR(position().x, 1.0f, kTol);
    EXPECT_FALSE(mover->isMoving());
    mover->startMoving(); // resumes, not restarts
    EXPECT_NEAR(position().x, 1.0f, kTol);
    frames(10);
    EXPECT_NEAR(position().x, 2.0f, kTol);
    EXPECT_NEAR(mover->distanceTravelled(), 2.0f, kTol);
}

TEST_F(PathFixture, PausesThatEndEarlyDropTheirOnEnd) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    int ends = 0;
    auto count = [&] { ++ends; };

    mover->startMoving();
    mover->pauseFor(0.5f, count);
    mover->pause(); // untimed from now on
    frames(60);
    EXPECT_TRUE(mover->isPaused());

    mover->pauseFor(0.5f, count);
    mover->startMoving(); // resumed by hand
    frames(60);
    EXPECT_TRUE(mover->isMoving());

    mover->pauseFor(0.5f, count);
    mover->pauseFor(0.25f, {}); // replaces the first, with no onEnd
    frames(20);
    EXPECT_TRUE(mover->isMoving());

    mover->pauseFor(0.5f, count);
    mover->stop();
    frames(60);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(mover->isMoving());
}

TEST_F(PathFixture, OnEndMayPauseTheMoverAgain) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    mover->startMoving();
    mover->pauseFor(0.5f, [&] { mover->pauseFor(0.5f, {}); });
    frames(59);
    EXPECT_TRUE(mover->isPaused());
    EXPECT_NEAR(position().x, 0, kTol);
    frames(1);
    EXPECT_TRUE(mover->isMoving());
}

TEST_F(PathFixture, PauseForWithoutARunOnlyCallsOnEnd) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    int ends = 0;
    mover->pauseFor(0.5f, [&] { ++ends; });
    frames(30);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_NEAR_VEC(position(), (Vec3{100, 0, 100}));
}

TEST_F(PathFixture, StopEndsTheRunWhereTheObjectIs) {
    load(kLPath, 9);
    mover->startMoving();
    frames(10);
    mover->stop();
    const Vec3 at = position();
    frames(60);
    EXPECT_NEAR_VEC(position(), at);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_FALSE(mover->finished());
    EXPECT_EQ(finishedCalls, 0);
    mover->startMoving(); // a new run from the first point
    EXPECT_NEAR_VEC(position(), (Vec3{0, 0, 0}));
}

TEST_F(PathFixture, ChangeSpeedMidRunMovesTheArrival) {
    load({{0, 0, 0}, {10.05f, 0, 0}}, 6);
    mover->startMoving();
    frames(30); // 3 m at 0.1 m a frame
    mover->changeSpeed(12);
    frames(35); // 7 m at 0.2 m a frame: 0.05 m short
    EXPECT_FALSE(mover->finished());
    frames(1);
    EXPECT_TRUE(mover->finished());
    EXPECT_NEAR(mover->distanceTravelled(), 10.05f, kTol);

    mover->changeSpeed(-3);
    EXPECT_EQ(mover->speed, 0);
    EXPECT_TRUE(log.contains("changeSpeed"));
}

TEST_F(PathFixture, TimeScaleZeroFreezesTheMover) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    mover->startMoving();
    engine.clock().timeScale = 0;
    frames(60);
    EXPECT_NEAR(position().x, 0, kTol);
    EXPECT_TRUE(mover->isMoving());
}

TEST_F(PathFixture, LoopGoesOnFromTheLastPointToTheFirstAndNeverFinishes) {
    // A 4 m square, 16 m around; 6 m/s is 0.1 m a frame.
    load({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, 6);
    mover->loop = true;
    mover->startMoving();
    frames(150); // 15 m: on the closing side, 1 m before the first point
    EXPECT_NEAR_VEC(position(), (Vec3{0, 0, 1}));
    EXPECT_NEAR(std::abs(yaw()), 180, 0.01);
    frames(20); // 17 m: 1 m into the second lap
    EXPECT_NEAR_VEC(position(), (Vec3{1, 0, 0}));
    EXPECT_TRUE(mover->isMoving());
    EXPECT_FALSE(mover->finished());
    EXPECT_EQ(finishedCalls, 0);
    EXPECT_NEAR(mover->distanceTravelled(), 17, 0.01);
    // A frame longer than many laps lands where the distance says.
    mover->changeSpeed(16 * 3 * 60 + 60); // three laps and 1 m in one frame
    frames(1);
    EXPECT_NEAR_VEC(position(), (Vec3{2, 0, 0}));
}

TEST_F(PathFixture, PathsTooShortToFollowDoNothing) {
    const std::vector<std::vector<Vec3>> paths = {{}, {{1, 2, 3}}};
    for (const auto& path : paths) {
        load(path, 6);
        mover->startMoving();
        mover->pauseFor(0.1f);
        frames(30);
        mover->pause();
        mover->stop();
        EXPECT_FALSE(mover->isMoving());
        EXPECT_FALSE(mover->finished());
        EXPECT_EQ(finishedCalls, 0);
        EXPECT_NEAR_VEC(position(), (Vec3{100, 0, 100}));
    }
    EXPECT_TRUE(log.contains("0 path point(s)"));
    EXPECT_TRUE(log.contains("1 path point(s)"));
}

TEST_F(PathFixture, DegeneratePathsStaySafe) {
    // A looping path whose points coincide has no length: the mover stays put.
    load({{2, 0, 2}, {2, 0, 2}}, 6);
    mover->loop = true;
    mover->startMoving();
    frames(10);
    EXPECT_NEAR_VEC(position(), (Vec3{2, 0, 2}));

    // A path emptied under a running mover ends the run with a warning.
    mover->setPath({{0, 0, 0}, {10, 0, 0}});
    mover->startMoving();
    frames(5);
    mover->points.clear();
    frames(1);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_TRUE(log.contains("moving with 0 path point(s)"));
}

TEST_F(PathFixture, ScriptsReachTheOperationsByName) {
    load({{0, 0, 0}, {100, 0, 0}}, 6);
    const OperationTable& t = mover->operations();
    ASSERT_NE(t.find("startMoving", 0), nullptr);
    ASSERT_NE(t.find("pauseFor", 1), nullptr);
    ASSERT_NE(t.find("changeSpeed", 1), nullptr);
    t.find("startMoving", 0)->call(*mover, {});
    const Arg half[] = {Arg(0.5f)};
    t.find("pauseFor", 1)->call(*mover, std::span<const Arg>(half, 1));
    frames(30);
    EXPECT_TRUE(mover->isMoving());
}

} // namespace
