// The cameras of the parking levels: the finish-scene glide between viewpoints, the
// fly-over's hand-overs and fades, and the chase camera's adjustment on continue.

#include "core/core.h"
#include "modes/parking_cutscene_manager.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "prefs/prefs.h"
#include "render/animator.h"
#include "render/camera.h"
#include "rules/strip_animation.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/image.h"
#include "vehicle/chase_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace kb;

namespace {

// Base fixture for the tests here. Member order matters: tweens is built with a reference to
// engine, so engine has to come before it, and the constructor body then registers the store and
// the tweens by address while the fixture keeps ownership.
struct Cameras : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    TweenSystem tweens{engine};

    Cameras() {
        engine.setService<PrefStore>(store.get());
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
    }
    // Members are destroyed in reverse order, tweens first and engine later. Shutting down here
    // lets the engine finish while the store and the tween system it was handed still exist.
    ~Cameras() override { engine.shutdown(); }

    // A failed ASSERT_TRUE returns from this helper only, so the calling test would carry on with
    // whatever pointers its builder had set.
    void load(const std::function<void(Scene&)>& build) {
        engine.registerScene("T", build);
        ASSERT_TRUE(engine.loadSceneNow("T"));
    }
    // Whole frames of 0.02 s: one physics step each.
    void seconds(double s) {
        // Rounding rather than truncating keeps a quotient just under a whole number from losing a
        // frame: 9.1 s gives 455 frames.
        for (int n = int(std::lround(s / 0.02)); n > 0; --n)
            engine.runFrame(0.02f);
    }
};

struct Glide : Cameras {
    CamLerp* lerp = nullptr;
    GameObject* views = nullptr;
    // Viewpoints stand at x = 10, 20, 30 and so on, all turned to yaw 90. Their creation order is
    // the child index that num is checked against; a count of 0 leaves a parent with no children.
    void build(Scene& s, int viewCount) {
        GameObject& cam = s.createObject("FinishCamera");
        lerp = &cam.addComponent<CamLerp>();
        views = &s.createObject("Views");
        for (int k = 0; k < viewCount; ++k) {
            GameObject& v = s.createObject("View" + std::to_string(k), views);
            v.transform.setPosition({10.0f * (k + 1), 0, 0});
            v.transform.setRotation(Quat::yaw(90));
        }
        lerp->parent = &views->transform;
    }
};

TEST_F(Glide, ViewpointStepsStayInsideTheViewpoints) {
    load([&](Scene& s) { build(s, 3); });
    EXPECT_EQ(CamLerp::instance.get(), lerp);
    struct Row {
        const char* op;
        int numAfter;
    };
    // The rows run in sequence on one CamLerp, so each starts from the num before it. Previous
    // stops at 0 and next stops at 2. The "wrap" call moves only from the last viewpoint: from 1
    // it stays at 1, from 2 it returns to 0.
    const Row rows[] = {{"prev", 0}, {"next", 1}, {"next", 2}, {"next", 2}, {"prev", 1},
                        {"wrap", 1}, {"next", 2}, {"wrap", 0}, {"prev", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.op) + " -> " + std::to_string(r.numAfter));
        // A non-zero t makes the reset visible, also in rows where num stays the same.
        lerp->t = 0.7f;
        const std::string op = r.op;
        Transform* returned = nullptr;
        if (op == "prev") {
            lerp->OnPrevious();
        } else if (op == "next") {
            lerp->OnNext();
        } else {
            returned = lerp->GetNextPosition();
        }
        EXPECT_EQ(lerp->num, r.numAfter);
        EXPECT_FLOAT_EQ(lerp->t, 0);
        if (op == "wrap") {
            EXPECT_EQ(returned, views->transform.child(r.numAfter));
        }
    }
}

TEST_F(Glide, ClosesInQuicklyAndSettlesOnTheViewpoint) {
    load([&](Scene& s) { build(s, 1); });
    Transform& cam = lerp->transform();
    // Camera and viewpoint both lie 10 from the origin, 90 degrees apart. A straight path between
    // them would dip to about 7.07 halfway, which the radius check below would notice.
    cam.setPosition({0, 0, 10});
    const Vec3 goal = views->transform.child(0)->position();
    const float start = distance(cam.position(), goal);

    seconds(1); // 50 physics steps of 0.02 s
    // One second adds 0.1 to t, so at this rate it takes 10 s to reach 1.
    EXPECT_NEAR(lerp->t, 0.1f, 1e-4f);
    // Each step starts from the current pose: over 90 % of the way after a tenth of the time.
    EXPECT_LT(distance(cam.position(), goal), 0.1f * start);
    EXPECT_NEAR(cam.position().length(), 10, 1e-3f); // the spherical path keeps the radius

    // This brings the total to 10.1 s, just past that point.
    seconds(9.1);
    EXPECT_NEAR(distance(cam.position(), goal), 0, 1e-3f);
    EXPECT_NEAR(cam.rotation().yawDegrees(), 90, 1e-2f);
}

// Covers two empty cases: a parent without children for the step calls, then no parent at all
// while frames run.
TEST_F(Glide, WithoutViewpointsNothingMoves) {
    load([&](Scene& s) { build(s, 0); });
    lerp->transform().setPosition({1, 2, 3});
    lerp->OnNext();
    EXPECT_EQ(lerp->num, 0);
    EXPECT_EQ(lerp->GetNextPosition(), nullptr);
    lerp->parent = nullptr;
    seconds(0.5);
    EXPECT_EQ(lerp->transform().position(), (Vec3{1, 2, 3}));
}

struct FlyOver : Cameras {
    ParkingCutsceneManager* manager = nullptr;
    Animator* anim = nullptr;
    Camera* driving = nullptr;
    Camera* flying = nullptr;
    Image* fade = nullptr;

    void build(Scene& s) {
        GameObject& root = s.createObject("ParkingCutscene");
        manager = &root.addComponent<ParkingCutsceneManager>();
        anim = &root.addComponent<Animator>();
        driving = &s.createObject("DrivingCam").addComponent<Camera>();
        flying = &s.createObject("FlyOverCam").addComponent<Camera>();
        flying->setEnabled(false);
        GameObject& screen = s.createObject("Fade");
        fade = &screen.addComponent<Image>();
        // Both fades sit on the same object and differ by id: "0" runs alpha from 0 to 1, "1" from
        // 1 to 0.
        for (const char* id : {"0", "1"}) {
            auto& a = screen.addComponent<StripAnimation>();
            a.id = id;
            a.kind = StripAnimation::Kind::Alpha;
            a.from = id[0] == '0' ? 0.0f : 1.0f;
            a.to = 1 - a.from;
        }
        screen.setActive(false);
        manager->anim = anim;
        manager->drivingCam = driving;
        manager->animationCamera = flying;
        manager->fadeScreen = fade;
    }
};

TEST_F(FlyOver, PicksTheLevelFlagAndHandsTheViewBackAtTheEnd) {
    // The fraction is dropped, not rounded: 4.7 must set L4, and rounding would set L5.
    store->setFloat(keys::SelectedLevel, 4.7f); // whole levels: L4
    load([&](Scene& s) { build(s); });
    EXPECT_EQ(ParkingCutsceneManager::instance.get(), manager);

    manager->startCamAnimation();
    EXPECT_TRUE(anim->getBool("L4"));
    EXPECT_FALSE(anim->getBool("L5"));
    EXPECT_FALSE(driving->enabled());
    EXPECT_TRUE(flying->enabled());

    manager->FadeIn();
    EXPECT_TRUE(fade->gameObject().activeSelf());
    seconds(0.5);
    EXPECT_FLOAT_EQ(fade->color.a, 1);
    manager->fadeOut();
    seconds(0.5);
    EXPECT_FLOAT_EQ(fade->color.a, 0);

    // The hand-back is immediate: no frame runs between this call and the checks on the screen and
    // cameras.
    manager->startMission();
    EXPECT_FALSE(fade->gameObject().activeSelf());
    EXPECT_TRUE(driving->enabled());
    EXPECT_FALSE(flying->enabled());
    EXPECT_TRUE(log.contains("ask skipped"));
}

TEST_F(Cameras, ContinueGlidesThePitchAndHeightTogetherInHalfASecond) {
    CamAnimationClassicParking* adjust = nullptr;
    ChaseCamera* chase = nullptr;
    load([&](Scene& s) {
        adjust = &s.createObject("CamAnim").addComponent<CamAnimationClassicParking>();
        chase = &s.createObject("Chase").addComponent<ChaseCamera>();
    });
    // The same component is used again below, so this early call must not block a later one.
    adjust->StartCamAnim(); // no chase camera yet: a warning, nothing else
    EXPECT_TRUE(log.contains("no chase camera"));

    adjust->Camera = chase;
    chase->pitch = 10;
    chase->height = 2.5f;
    adjust->StartCamAnim();
    seconds(0.3); // 60 % of the way, both at once
    // The glide is linear: after 0.3 of 0.5 s, pitch is 10 + 3.984 = 13.984 and height is 2.5 +
    // 0.6 = 3.1.
    EXPECT_NEAR(chase->pitch, 10 + 0.6f * 6.64f, 1e-3f);
    EXPECT_NEAR(chase->height, 3.1f, 1e-3f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(chase->pitch, 16.64f);
    EXPECT_FLOAT_EQ(chase->height, 3.5f);
}

} // namespace
