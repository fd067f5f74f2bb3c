// Delivery while handlers change the world: events made stale by a handler are dropped,
// and destroying, disabling, moving or even loading a scene inside a handler is safe.

#include "probe.h"

using namespace kb;
using namespace kb::test;

namespace {

struct Dispatch : PhysicsFixture {};

TEST_F(Dispatch, AnEventForAColliderDisabledEarlierInTheSameDeliveryIsDropped) {
    // The car starts inside two gates; both enters are queued in the first step. The
    // first one the car hears of makes it switch the other gate off.
    load([&](Scene& s) {
        makeBox(s, j, "GateA", {0.5f, 0, 0}, {1, 1, 1}, true);
        makeBox(s, j, "GateB", {-0.5f, 0, 0}, {1, 1, 1}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    std::string kept, dropped;
    get<Probe>("Car").onEnter = [&](Probe&, Collider& other) {
        if (!kept.empty()) return;
        kept = other.gameObject().name;
        dropped = kept == "GateA" ? "GateB" : "GateA";
        get<BoxCollider>(dropped.c_str()).setEnabled(false);
    };
    step(3);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(j.count(dropped), 0) << j.sorted();
    EXPECT_EQ(j.count(":exit:"), 0) << "a pair that never entered owes no exit";
    EXPECT_EQ(j.count("Car:enter:" + kept), 1);
    EXPECT_EQ(j.count(kept + ":enter:Car"), 1);
    EXPECT_EQ(j.count(kept + ":stay:Car"), 3);
}

TEST_F(Dispatch, AHandlerEndingThePairBeforeTheOtherSideHearsOfItOwesThatSideNothing) {
    load([&](Scene& s) {
        makeBox(s, j, "Gate", {0, 0, 0}, {2, 1, 2}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    // Whichever side hears first switches the gate off: each side that heard the
    // enter hears the exit, and the other hears neither.
    bool done = false;
    auto first = [&](Probe&, Collider&) {
        if (done) return;
        done = true;
        get<BoxCollider>("Gate").setEnabled(false);
    };
    get<Probe>("Car").onEnter = first;
    get<Probe>("Gate").onEnter = first;
    step(2);
    EXPECT_EQ(j.count(":enter:"), 1) << j.sorted();
    EXPECT_EQ(j.count(":exit:"), 1) << j.sorted();
    EXPECT_EQ(j.count(":stay:"), 0);
}

// A stay listener whose handler may change who listens on its own object.
class StayHook : public Behaviour {
public:
    StayHook(Journal& j, std::string label) : journal(&j), name(std::move(label)) {}
    Journal* journal;
    std::string name;
    std::function<void(StayHook&)> onStay;
    void onTriggerStay(Collider& other) override {
        journal->add(name + ":stay:" + other.gameObject().name);
        if (onStay) onStay(*this);
    }
};
// One that hears no stays: a stay passes it by, whatever it does to the others.
class Deaf : public Behaviour {};

TEST_F(Dispatch, AStayHandlerChangingWhoListensOnItsObjectTakesEffectInTheSameStay) {
    // The gate's behaviours: 0 its box, 1 First, 2 Deaf, 3 Second, 4 Third, 5 Spare (off).
    // First acts once, on the second step; the gate's stays on that step and the next.
    struct Case {
        const char* name;
        std::function<void(GameObject& gate)> act;
        const char* acting; // the step First acts on
        const char* after;  // the step after it
    };
    const Case cases[] = {
        {"switch off the next", [](GameObject& g) { g.behaviours()[3]->setEnabled(false); },
         "First Third", "First Third"},
        {"switch off the one before",
         [](GameObject& g) {
             g.behaviours()[1]->setEnabled(false);
             g.behaviours()[1]->setEnabled(true);
         },
         "First Second Third", "First Second Third"},
        {"add one", [&](GameObject& g) { g.addComponent<StayHook>(j, "Fourth"); },
         "First Second Third Fourth", "First Second Third Fourth"},
        {"switch on the spare", [](GameObject& g) { g.behaviours()[5]->setEnabled(true); },
         "First Second Third Spare", "First Second Third Spare"},
        {"switch off one that hears none",
         [](GameObject& g) { g.behaviours()[2]->setEnabled(false); }, "First Second Third",
         "First Second Third"},
        {"deactivate the gate", [](GameObject& g) { g.setActive(false); }, "First", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load([&](Scene& s) {
            GameObject& gate = s.createObject("Gate");
            auto& box = gate.addComponent<BoxCollider>();
            box.setSize({2, 1, 2});
            box.setTrigger(true);
            gate.addComponent<StayHook>(j, "First");
            gate.addComponent<Deaf>();
            gate.addComponent<StayHook>(j, "Second");
            gate.addComponent<StayHook>(j, "Third");
            gate.addComponent<StayHook>(j, "Spare").setEnabled(false);
            makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
        });
        GameObject& gate = *engine.find("Gate");
        bool act = false;
        gate.getComponent<StayHook>()->onStay = [&](StayHook&) {
            if (act) c.act(gate);
            act = false;
        };
        // The gate's stays since the last call, by listener, and the car's.
        int car = 0;
        auto gateStays = [&] {
            std::string out;
            for (const std::string& l : j.lines)
                if (l.find(":stay:Car") != std::string::npos)
                    out += (out.empty() ? "" : " ") + l.substr(0, l.find(':'));
            car = j.count("Car:stay:Gate");
            j.clear();
            return out;
        };
        const bool stays = std::string(c.after) != "";
        step(1);
        EXPECT_EQ(gateStays(), "First Second Third");
        EXPECT_EQ(car, 1);
        act = true;
        step(1);
        EXPECT_EQ(gateStays(), c.acting);
        if (stays) { // else it depends on which side Box2D puts first
            EXPECT_EQ(car, 1);
        }
        for (int i = 0; i < 2; ++i) {
            step(1);
            EXPECT_EQ(gateStays(), c.after);
            EXPECT_EQ(car, stays ? 1 : 0);
        }
    }
}

TEST_F(Dispatch, DestroyingDisablingAndMovingInsideHandlersIsSafe) {
    load([&](Scene& s) {
        makeBox(s, j, "Gate", {0, 0, 0}, {3, 1, 3}, true);
        makeBox(s, j, "Lamp", {0.5f, 0, 0}, {1, 1, 1}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
        makeBody(makeBox(s, j, "Van", {-0.5f, 0, 0}, {1, 1, 1}, false));
    });
    get<Probe>("Gate").onEnter = [&](Probe& self, Collider& other) {
        engine.destroy(other.gameObject());                   // at the end of the frame
        other.gameObject().transform.setPosition({50, 0, 0}); // never pushed: it goes first
        self.transform().setPosition({0, 0, 0.25f});
        get<BoxCollider>("Lamp").setEnabled(false);
        self.gameObject().getComponent<BoxCollider>()->setEnabled(false);
        self.gameObject().getComponent<BoxCollider>()->setEnabled(true);
    };
    step(4);
    EXPECT_EQ(engine.find("Car"), nullptr);
    EXPECT_EQ(engine.find("Van"), nullptr);
    // Every side that heard an enter heard its exit, whatever the handlers did.
    for (const std::string& line : j.lines)
        if (auto at = line.find(":enter:"); at != std::string::npos) {
            const std::string exit = line.substr(0, at) + ":exit:" + line.substr(at + 7);
            EXPECT_EQ(j.count(line), j.count(exit)) << line << " in " << j.sorted();
        }
    EXPECT_EQ(world.colliderCount(), 1); // the gate; the lamp is off
    EXPECT_EQ(world.bodyCount(), 0);
    j.clear();
    step(2);
    EXPECT_EQ(j.sorted(), "");
}

TEST_F(Dispatch, LoadingASceneInsideAHandlerDropsTheRestOfTheQueue) {
    engine.registerScene("Next", [&](Scene& s) {
        makeBox(s, j, "Gate2", {0, 0, 0}, {2, 1, 2}, true);
        makeBody(makeBox(s, j, "Car2", {0, 0, 0}, {1, 1, 1}, false));
    });
    load([&](Scene& s) {
        for (const char* name : {"A", "B", "C"})
            makeBox(s, j, name, {0, 0, 0}, {2, 1, 2}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    int loads = 0;
    for (const char* name : {"A", "B", "C", "Car"})
        get<Probe>(name).onEnter = [&](Probe&, Collider&) {
            if (loads++ == 0) engine.loadSceneNow("Next");
        };
    step();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(j.count(":exit:"), 0) << "an unloaded scene gives no exits";
    EXPECT_EQ(world.colliderCount(), 2);
    j.clear();
    step();
    EXPECT_EQ(j.sorted(), "Car2:enter:Gate2 Car2:stay:Gate2 Gate2:enter:Car2 Gate2:stay:Car2");
}

TEST_F(Dispatch, AStepStartedFromAHandlerIsRefused) {
    load([&](Scene& s) {
        makeBox(s, j, "Gate", {0, 0, 0}, {2, 1, 2}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    get<Probe>("Gate").onEnter = [&](Probe&, Collider&) { world.physicsStep(0.02f); };
    step();
    EXPECT_TRUE(log.contains("from inside a physics event"));
    EXPECT_EQ(j.count(":enter:"), 2);
}

TEST(PhysicsWorldLifetime, AWorldDestroyedBeforeItsEngineUnhooksItselfAndLeavesCollidersInert) {
    LogCapture log;
    Journal j;
    auto world = std::make_unique<PhysicsWorld>();
    Engine engine;
    engine.addSystem(*world);
    engine.setService<PhysicsWorld>(world.get());
    engine.registerScene("T", [&](Scene& s) {
        makeBox(s, j, "Gate", {0, 0, 0}, {2, 1, 2}, true);
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false));
    });
    engine.loadSceneNow("T");
    engine.runFrame(0.02f);
    ASSERT_EQ(j.count(":enter:"), 2);
    world.reset();
    EXPECT_TRUE(log.contains("declare it before the engine"));
    EXPECT_EQ(engine.service<PhysicsWorld>(), nullptr);
    engine.runFrame(0.02f);
    engine.find("Gate")->setActive(false); // no world to tell: nothing happens
    EXPECT_EQ(j.count(":exit:"), 0);
}

} // namespace
