// Trigger events: enter, stay and exit per step, on both sides, through disabling,
// deactivation and destruction, and which pairs report at all.

#include "probe.h"

#include <map>

using namespace kb;
using namespace kb::test;

namespace {

struct TriggerEvents : PhysicsFixture {};

// A 2 x 2 gate at the origin; a 1 x 1 car from x = -3.05 at 5 m/s (0.1 m per step).
// Its pose after step n is x = -3.05 + 0.1 n; the footprints (with Box2D's 1 cm skins)
// overlap for |x| < 1.52, that is after steps 16 to 45. Each step reports the overlap
// of the pose it started from, so the events run one step behind.
void buildPass(Scene& s, Journal& j, bool kinematic) {
    makeBox(s, j, "Gate", {0, 0, 0}, {2, 1, 2}, true);
    GameObject& car = makeBox(s, j, "Car", {-3.05f, 0, 0}, {1, 1, 1}, false);
    makeBody(car, kinematic).setVelocity({5, 0, 0}); // set before the body exists
}

class DrivenThroughGate : public TriggerEvents, public ::testing::WithParamInterface<bool> {};

TEST_P(DrivenThroughGate, GivesOneEnterAStayPerOverlappingStepAndOneExit) {
    load([&](Scene& s) { buildPass(s, j, GetParam()); });
    const std::string both = "Car:enter:Gate Car:stay:Gate Gate:enter:Car Gate:stay:Car";
    const std::string stay = "Car:stay:Gate Gate:stay:Car";
    const std::string exit = "Car:exit:Gate Gate:exit:Car";
    struct Row {
        int first, last;
        std::string events; // sorted, per step
    };
    const Row rows[] = {{1, 16, ""}, {17, 17, both}, {18, 46, stay}, {47, 47, exit}, {48, 60, ""}};
    for (const Row& r : rows)
        for (int n = r.first; n <= r.last; ++n) {
            j.clear();
            step();
            EXPECT_EQ(j.sorted(), r.events) << "step " << n;
        }
    EXPECT_NEAR(find("Car").transform.position().x, -3.05f + 0.1f * 60, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(DynamicAndKinematic, DrivenThroughGate, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kinematic" : "Dynamic"; });

// A car parked inside a gate.
void buildParked(Scene& s, Journal& j) {
    makeBox(s, j, "Gate", {0, 0, 0}, {4, 1, 4}, true);
    makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
}

TEST_F(TriggerEvents, DisablingAColliderInsideExitsAtOnceAndEnablingEntersAtTheNextStep) {
    for (const char* toggled : {"Gate", "Car"}) {
        SCOPED_TRACE(toggled);
        load([&](Scene& s) { buildParked(s, j); });
        step(2);
        ASSERT_EQ(j.count(":enter:"), 2);
        auto& collider = get<BoxCollider>(toggled);

        j.clear();
        collider.setEnabled(false);
        EXPECT_EQ(j.sorted(), "Car:exit:Gate Gate:exit:Car"); // inside the call
        step(3);
        EXPECT_EQ(j.sorted(), "Car:exit:Gate Gate:exit:Car") << "no stays while disabled";

        j.clear();
        collider.setEnabled(true);
        EXPECT_EQ(j.sorted(), "");
        step();
        EXPECT_EQ(j.sorted(), "Car:enter:Gate Car:stay:Gate Gate:enter:Car Gate:stay:Car");

        // Off and on again between two steps: the exit now, a fresh enter at the step.
        j.clear();
        collider.setEnabled(false);
        collider.setEnabled(true);
        step();
        EXPECT_EQ(j.sorted(), "Car:enter:Gate Car:exit:Gate Car:stay:Gate Gate:enter:Car "
                              "Gate:exit:Car Gate:stay:Car");
        j.clear();
    }
}

TEST_F(TriggerEvents, DeactivatingTheObjectInsideExitsAndReactivatingEnters) {
    load([&](Scene& s) { buildParked(s, j); });
    step(2);
    j.clear();
    find("Car").setActive(false);
    // The car's own probe is inactive now; only the gate hears of it.
    EXPECT_EQ(j.sorted(), "Gate:exit:Car");
    step(2);
    EXPECT_EQ(j.sorted(), "Gate:exit:Car");
    j.clear();
    find("Car").setActive(true);
    step();
    EXPECT_EQ(j.sorted(), "Car:enter:Gate Car:stay:Gate Gate:enter:Car Gate:stay:Car");
}

TEST_F(TriggerEvents, DestroyingTheObjectInsideExitsWhileTheOtherColliderStillExists) {
    load([&](Scene& s) { buildParked(s, j); });
    step(2);
    std::string seen;
    get<Probe>("Gate").onExit = [&](Probe&, Collider& other) {
        seen = other.gameObject().path() + (other.attachedRigidbody() ? " with body" : "");
    };
    j.clear();
    engine.destroy(find("Car"));
    step(); // the stay of this frame's step, then the destroy at its end
    EXPECT_EQ(j.sorted(), "Car:stay:Gate Gate:exit:Car Gate:stay:Car");
    EXPECT_EQ(seen, "Car with body");
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(world.bodyCount(), 0);
    j.clear();
    step(2);
    EXPECT_EQ(j.sorted(), "");
}

TEST_F(TriggerEvents, ReachTheCollidersObjectAndItsBodysObjectWithTheOtherCollider) {
    // The car's body is on its root; its only collider is a child 2.5 m ahead of it.
    load([&](Scene& s) {
        makeBox(s, j, "Gate", {-2.5f, 0, 0}, {1, 1, 1}, true);
        GameObject& car = s.createObject("Car");
        car.transform.setLocalPosition({-5, 0, 0});
        car.transform.setLocalRotation(Quat::yaw(90)); // facing +x
        car.addComponent<Probe>(j, "CarRoot");
        makeBody(car);
        makeBox(s, j, "Bumper", {0, 0, 2.5f}, {1, 1, 1}, false, &car);
    });
    Collider* entered = nullptr;
    get<Probe>("Gate").onEnter = [&](Probe&, Collider& other) { entered = &other; };
    step();
    EXPECT_EQ(j.sorted(), "Bumper:enter:Gate Bumper:stay:Gate CarRoot:enter:Gate "
                          "CarRoot:stay:Gate Gate:enter:Bumper Gate:stay:Bumper");
    EXPECT_EQ(entered, &get<BoxCollider>("Car/Bumper"));
    EXPECT_EQ(entered->attachedRigidbody(), &get<RigidBody>("Car"));

    // Turning the car round (game code writes its rotation) swings the bumper behind it.
    j.clear();
    find("Car").transform.setLocalRotation(Quat::yaw(-90));
    step(2);
    EXPECT_EQ(j.sorted(), "Bumper:exit:Gate CarRoot:exit:Gate Gate:exit:Bumper");
    EXPECT_NEAR(find("Car").transform.position().x, -5, 1e-4f);
}

TEST_F(TriggerEvents, MovingAChildColliderOrResizingAGateKeepsThePairUntilItReallyEnds) {
    load([&](Scene& s) {
        makeBox(s, j, "Zone", {0, 0, 0}, {10, 1, 10}, true);
        GameObject& car = s.createObject("Car");
        makeBody(car);
        makeBox(s, j, "Shell", {0, 0, 0}, {1, 1, 1}, false, &car);
    });
    step(2);
    j.clear();
    GameObject& shell = find("Car/Shell");
    shell.transform.setLocalPosition({3, 0, 0}); // still inside
    step(3);
    EXPECT_EQ(j.count(":enter:"), 0);
    EXPECT_EQ(j.count(":exit:"), 0);
    EXPECT_EQ(j.count("Zone:stay:Shell"), 3);

    j.clear();
    get<BoxCollider>("Zone").setSize({4, 1, 4}); // the shell at x = 3 is now outside
    step(2);
    EXPECT_EQ(j.count("Zone:exit:Shell"), 1);
    EXPECT_EQ(j.count("Shell:exit:Zone"), 1);
}

// Kinematic pairs are Box2D-less (see the world's kinematic pass), and a standing kinematic
// collider keeps them without a query while nothing it could pair with changes: each change
// around a standing car, and a standing trigger, must still be heard at the next step.
TEST_F(TriggerEvents, StandingKinematicCollidersHearOfEveryTriggerOrSolidThatComesMovesOrGoes) {
    load([&](Scene& s) {
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false), true);
        makeBox(s, j, "Gate", {0, 0, 0}, {4, 1, 4}, true);
        makeBox(s, j, "Side", {30, 0, 0}, {4, 1, 4}, true);
        makeBody(makeBox(s, j, "Zone", {60, 0, 0}, {4, 1, 4}, true), true);
        makeBox(s, j, "Post", {90, 0, 0}, {1, 1, 1}, false);
        makeBody(makeBox(s, j, "Sweeper", {-30, 0, 0}, {1, 1, 1}, true), true);
        makeBox(s, j, "Lid", {0, 0, 0}, {2, 1, 2}, true)
            .getComponent<BoxCollider>()
            ->setEnabled(false);
    });
    step(2);
    ASSERT_EQ(j.count("Car:enter:Gate"), 1);
    j.clear();
    step(3);
    EXPECT_EQ(j.count("Car:stay:Gate"), 3);
    EXPECT_EQ(j.count("Gate:stay:Car"), 3);
    EXPECT_EQ(j.count(":enter:") + j.count(":exit:"), 0);

    struct Row {
        const char* change;
        std::function<void()> make;
        const char* heard; // by the collider named first, at the next step
    };
    const Row rows[] = {
        {"the gate moves away",
         [&] {
             find("Gate").transform.setLocalPosition({10, 0, 0});
         },
         "Car:exit:Gate"},
        {"the gate comes back",
         [&] {
             find("Gate").transform.setLocalPosition({0, 0, 0});
         },
         "Car:enter:Gate"},
        {"the gate's box is set off to one side",
         [&] {
             get<BoxCollider>("Gate").setCenter({5, 0, 0});
         },
         "Car:exit:Gate"},
        {"and grown back over the car",
         [&] {
             get<BoxCollider>("Gate").setSize({12, 1, 4});
         },
         "Car:enter:Gate"},
        {"a trigger round it is switched on", [&] { get<BoxCollider>("Lid").setEnabled(true); },
         "Car:enter:Lid"},
        {"another trigger is put round it",
         [&] {
             find("Side").transform.setLocalPosition({1, 0, 0});
         },
         "Car:enter:Side"},
        {"a kinematic trigger drives onto it",
         [&] {
             get<RigidBody>("Sweeper").movePosition({0.5f, 0, 0});
         },
         "Car:enter:Sweeper"},
        {"and off again",
         [&] {
             get<RigidBody>("Sweeper").movePosition({-1.3f, 0, 0});
         },
         "Car:exit:Sweeper"},
        {"a post is put into a standing kinematic trigger",
         [&] {
             find("Post").transform.setLocalPosition({60, 0, 0});
         },
         "Zone:enter:Post"},
        {"the post is made a trigger", [&] { get<BoxCollider>("Post").setTrigger(true); },
         "Zone:exit:Post"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        r.make();
        j.clear();
        step();
        EXPECT_EQ(j.count(r.heard), 1);
        j.clear();
        step(2); // and nothing more while all stands
        EXPECT_EQ(j.count(":enter:") + j.count(":exit:"), 0);
    }
}

// A moving kinematic collider tests the triggers it found around it until it leaves that
// neighbourhood or a trigger comes, moves or goes: every trigger on its way is still heard
// once each way, two entered in one step in the same step, and one switched on ahead or
// taken away under it too.
TEST_F(TriggerEvents, AMovingKinematicCarHearsEveryTriggerOnItsWayOnceEachWay) {
    load([&](Scene& s) {
        // 1 x 1 from x = -5 at 5 m/s: 0.1 m a step.
        makeBody(makeBox(s, j, "Car", {-5, 0, 0}, {1, 1, 1}, false), true).setVelocity({5, 0, 0});
        makeBox(s, j, "Left", {0, 0, -0.4f}, {2, 1, 1}, true); // two side by side: one step
        makeBox(s, j, "Right", {0, 0, 0.4f}, {2, 1, 1}, true);
        makeBox(s, j, "Late", {3.5f, 0, 0}, {1, 1, 1}, true)
            .getComponent<BoxCollider>()
            ->setEnabled(false);
        makeBox(s, j, "Taken", {7, 0, 0}, {3, 1, 1}, true);
    });
    std::map<std::string, int> enterStep, exitStep;
    for (int n = 1; n <= 140; ++n) {
        const float x = find("Car").transform.position().x;
        if (n == 20) get<BoxCollider>("Late").setEnabled(true); // the car at x = -3
        if (x > 7 && get<BoxCollider>("Taken").enabled()) {
            get<BoxCollider>("Taken").setEnabled(false); // exits at once, under the car
            ASSERT_EQ(j.count("Car:exit:Taken"), 1);
        }
        j.clear();
        step();
        for (const std::string& l : j.lines) {
            if (!l.starts_with("Car:")) continue;
            const std::string other = l.substr(l.rfind(':') + 1);
            if (l.find(":enter:") != std::string::npos) {
                EXPECT_FALSE(enterStep.count(other)) << l;
                enterStep[other] = n;
            }
            if (l.find(":exit:") != std::string::npos) {
                EXPECT_FALSE(exitStep.count(other)) << l;
                exitStep[other] = n;
            }
        }
    }
    for (const char* gate : {"Left", "Right", "Late"}) {
        SCOPED_TRACE(gate);
        ASSERT_TRUE(enterStep.count(gate));
        ASSERT_TRUE(exitStep.count(gate));
        EXPECT_LT(enterStep[gate], exitStep[gate]);
    }
    EXPECT_EQ(enterStep["Left"], enterStep["Right"]);
    EXPECT_EQ(exitStep["Left"], exitStep["Right"]);
    EXPECT_TRUE(enterStep.count("Taken"));
    EXPECT_FALSE(exitStep.count("Taken")); // it was heard inside setEnabled, not at a step
}

enum class Kind {
    StaticSolid,
    StaticTrigger,
    DynamicSolid,
    DynamicTrigger,
    KinematicSolid,
    KinematicTrigger
};

TEST_F(TriggerEvents, PairsReportOnlyWithABodyAndOneSolidSide) {
    struct Row {
        Kind a, b;
        const char* expected; // what B's probe hears of A
    };
    const Row rows[] = {
        {Kind::DynamicSolid, Kind::StaticTrigger, "B:enter:A"},
        {Kind::DynamicTrigger, Kind::StaticSolid, "B:enter:A"},
        {Kind::DynamicTrigger, Kind::StaticTrigger, ""},
        {Kind::DynamicTrigger, Kind::DynamicTrigger, ""},
        {Kind::StaticSolid, Kind::StaticTrigger, ""},
        {Kind::KinematicSolid, Kind::StaticTrigger, "B:enter:A"},
        {Kind::KinematicTrigger, Kind::StaticSolid, "B:enter:A"},
        {Kind::KinematicTrigger, Kind::KinematicSolid, "B:enter:A"},
        {Kind::KinematicTrigger, Kind::KinematicTrigger, ""},
        {Kind::KinematicSolid, Kind::StaticSolid, ""},
        {Kind::DynamicSolid, Kind::KinematicTrigger, "B:enter:A"},
        {Kind::DynamicSolid, Kind::StaticSolid, "B:hit:A"},
        {Kind::DynamicSolid, Kind::DynamicSolid, "B:hit:A"},
        {Kind::KinematicSolid, Kind::DynamicSolid, "B:hit:A"},
    };
    auto make = [&](Scene& s, const char* name, Kind k, float x) {
        const bool trigger =
            k == Kind::StaticTrigger || k == Kind::DynamicTrigger || k == Kind::KinematicTrigger;
        GameObject& o = makeBox(s, j, name, {x, 0, 0}, {1, 1, 1}, trigger);
        if (k == Kind::DynamicSolid || k == Kind::DynamicTrigger) makeBody(o);
        if (k == Kind::KinematicSolid || k == Kind::KinematicTrigger) makeBody(o, true);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.a) << " with " << int(r.b));
        j.clear();
        load([&](Scene& s) {
            make(s, "A", r.a, 0);
            make(s, "B", r.b, 0.5f);
        });
        step(2);
        std::string heard;
        for (const std::string& l : j.lines)
            if (l.starts_with("B:") &&
                (l.find(":enter:") != std::string::npos || l.find(":hit:") != std::string::npos))
                heard += l;
        EXPECT_EQ(heard, r.expected);
    }
}

// Rule checkers turn their object's box into a trigger when they become active.
class MakesTrigger : public Behaviour {
public:
    void onEnable() override { gameObject().getComponent<BoxCollider>()->setTrigger(true); }
};

TEST_F(TriggerEvents, ASolidBoxMadeATriggerReportsAsOneAndEndsItsCollisionFirst) {
    load([&](Scene& s) {
        makeBox(s, j, "Sign", {0, 0, 0}, {2, 1, 2}, false).addComponent<MakesTrigger>();
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    step(2);
    EXPECT_EQ(j.count("Sign:enter:Car"), 1);
    EXPECT_EQ(j.count(":hit:"), 0);

    // Made solid at run time: the trigger pair ends and a collision begins.
    j.clear();
    get<BoxCollider>("Sign").setTrigger(false);
    step();
    EXPECT_EQ(j.count("Sign:exit:Car"), 1);
    EXPECT_EQ(j.count("Sign:hit:Car"), 1);
}

TEST_F(TriggerEvents, AColliderWithoutAWorldLogsOnceAndDoesNothing) {
    Engine bare;
    bare.registerScene("T", [&](Scene& s) {
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false)).setVelocity({1, 0, 0});
        makeBox(s, j, "Gate", {0, 0, 0}, {1, 1, 1}, true);
    });
    bare.loadSceneNow("T");
    GameObject* gate = bare.find("Gate");
    gate->setActive(false);
    gate->setActive(true);
    for (int i = 0; i < 5; ++i)
        bare.runFrame(0.02f);
    EXPECT_EQ(j.lines.size(), 0u);
    EXPECT_EQ(log.count(LogLevel::Error), 3); // one per collider and one for the body
    EXPECT_TRUE(log.contains("'Gate': the engine has no PhysicsWorld service"));
    EXPECT_EQ(bare.find("Car")->getComponent<RigidBody>()->velocity(), (Vec3{1, 0, 0}));
}

} // namespace
