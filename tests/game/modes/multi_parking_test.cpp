// Multi-box parking levels: the box sequence with its counter, strip messages, looks and
// collider hand-over; the fill bar's frame count; a neon box inside a sequence; and the
// finish scene that ends the level.

#include "parking_scene.h"

#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"

using namespace kb;
using namespace kb::test;

namespace {

// Compared with the strip text exactly, so a change of wording in the game has to be made here
// too.
constexpr const char* kNextSpot = "NICE! GO TO NEXT PARKING SPOT";

// Adds a row of parking boxes to the base scene. spots[k] and parking->parkingSpot[k] refer to the
// same box, so one index serves both.
struct MultiParking : ParkingScene {
    Parking* parking = nullptr;
    std::vector<ClassicParkingSpot*> spots;

    static Material mat(const char* name) { return Material(name); }

    // Boxes 10 m apart along x at z = 20, 3 x 6 m; only box 0's collider starts enabled.
    void buildSequence(Scene& s, int count, bool neonSecond = false) {
        GameObject& root = s.createObject("Parking");
        parking = &root.addComponent<Parking>();
        // Six distinct material names let paint() show which look a box has: before, green while
        // filling, or after.
        parking->greenParkingArrowMat = mat("GreenArrow");
        parking->greenParkingSquareMat = mat("GreenSquare");
        parking->beforeParkingArrowMat = mat("BeforeArrow");
        parking->beforeParkingSquareMat = mat("BeforeSquare");
        parking->afterParkingArrowMat = mat("AfterArrow");
        parking->afterParkingSquareMat = mat("AfterSquare");
        for (int k = 0; k < count; ++k) {
            GameObject& box = s.createObject("Box" + std::to_string(k), &root);
            box.transform.setPosition({10.0f * k, 0, 20});
            // Every collider is created disabled, box 0's included. The sequence itself switches
            // the first one on, which the tests check after loading.
            triggerBox(box, {3, 1, 6}).setEnabled(false);
            auto& spot = box.addComponent<ClassicParkingSpot>();
            spot.arrow = &paintedPart(s, box, "Arrow");
            spot.square = &paintedPart(s, box, "Square");
            spot.animateArrow = &s.createObject("Pointer", &box);
            spot.animateArrow->setActive(false);
            // Only box 1 can be neon, so the flag has an effect only with a count of at least 2.
            if (neonSecond && k == 1) {
                // A neon box in the list: its ClassicParkingSpot only holds the fields.
                spot.setEnabled(false);
                GameObject& marker = s.createObject("ParkHere", &box);
                box.addComponent<NeonFinish>();
                (void)marker;
            }
            // Nothing clears this list, so the indexes stay right only while a fixture builds its
            // sequence once.
            spots.push_back(&spot);
            parking->parkingSpot.push_back(&box);
        }
    }

    // The index is not checked; k must lie between 0 and count - 1.
    BoxCollider& collider(int k) { return *parking->parkingSpot[k]->getComponent<BoxCollider>(); }
    Vec3 boxCentre(int k) { return parking->parkingSpot[k]->transform.position(); }
    // A spot far from every box.
    void driveAway() { placeCar({-30, 0, -30}); }
};

// The loop parks in each box in turn and checks the hand-over after boxes 0 and 1. The last box
// has no successor, so its results are checked after the loop.
TEST_F(MultiParking, ThreeBoxesCountToThreeAndEndWithTheFinishScene) {
    load(1, [&](Scene& s) { buildSequence(s, 3); });

    EXPECT_EQ(countLabel->text, "0/3");
    EXPECT_TRUE(collider(0).enabled());
    EXPECT_FALSE(collider(1).enabled());
    EXPECT_TRUE(spots[0]->animateArrow->activeSelf());
    EXPECT_EQ(paint(spots[0]->arrow), "BeforeArrow");
    EXPECT_EQ(paint(spots[0]->square), "BeforeSquare");
    EXPECT_EQ(arrow->currentTarget, &parking->parkingSpot[0]->transform);

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("box " + std::to_string(k));
        // Cleared so that the message from the box before cannot satisfy the check. After the last
        // box the text must still be empty.
        strip->text.clear();
        placeCar(boxCentre(k));
        // An ASSERT, because the checks below mean nothing unless the car has touched the box.
        ASSERT_GT(runUntil([&] { return spots[k]->inside; }), 0);
        EXPECT_TRUE(spots[k]->startBar);
        // While the bar fills, the game runs at a fifth of its speed and the car's drag is raised
        // to 30. Both must be undone before the next box.
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
        EXPECT_FLOAT_EQ(carDrag(), 30);
        EXPECT_TRUE(parkingBar->activeSelf());
        EXPECT_FALSE(arrowModel->activeSelf());
        EXPECT_FALSE(spots[k]->animateArrow->activeSelf());
        EXPECT_EQ(paint(spots[k]->arrow), "GreenArrow");
        EXPECT_EQ(paint(spots[k]->square), "GreenSquare");

        // Driving out again does not stop the bar.
        frame();
        driveAway();
        // startBar turning false marks the end of the filling. The car has already gone by then,
        // so one touch is enough for a classic box.
        ASSERT_GT(runUntil([&] { return !spots[k]->startBar; }), 0);

        if (k < 2) {
            // Finishing box 0 makes currentSpot 1 and the label "1/3": the index of the next box
            // equals the number of boxes done.
            EXPECT_EQ(parking->currentSpot, k + 1);
            EXPECT_EQ(countLabel->text, std::to_string(k + 1) + "/3");
            EXPECT_EQ(countAnimation->currentState(), "Parking Count Animation");
            EXPECT_EQ(countAnimation->playCount(), k + 1);
            EXPECT_EQ(strip->text, kNextSpot);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1);
            EXPECT_FLOAT_EQ(carDrag(), 0.05f);
            EXPECT_FLOAT_EQ(fill->fillAmount, 0);
            EXPECT_FALSE(parkingBar->activeSelf());
            EXPECT_TRUE(arrowModel->activeSelf());
            EXPECT_EQ(arrow->currentTarget, &parking->parkingSpot[k + 1]->transform);
            // The colliders change over together, so a finished box cannot be triggered again and
            // only the target box responds.
            EXPECT_FALSE(collider(k).enabled());
            EXPECT_TRUE(collider(k + 1).enabled());
            EXPECT_EQ(paint(spots[k]->arrow), "AfterArrow");
            EXPECT_EQ(paint(spots[k]->square), "AfterSquare");
            EXPECT_EQ(paint(spots[k + 1]->arrow), "BeforeArrow");
            EXPECT_FALSE(spots[k]->animateArrow->activeSelf());
            EXPECT_TRUE(spots[k + 1]->animateArrow->activeSelf());
            // The flag stays false for boxes in the middle of the sequence. Only the last box sets
            // it.
            EXPECT_FALSE(spots[k]->isCarParked);
        }
    }

    // The last box: counter full, no third strip, finish scene after 0.05 s.
    EXPECT_EQ(countLabel->text, "3/3");
    EXPECT_EQ(countAnimation->playCount(), 3);
    EXPECT_EQ(strip->text, "");
    EXPECT_TRUE(spots[2]->isCarParked);
    // The drag goes up to 50 at the last box instead of back to 0.05, while time returns to normal
    // speed.
    EXPECT_FLOAT_EQ(carDrag(), 50);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // Finishing the sequence leaves both rule counters untouched.
    EXPECT_EQ(rules->noOfRulesFollowed, 0);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);
    EXPECT_FALSE(cutsceneUi->activeSelf());

    // Just past the 0.05 s delay, so the finish scene has only begun and the level cannot be
    // complete yet.
    runGameSeconds(0.06);
    EXPECT_TRUE(cutsceneUi->activeSelf());
    EXPECT_TRUE(camLerp->enabled());
    EXPECT_TRUE(camLerp->particles->activeSelf());
    // The finish camera takes its viewpoints from the car's own set of views.
    EXPECT_EQ(camLerp->parent, &carViews->transform);
    EXPECT_FALSE(chase->enabled());
    EXPECT_FALSE(parkingBar->activeSelf());
    EXPECT_FALSE(levelCompleted());

    // The glide runs 4 s, then the level is complete and the result scene loads.
    runGameSeconds(3.9);
    EXPECT_FALSE(levelCompleted());
    // Stop on the completing frame: the result scene replaces this one 0.05 s later.
    EXPECT_GT(runUntil([&] { return levelCompleted(); }, 12), 0);
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    frames(10);
    EXPECT_TRUE(inGameOverScene());
}

// 0.015 a frame, clamped to 1: 67 frames at any frame rate and despite the slow motion.
class FillBar : public MultiParking, public ::testing::WithParamInterface<float> {};

TEST_P(FillBar, RunsFullInSixtySevenFrames) {
    // Set before the first frame, so the whole test runs at the rate under test.
    frameSeconds = GetParam();
    load(1, [&](Scene& s) { buildSequence(s, 1); });
    placeCar(boxCentre(0));
    ASSERT_GT(runUntil([&] { return spots[0]->inside; }), 0);
    EXPECT_NEAR(fill->fillAmount, 0.015f, 1e-6f); // the touching frame counts
    // With the touching frame this makes 66 frames, and 66 * 0.015 = 0.99. The next one would give
    // 1.005, which is clamped to 1.
    frames(65);
    EXPECT_NEAR(fill->fillAmount, 0.99f, 1e-4f);
    EXPECT_FALSE(spots[0]->isCarParked);
    frame(); // frame 67
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_TRUE(spots[0]->isCarParked);
    EXPECT_EQ(countLabel->text, "1/1");
}

// The parameter is the frame time, so 1/30 (about 0.033) is above the limit and 1/60 (about 0.017)
// below it. A further rate needs its own name here, because test names must be unique.
INSTANTIATE_TEST_SUITE_P(FrameRates, FillBar, ::testing::Values(1.0f / 30, 1.0f / 60),
                         [](const auto& info) { return info.param > 0.02f ? "30fps" : "60fps"; });

TEST_F(MultiParking, NeonBoxInASequenceEmptiesItsBarWhenLeftEarlyAndThenMovesOn) {
    load(1, [&](Scene& s) { buildSequence(s, 3, /*neonSecond=*/true); });
    auto* neon = parking->parkingSpot[1]->getComponent<NeonFinish>();
    ASSERT_TRUE(neon->isMultiparking);

    placeCar(boxCentre(0));
    // Box 1 reacts only after box 0 has finished and passed its turn on, so the car must not be
    // moved there earlier.
    ASSERT_GT(runUntil([&] { return parking->currentSpot == 1; }), 0);
    ASSERT_TRUE(collider(1).enabled());

    placeCar(boxCentre(1));
    ASSERT_GT(runUntil([&] { return neon->inside; }), 0);
    EXPECT_TRUE(neon->startBar);
    // A neon box brakes the car less than a classic one, with a drag of 5 against 30.
    EXPECT_FLOAT_EQ(carDrag(), 5);
    EXPECT_TRUE(parkingBar->activeSelf());
    frames(20);
    // At 0.015 a frame the bar holds about 0.3 by now, clearly begun but far from full when the
    // car leaves.
    EXPECT_GT(fill->fillAmount, 0.2f);

    // Unlike a classic box, a neon box needs the car to stay: leaving stops the bar, empties it
    // and hides it.
    driveAway();
    ASSERT_GT(runUntil([&] { return !neon->inside; }), 0);
    EXPECT_FALSE(neon->startBar);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0);
    EXPECT_FALSE(parkingBar->activeSelf());
    // Further frames show that the bar really stopped and does not start filling again without the
    // car.
    frames(10);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0);

    placeCar(boxCentre(1));
    ASSERT_GT(runUntil([&] { return neon->inside; }), 0);
    EXPECT_NEAR(fill->fillAmount, 0.015f, 1e-6f); // from empty again
    ASSERT_GT(runUntil([&] { return parking->currentSpot == 2; }), 0);
    // As with classic boxes, completing a neon box in mid-sequence moves the target on without
    // marking the car as parked.
    EXPECT_FALSE(neon->isCarParked);
    EXPECT_EQ(countLabel->text, "2/3");
    EXPECT_EQ(strip->text, kNextSpot);
    EXPECT_FALSE(collider(1).enabled());
    EXPECT_TRUE(collider(2).enabled());
}

// Covers the other ending: a neon box in last place completes the level directly, with no camera
// glide in between.
TEST_F(MultiParking, NeonBoxAsTheLastBoxEndsTheLevelWithoutTheFinishScene) {
    load(1, [&](Scene& s) { buildSequence(s, 2, /*neonSecond=*/true); });
    auto* neon = parking->parkingSpot[1]->getComponent<NeonFinish>();
    placeCar(boxCentre(0));
    ASSERT_GT(runUntil([&] { return parking->currentSpot == 1; }), 0);
    placeCar(boxCentre(1));
    ASSERT_GT(runUntil([&] { return neon->isCarParked; }), 0);
    EXPECT_FLOAT_EQ(carDrag(), 50);
    // The slow motion is still on here, whereas a classic last box has already restored normal
    // speed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FALSE(parking->parkingSpot[1]->child(0)->activeSelf()); // park-here marker
    // Enough game time for the level to complete, though far too short for the 4 s glide of the
    // finish scene.
    runGameSeconds(0.06);
    EXPECT_TRUE(levelCompleted());
    EXPECT_FALSE(cutsceneUi->activeSelf());
}

TEST_F(MultiParking, GuidePathsFollowTheTargetBox) {
    std::vector<GameObject*> paths;
    load(1, [&](Scene& s) {
        buildSequence(s, 3);
        parking->useArrowHelp = true;
        for (int k = 0; k < 3; ++k) {
            GameObject& p = s.createObject("Path" + std::to_string(k));
            // The scene itself shows path 0 at the start; the calls below then move the visible
            // path along with the target.
            p.setActive(k == 0);
            paths.push_back(&p);
        }
        parking->arrowHelpPath = paths;
    });
    // Calls the hand-over directly, so no car or filled bar is needed to test the paths.
    parking->nextSpot();
    EXPECT_FALSE(paths[0]->activeSelf());
    EXPECT_TRUE(paths[1]->activeSelf());
    parking->nextSpot();
    EXPECT_FALSE(paths[1]->activeSelf());
    EXPECT_TRUE(paths[2]->activeSelf());
    EXPECT_EQ(countLabel->text, "2/3");
    // Past the last box there is no next one: refused, nothing moves.
    parking->nextSpot();
    // With three boxes, 2 is the last valid index. Moving on to 3 would reach past the end of the
    // box and path lists.
    EXPECT_EQ(parking->currentSpot, 2);
    EXPECT_TRUE(log.contains("after the last parking spot"));
}

} // namespace
