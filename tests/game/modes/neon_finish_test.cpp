// The neon finish box on its own: a single-box parking level ends on first contact, a
// lesson level runs the bar (leaving does not stop it) and then the finish scene; the
// neon tubes chase at 0.2 s a tube.

#include "parking_scene.h"

#include "modes/neon_finish.h"
#include "play/driving_gameplay_mission.h"

using namespace kb;
using namespace kb::test;

namespace {

struct NeonBox : ParkingScene {
    NeonFinish* neon = nullptr;
    GameObject* marker = nullptr;
    GameObject* zone = nullptr;
    std::vector<GameObject*> tubes;

    // A 3 x 6 m box at z = 20 with its park-here marker and `tubeCount` tubes, inside a
    // parking zone of a driving mission.
    void buildBox(Scene& s, int tubeCount) {
        GameObject& missionObject = s.createObject("Mission");
        auto& mission = missionObject.addComponent<DrivingGameplayMission>();
        zone = &s.createObject("ParkingZone", &missionObject);
        mission.parkingZone = zone;
        GameObject& box = s.createObject("NeonBox", zone);
        box.transform.setPosition({0, 0, 20});
        triggerBox(box, {3, 1, 6});
        marker = &s.createObject("ParkHere", &box);
        neon = &box.addComponent<NeonFinish>();
        for (int k = 0; k < tubeCount; ++k) {
            GameObject& t = s.createObject("Tube" + std::to_string(k), &box);
            t.setActive(false);
            tubes.push_back(&t);
        }
        neon->neonObject = tubes;
    }
    int lit() const {
        int n = 0;
        for (auto* t : tubes)
            n += t->activeSelf();
        return n;
    }
};

TEST_F(NeonBox, SingleBoxParkingLevelEndsAFifthOfASecondAfterFirstContactWithoutABar) {
    load(1, [&](Scene& s) { buildBox(s, 0); });
    EXPECT_FALSE(neon->isMultiparking);
    EXPECT_EQ(neon->parkHereSprite, marker);
    placeCar({0, 0, 20});
    ASSERT_GT(runUntil([&] { return neon->inside; }), 0);
    EXPECT_TRUE(neon->isCarParked);
    EXPECT_FALSE(neon->startBar);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(arrowModel->activeSelf());
    EXPECT_FLOAT_EQ(carDrag(), 12);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);

    // 0.05 s of game time is 0.25 s of real time (15 frames) at 0.2.
    frames(13);
    EXPECT_FALSE(levelCompleted());
    frames(4);
    EXPECT_TRUE(levelCompleted());
    EXPECT_FALSE(parkingBar->activeSelf());
    EXPECT_FLOAT_EQ(fill->fillAmount, 0);
    EXPECT_FALSE(cutsceneUi->activeSelf());
}

TEST_F(NeonBox, LessonLevelRunsTheBarEvenAfterLeavingThenPlaysTheFinishScene) {
    load(0, [&](Scene& s) { buildBox(s, 0); });
    placeCar({0, 0, 20});
    ASSERT_GT(runUntil([&] { return neon->inside; }), 0);
    EXPECT_TRUE(neon->startBar);
    EXPECT_TRUE(parkingBar->activeSelf());
    EXPECT_FLOAT_EQ(carDrag(), 10);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    placeCar({-30, 0, -30});
    frames(10);
    EXPECT_TRUE(neon->startBar); // leaving changes nothing in a lesson
    EXPECT_TRUE(neon->inside);

    ASSERT_GT(runUntil([&] { return neon->isCarParked; }), 0);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FLOAT_EQ(carDrag(), 50);

    runGameSeconds(0.06);
    EXPECT_FALSE(zone->activeSelf()); // the mission's parking zone goes away
    EXPECT_TRUE(cutsceneUi->activeSelf());
    EXPECT_FALSE(parkingBar->activeSelf());
    EXPECT_TRUE(camLerp->enabled());
    EXPECT_EQ(camLerp->parent, &carViews->transform);
    EXPECT_FALSE(chase->enabled());

    // The box sits inside the hidden zone; its scheduled completion still comes.
    runGameSeconds(3.9);
    EXPECT_FALSE(levelCompleted());
    // Stop on the completing frame: the result scene replaces this one 0.05 s later.
    EXPECT_GT(runUntil([&] { return levelCompleted(); }, 12), 0);
}

TEST_F(NeonBox, OtherModesIgnoreTheCar) {
    for (float mode : {2.0f, 3.0f}) {
        SCOPED_TRACE(mode);
        tubes.clear();
        load(mode, [&](Scene& s) { buildBox(s, 0); });
        placeCar({0, 0, 20});
        frames(30);
        EXPECT_FALSE(neon->inside);
        EXPECT_FALSE(neon->isCarParked);
        EXPECT_FALSE(parkingBar->activeSelf());
    }
}

TEST_F(NeonBox, TubesLightOneEveryFifthOfASecondThenGoDarkForOneTick) {
    frameSeconds = 0.05f;
    load(1, [&](Scene& s) { buildBox(s, 3); });
    // Tick m (the first on the first frame, then every 0.2 s) leaves m mod 4 tubes lit: a cycle of
    // (3 + 1) x 0.2 s.
    for (int k = 1; k <= 36; ++k) {
        frame();
        const int ticks = int(std::floor(k * 0.05 / 0.2 + 1e-6)) + 1;
        const int expected = ticks % 4;
        ASSERT_EQ(lit(), expected) << "frame " << k << " at " << Time::time() << " s";
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(tubes[t]->activeSelf(), t < expected);
    }
}

TEST_F(NeonBox, ActivatingTheBoxAgainKeepsOneChase) {
    frameSeconds = 0.05f;
    load(1, [&](Scene& s) { buildBox(s, 3); });
    frames(2);
    neon->gameObject().setActive(false);
    neon->gameObject().setActive(true);
    frames(2); // 0.2 s: exactly one more tick
    EXPECT_EQ(neon->i, 2);
}

} // namespace
