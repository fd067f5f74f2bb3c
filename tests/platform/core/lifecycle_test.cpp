// The lifecycle of scenes, objects and behaviours that all game code relies on.

#include "recorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kb;
using namespace kb::test;

namespace {

// The journal is declared before the engine, so it is destroyed after it. Recorders hold a plain
// pointer to the journal and must not outlive it.
struct LifecycleFixture : ::testing::Test {
    LogCapture log;
    Journal j;
    Engine engine;
};

// A scene: A (active) with child A1 (inactive) with child A2 (active); B (inactive);
// C (active) whose recorder is disabled.
void buildMixedScene(Scene& s, Journal& j) {
    GameObject& a = s.createObject("A");
    a.addComponent<Recorder>(j, "A");
    GameObject& a1 = s.createObject("A1", &a);
    a1.addComponent<Recorder>(j, "A1");
    // Switched off while the scene is still being built, before anything has woken, so neither
    // this object nor A2 below it writes a line during the load.
    a1.setActive(false);
    GameObject& a2 = s.createObject("A2", &a1);
    a2.addComponent<Recorder>(j, "A2");
    GameObject& b = s.createObject("B");
    b.addComponent<Recorder>(j, "B");
    b.setActive(false);
    GameObject& c = s.createObject("C");
    // Only the component is disabled here; the object C stays active. That separates waking, which
    // depends on the object, from enabling, which also depends on the component.
    c.addComponent<Recorder>(j, "C").setEnabled(false);
}

TEST_F(LifecycleFixture, LoadRunsAwakeAndEnableInTreeOrderThenStartForActiveObjectsOnly) {
    engine.registerScene("Mixed", [&](Scene& s) { buildMixedScene(s, j); });
    ASSERT_TRUE(engine.loadSceneNow("Mixed"));
    // C's recorder is disabled: it wakes (its object is active) but is not enabled.
    EXPECT_EQ(j.joined(), "A.awake A.onEnable C.awake A.start");

    struct Row {
        const char* path;
        bool activeSelf;
        bool activeInHierarchy;
    };
    // A2 is the telling row: its own flag is true, yet it is inactive in the hierarchy because A1
    // above it is off.
    const Row rows[] = {{"A", true, true},
                        {"A/A1", false, false},
                        {"A/A1/A2", true, false},
                        {"B", false, false},
                        {"C", true, true}};
    for (const Row& r : rows) {
        GameObject* o = engine.find(r.path);
        ASSERT_NE(o, nullptr) << r.path;
        EXPECT_EQ(o->activeSelf(), r.activeSelf) << r.path;
        EXPECT_EQ(o->activeInHierarchy(), r.activeInHierarchy) << r.path;
    }
}

TEST_F(LifecycleFixture, FirstActivationWakesAndStartsBeforeFirstUpdate) {
    engine.registerScene("Mixed", [&](Scene& s) { buildMixedScene(s, j); });
    engine.loadSceneNow("Mixed");
    // Drops the lines written by the load, so the next comparison sees only what the activation
    // causes.
    j.clear();
    engine.find("A/A1")->setActive(true);
    // Parent first, then child, each woken and enabled; start waits for the frame.
    EXPECT_EQ(j.joined(), "A1.awake A1.onEnable A2.awake A2.onEnable");
    j.clear();
    auto* a1 = engine.find("A/A1")->getComponent<Recorder>();
    // Turns on per-frame lines, so an update that ran ahead of start would show up as the first
    // line.
    a1->frames = true;
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(j.lines.front(), "A1.start");
    EXPECT_EQ(a1->updates, 1);
}

TEST_F(LifecycleFixture, ParentActivationTogglesEnableAndDisableOfChildren) {
    engine.registerScene("Mixed", [&](Scene& s) { buildMixedScene(s, j); });
    engine.loadSceneNow("Mixed");
    GameObject* a = engine.find("A");
    GameObject* a1 = engine.find("A/A1");
    a1->setActive(true);
    j.clear();
    a->setActive(false);
    // Disabling also goes parent first, in the same order as enabling.
    EXPECT_EQ(j.joined(), "A.onDisable A1.onDisable A2.onDisable");
    EXPECT_FALSE(engine.find("A/A1/A2")->activeInHierarchy());
    j.clear();
    a->setActive(true);
    // Re-activation enables again; awake and start never repeat.
    EXPECT_EQ(j.joined(), "A.onEnable A1.onEnable A2.onEnable");
    j.clear();
    // A child that is itself inactive stays out when the parent comes back.
    a1->setActive(false);
    a->setActive(false);
    a->setActive(true);
    // The first pair comes from switching A1 off. A then goes off and on alone, because A1's own
    // flag keeps its subtree out; a repeated A1.onDisable here would mean a callback was sent to
    // something already disabled.
    EXPECT_EQ(j.joined(), "A1.onDisable A2.onDisable A.onDisable A.onEnable");
}

TEST_F(LifecycleFixture, DisabledBehaviourGetsNoUpdatesAndStartsWhenEnabled) {
    engine.registerScene("Mixed", [&](Scene& s) { buildMixedScene(s, j); });
    engine.loadSceneNow("Mixed");
    auto* c = engine.find("C")->getComponent<Recorder>();
    frames(engine, 3);
    EXPECT_EQ(c->updates, 0);
    j.clear();
    c->setEnabled(true);
    frames(engine, 2);
    // There is no awake line, since C already woke during the load. Its start was held back
    // through three frames while it was disabled and runs in the first frame after enabling.
    EXPECT_EQ(j.joined(), "C.onEnable C.start");
    // Both frames count, so the frame that runs start also runs the first update.
    EXPECT_EQ(c->updates, 2);
}

TEST_F(LifecycleFixture, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesHandles) {
    // Destroys its victim from inside an update and looks at it again in the same call, which
    // shows that destruction is deferred. It then drops its raw pointer, because that would dangle
    // after the end of the frame; the null check makes later updates do nothing.
    struct Destroyer : Behaviour {
        GameObject* victim = nullptr;
        bool stillThereAfterCall = false;
        void update() override {
            if (!victim) return;
            engine().destroy(*victim);
            stillThereAfterCall = victim->getComponent<Recorder>() != nullptr;
            victim = nullptr;
        }
    };
    Destroyer* d = nullptr;
    engine.registerScene("S", [&](Scene& s) {
        GameObject& v = s.createObject("Victim");
        v.addComponent<Recorder>(j, "V");
        s.createObject("Child", &v).addComponent<Recorder>(j, "VC");
        d = &s.createObject("D").addComponent<Destroyer>();
        d->victim = &v;
    });
    engine.loadSceneNow("S");
    // Handles are taken while both objects are alive. Unlike raw pointers, they can still be asked
    // after the destruction and then read as empty.
    Handle<GameObject> victim = engine.find("Victim")->handle();
    Handle<Recorder> child(engine.find("Victim/Child")->getComponent<Recorder>());
    j.clear();
    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(d->stillThereAfterCall);
    // The whole subtree is disabled before any part of it gets onDestroy, parent first in both
    // passes. A behaviour's onDisable can therefore still reach its parent or child.
    EXPECT_EQ(j.joined(), "V.onDisable VC.onDisable V.onDestroy VC.onDestroy");
    EXPECT_FALSE(victim);
    EXPECT_FALSE(child);
    EXPECT_EQ(engine.find("Victim"), nullptr);
}

TEST_F(LifecycleFixture, InstantiatedTemplateWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    engine.registerScene("S", [](Scene&) {});
    engine.loadSceneNow("S");
    // The function builds the tree under the given parent and returns its root, which is the
    // object that instantiate hands back.
    ObjectTemplate car{"Car", [&](Scene& s, GameObject* parent) -> GameObject& {
                           GameObject& root = s.createObject("Car", parent);
                           root.addComponent<Recorder>(j, "Car", true);
                           s.createObject("Wheel", &root).addComponent<Recorder>(j, "Wheel");
                           return root;
                       }};
    GameObject& made = engine.instantiate(car, Vec3{1, 0, 2}, Quat::yaw(90));
    // Checked before any frame has run: waking and enabling happen inside instantiate, while start
    // is left for the next frame.
    EXPECT_EQ(j.joined(), "Car.awake Car.onEnable Wheel.awake Wheel.onEnable");
    EXPECT_NEAR(made.transform.position().z, 2, 1e-6);
    j.clear();
    engine.runFrame(1.0f / 60);
    // The car's recorder also logs its updates, so finding its start in front proves that start
    // came first.
    ASSERT_GE(j.lines.size(), 2u);
    EXPECT_EQ(j.lines[0], "Car.start");
}

// Logs every update-pass callback; on its first update it runs `act`, once.
struct Stepper : Behaviour {
    Stepper(Journal& j, std::string tag) : journal(&j), label(std::move(tag)) {}
    Journal* journal;
    std::string label;
    std::function<void(Stepper&)> act;
    void onEnable() override { journal->add(label + ".onEnable"); }
    void start() override { journal->add(label + ".start"); }
    void fixedUpdate() override { journal->add(label + ".fixed"); }
    void update() override {
        journal->add(label + ".update");
        if (auto a = std::exchange(act, nullptr)) a(*this);
    }
    void lateUpdate() override { journal->add(label + ".late"); }
    void onDisable() override { journal->add(label + ".onDisable"); }
    void onDestroy() override { journal->add(label + ".onDestroy"); }
};

// What a behaviour does to others (or itself) in the middle of a pass: the rest of the
// pass sees the change, behaviours switched on wait for the next pass, a new object
// starts before its first callback, a destroyed one lives to the end of the frame.
// A root that keeps itself across scene loads from its awake (a set-up object) leaves the
// scene's root list while the load walks it: the roots after it still wake, once each.
TEST_F(LifecycleFixture, ARootKeptAcrossLoadsFromItsAwakeSkipsNoLaterRoot) {
    struct Keeper : Recorder {
        using Recorder::Recorder;
        void awake() override {
            Recorder::awake();
            engine().dontDestroyOnLoad(gameObject());
        }
    };
    engine.registerScene("SetUp", [&](Scene& s) {
        s.createObject("A").addComponent<Recorder>(j, "A");
        s.createObject("Keep").addComponent<Keeper>(j, "Keep");
        s.createObject("B").addComponent<Recorder>(j, "B");
        s.createObject("C").addComponent<Recorder>(j, "C");
    });
    engine.registerScene("Next", [&](Scene& s) { s.createObject("D"); });
    ASSERT_TRUE(engine.loadSceneNow("SetUp"));
    EXPECT_EQ(j.joined(), "A.awake A.onEnable Keep.awake Keep.onEnable B.awake B.onEnable "
                          "C.awake C.onEnable A.start Keep.start B.start C.start");
    ASSERT_TRUE(engine.loadSceneNow("Next"));
    EXPECT_NE(engine.find("Keep"), nullptr);
}

TEST_F(LifecycleFixture, ChangesMadeDuringAPassApplyToTheRestOfIt) {
    struct Row {
        const char* what;
        std::function<void(Engine&)> before; // after the first frame
        std::function<void(Stepper& a)> act; // from A's first update
        const char* frame1;
        const char* frame2;
    };
    auto stepper = [](Engine& e, const char* path) {
        return e.find(path)->getComponent<Stepper>();
    };
    const Row rows[] = {
        {"disables the next one", nullptr,
         [&](Stepper& a) { stepper(a.engine(), "B")->setEnabled(false); },
         "A.fixed B.fixed C.fixed A.update B.onDisable C.update A.late C.late",
         "A.fixed C.fixed A.update C.update A.late C.late"},
        {"destroys itself", nullptr, [](Stepper& a) { a.engine().destroy(a.gameObject()); },
         "A.fixed B.fixed C.fixed A.update B.update C.update A.late B.late C.late A.onDisable "
         "A.onDestroy",
         "B.fixed C.fixed B.update C.update B.late C.late"},
        {"instantiates an object", nullptr,
         [](Stepper& a) {
             Journal& j = *a.journal;
             a.engine().instantiate(
                 ObjectTemplate{"N", [&j](Scene& s, GameObject* parent) -> GameObject& {
                                    GameObject& n = s.createObject("N", parent);
                                    n.addComponent<Stepper>(j, "N");
                                    return n;
                                }});
         },
         "A.fixed B.fixed C.fixed A.update N.onEnable B.update C.update A.late B.late C.late",
         "N.start A.fixed B.fixed C.fixed N.fixed A.update B.update C.update N.update A.late "
         "B.late C.late N.late"},
        {"re-enables a started one", [&](Engine& e) { stepper(e, "C")->setEnabled(false); },
         [&](Stepper& a) { stepper(a.engine(), "C")->setEnabled(true); },
         "A.fixed B.fixed A.update C.onEnable B.update A.late B.late C.late",
         "A.fixed B.fixed C.fixed A.update B.update C.update A.late B.late C.late"},
        {"moves the next one under the last", nullptr,
         [&](Stepper& a) { a.engine().find("B")->setParent(a.engine().find("C")); },
         "A.fixed B.fixed C.fixed A.update B.update C.update A.late C.late B.late",
         "A.fixed C.fixed B.fixed A.update C.update B.update A.late C.late B.late"},
        {"deactivates the one before it", [&](Engine&) {},
         [&](Stepper& a) {
             stepper(a.engine(), "B")->act = [](Stepper& b) {
                 b.engine().find("A")->setActive(false);
             };
         },
         "A.fixed B.fixed C.fixed A.update B.update A.onDisable C.update B.late C.late",
         "B.fixed C.fixed B.update C.update B.late C.late"},
    };
    for (const Row& r : rows) {
        Journal j;
        Engine e;
        e.registerScene("S", [&](Scene& s) {
            for (const char* name : {"A", "B", "C"})
                s.createObject(name).addComponent<Stepper>(j, name);
        });
        e.loadSceneNow("S");
        e.runFrame(0.02f); // every behaviour started
        if (r.before) r.before(e);
        stepper(e, "A")->act = r.act;
        j.clear();
        e.runFrame(0.02f); // one physics step a frame
        EXPECT_EQ(j.joined(), r.frame1) << r.what;
        j.clear();
        e.runFrame(0.02f);
        EXPECT_EQ(j.joined(), r.frame2) << r.what;
    }
}

// The first manager to wake takes the shared handle and later ones leave it alone. Nothing resets
// the handle on destruction; it works because a handle to a destroyed object reads as empty, which
// lets the next manager register.
struct Manager : Behaviour {
    static inline Handle<Manager> instance;
    void awake() override {
        if (!instance) instance = this;
    }
};

TEST_F(LifecycleFixture, SharedInstanceReadsEmptyOnceItsObjectIsDestroyed) {
    engine.registerScene("One", [](Scene& s) { s.createObject("M").addComponent<Manager>(); });
    engine.registerScene("Two", [](Scene& s) { s.createObject("M2").addComponent<Manager>(); });
    engine.loadSceneNow("One");
    Manager* first = Manager::instance.get();
    ASSERT_NE(first, nullptr);
    engine.loadScene("Two");
    // loadScene only requests the change; the scene is swapped at the end of this frame.
    engine.runFrame(1.0f / 60);
    // The first manager died with its scene, so the second one registered itself.
    ASSERT_TRUE(Manager::instance);
    EXPECT_EQ(Manager::instance->gameObject().name, "M2");
    // The new scene has no manager to take over, so the handle must now read empty. The handle is
    // static and outlives this fixture's engine.
    engine.loadEmptyScene("Empty");
    EXPECT_FALSE(Manager::instance);
}

TEST_F(LifecycleFixture, TransformsComposeThroughParents) {
    engine.loadEmptyScene("S");
    Scene& s = *engine.activeScene();
    GameObject& p = s.createObject("P");
    p.transform.setLocalPosition({10, 0, 0});
    p.transform.setLocalRotation(Quat::yaw(90));
    p.transform.setLocalScale({2, 2, 2});
    GameObject& c = s.createObject("C", &p);
    c.transform.setLocalPosition({0, 0, 1});
    // Yaw 90 turns +z toward +x; scale 2 doubles the offset.
    const Vec3 w = c.transform.position();
    // Worked through: the local offset (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and is
    // added to the parent's (10, 0, 0), giving x = 12 and z = 0.
    EXPECT_NEAR(w.x, 12, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    EXPECT_NEAR(c.transform.rotation().yawDegrees(), 90, 1e-3);
    // Read from the child although only the parent moves next: the version must change for a move
    // anywhere above, or a position cached against it would go stale.
    const std::uint64_t before = c.transform.hierarchyVersion();
    p.transform.translate({1, 0, 0});
    EXPECT_NE(c.transform.hierarchyVersion(), before);
    c.setParent(nullptr);
    // Detaching keeps the world position: 12 plus the parent's move of 1 is 13. Had the local
    // offset been kept instead, x would be 0.
    EXPECT_NEAR(c.transform.position().x, 13, 1e-5);
    EXPECT_EQ(c.parent(), nullptr);
}

// A name that is not registered is refused, unless the game's stand-in hook names a
// registered scene to load in its place; both loads ask it, registered names never do.
TEST_F(LifecycleFixture, AnUnknownSceneLoadsItsStandInOrIsRefused) {
    engine.registerScene("Here", [](Scene&) {});
    engine.registerScene("Why", [](Scene&) {});
    std::vector<std::string> asked;
    engine.sceneInPlaceOf = [&](std::string_view name) -> std::string {
        asked.emplace_back(name);
        if (name == "Broken") return "Why";
        if (name == "Odd") return "Nowhere"; // not registered: no stand-in
        return {};
    };
    struct Case {
        const char* name;
        bool now;
        bool accepted;
        const char* scene; // afterwards
    };
    for (const Case& c : {Case{"Broken", false, true, "Why"}, Case{"Broken", true, true, "Why"},
                          Case{"Odd", false, false, "Here"}, Case{"Missing", true, false, "Here"},
                          Case{"Here", false, true, "Here"}}) {
        SCOPED_TRACE(std::string(c.name) + (c.now ? " now" : ""));
        ASSERT_TRUE(engine.loadSceneNow("Here"));
        asked.clear();
        EXPECT_EQ(c.now ? engine.loadSceneNow(c.name) : engine.loadScene(c.name), c.accepted);
        engine.runFrame(0.02f);
        EXPECT_EQ(engine.activeScene()->name(), c.scene);
        EXPECT_EQ(asked, std::string(c.name) == "Here" ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.name});
    }
}

} // namespace

// Systems and engines die in either order: a system destroyed first leaves its engine's list
// (the engine's tear-down unloads the scene and must not call into it), and a system that
// outlives its engine is simply let go.
TEST(EngineSystems, EitherMayBeDestroyedFirst) {
    struct Unloads : EngineSystem {
        int* count = nullptr;
        void sceneUnloading(Scene&) override { ++*count; }
    };
    int unloads = 0;
    {
        Engine engine;
        engine.registerScene("A", [](Scene& s) { s.createObject("X"); });
        ASSERT_TRUE(engine.loadSceneNow("A"));
        {
            Unloads system;
            system.count = &unloads;
            engine.addSystem(system);
            ASSERT_TRUE(engine.loadSceneNow("A"));
            EXPECT_EQ(unloads, 1);
        }
    } // the engine unloads "A" with no system left to tell
    EXPECT_EQ(unloads, 1);

    Unloads outlives;
    outlives.count = &unloads;
    {
        Engine engine;
        engine.addSystem(outlives);
    }
    EXPECT_EQ(unloads, 1);
}
