// The traffic spawner: traffic starts with its object, spreads out clear of junctions and
// of each other, runs the same for the same seed, recycles cars at dead ends, parks with
// its object, and refuses a network it cannot use.

#include "traffic_fixture.h"

#include "render/mesh_renderer.h"

using namespace kb;
using namespace kb::test;

namespace {

// Fixture for a spawner on the shared grid town. sp stays null until build() has run, so a test
// calls build() before anything else here.
struct Town : TrafficFixture {
    TrafficSpawner* sp = nullptr;
    // Seed, network and active state are all set inside the load callback because an active
    // spawner already has its cars when load returns, so a seed or lane added afterwards would
    // come too late for the first spread.
    void build(int cars, std::uint64_t seed, bool active) {
        load([&](Scene& s) {
            sp = &addSpawner(s, cars);
            sp->seed = seed;
            addGrid(sp->network);
            sp->gameObject().setActive(active);
        });
    }
    // Listed in the order of sp->cars(), so two snapshots compare car by car, and a changed order
    // would count as a difference too.
    std::vector<Vec3> positions() const {
        std::vector<Vec3> out;
        for (const auto& c : sp->cars())
            out.push_back(c->transform().position());
        return out;
    }
};

TEST_F(Town, ActivatingTheSpawnerStartsTrafficSpreadOutClearOfJunctions) {
    build(20, 3, false);
    // A second of simulation gives an inactive spawner the chance to start by mistake; without it
    // the empty list would prove little.
    seconds(1);
    EXPECT_TRUE(sp->cars().empty()); // nothing until the object is activated

    sp->gameObject().setActive(true);
    // No step lies between activation and this check, so the cars must be created by setActive
    // itself and not by a later update.
    ASSERT_EQ(sp->cars().size(), 20u);
    EXPECT_EQ(sp->drivingCount(), 20);
    for (std::size_t i = 0; i < sp->cars().size(); ++i) {
        const TrafficCar& a = *sp->cars()[i];
        EXPECT_EQ(a.gameObject().tag, "TrafficCar");
        EXPECT_EQ(a.gameObject().parent(), &sp->gameObject());
        // Drawn: a car body the renderer can show.
        const auto* body = a.gameObject().getComponentInChildren<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->mesh, "car");
        EXPECT_FALSE(sp->network.lane(a.lane()).connector);
        for (const Junction& j : sp->network.junctions())
            EXPECT_GT(distance(a.transform().position(), j.centre), j.radius);
        // Starting at i + 1 tests each pair once. The negative tolerance widens the test, where
        // the soak test's positive 0.05 forgives a slight touch.
        for (std::size_t k = i + 1; k < sp->cars().size(); ++k) // a metre apart at least
            EXPECT_FALSE(a.footprint().overlaps(sp->cars()[k]->footprint(), -1.0f));
    }
    seconds(5);
    // Speed is sampled at one moment, so a car that happens to be standing then fails the test; a
    // different seed, car count or wait can change the outcome.
    for (const auto& c : sp->cars())
        EXPECT_GT(c->speed(), 0.0f) << c->gameObject().name;
}

TEST_F(Town, TheSameSeedGivesTheSameTrafficAndAnotherSeedOther) {
    // Each run has its own world, so nothing carries over from one to the next. The positions are
    // copied out because the spawner and its cars go when that world is destroyed at the return.
    auto run = [&](std::uint64_t seed) {
        TrafficWorld other; // a fresh engine per run
        TrafficSpawner* s = nullptr;
        other.load([&](Scene& scene) {
            s = &addSpawner(scene, 12);
            s->seed = seed;
            addGrid(s->network);
        });
        other.seconds(20);
        std::vector<Vec3> out;
        for (const auto& c : s->cars())
            out.push_back(c->transform().position());
        return out;
    };
    const auto a = run(5), b = run(5), c = run(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TrafficFixture, CarsThatReachADeadEndReenterTheTownAtAFreeSpawnLane) {
    TrafficSpawner* sp = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 3);
        addStraight(sp->network, 0, 0, 120, 60);
        addStraight(sp->network, 10, 0, 120, 60);
    });
    ASSERT_EQ(sp->drivingCount(), 3);
    seconds(60);
    EXPECT_GE(sp->reentryCount(), 3);
    // Equal to the number of cars again, so none was lost or left waiting after its reentries.
    EXPECT_EQ(sp->drivingCount(), 3);
    for (const auto& c : sp->cars()) {
        const Vec3 p = c->transform().position();
        // Within a centimetre of one of the two lanes, at x = 0 or x = 10: a reentered car is set
        // on a lane's line, not between them.
        EXPECT_TRUE(std::fabs(p.x) < 0.01f || std::fabs(p.x - 10) < 0.01f);
        EXPECT_LE(p.z, 120.0f);
    }
}

TEST_F(TrafficFixture, MoreCarsThanTheRoadsHoldWaitOutOfSightAndEnterWhenThereIsRoom) {
    TrafficSpawner* sp = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 8);
        addStraight(sp->network, 0, 0, 60, 50); // room for about four at the start
    });
    // All eight cars exist from the start; those without room are inactive objects, which is why
    // the loop below checks activeInHierarchy before using a car.
    ASSERT_EQ(sp->cars().size(), 8u);
    EXPECT_LT(sp->drivingCount(), 8);
    EXPECT_TRUE(log.contains("the rest enter later"));
    std::vector<bool> drove(sp->cars().size(), false);
    for (int i = 0; i < 60 * 50; ++i) {
        step();
        for (std::size_t a = 0; a < sp->cars().size(); ++a) {
            const TrafficCar& ca = *sp->cars()[a];
            if (!ca.gameObject().activeInHierarchy()) continue;
            if (ca.speed() > 0) drove[a] = true;
            for (std::size_t b = a + 1; b < sp->cars().size(); ++b) {
                const TrafficCar& cb = *sp->cars()[b];
                if (cb.gameObject().activeInHierarchy()) {
                    ASSERT_FALSE(ca.footprint().overlaps(cb.footprint(), 0)) << i;
                }
            }
        }
    }
    for (std::size_t a = 0; a < drove.size(); ++a) // every car got its turn on the road
        EXPECT_TRUE(drove[a]) << sp->cars()[a]->gameObject().name;
    // Nine or more reentries among eight cars mean that at least one came back twice, so the road
    // keeps circulating after the first round.
    EXPECT_GT(sp->reentryCount(), 8);
}

TEST_F(Town, DeactivatingTheSpawnerParksTheCarsAndActivatingItLetsThemDriveOn) {
    build(6, 1, true);
    seconds(5);
    sp->gameObject().setActive(false);
    // Taken straight after deactivation with no step between, so a car that rolled on even briefly
    // would show in the comparison.
    const auto parked = positions();
    seconds(5);
    EXPECT_EQ(positions(), parked);
    sp->gameObject().setActive(true);
    EXPECT_EQ(sp->cars().size(), 6u); // the same cars, no new spread
    seconds(2);
    // One moved car is enough to make the lists differ.
    EXPECT_NE(positions(), parked);
}

TEST_F(TrafficFixture, ACarTemplateGivesTheBodyAndTheSpawnerAddsWhatDrivingNeeds) {
    TrafficSpawner* sp = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 2);
        addLoop(sp->network);
        // The template puts its body on the root and its collider on a child, so the checks below
        // can tell what the spawner changed from what it added.
        sp->carTemplate = {"Van", [](Scene& scene, GameObject* parent) -> GameObject& {
                               GameObject& van = scene.createObject("Van", parent);
                               van.addComponent<RigidBody>(); // dynamic, as a prop would be
                               GameObject& shell = scene.createObject("Shell", &van);
                               shell.addComponent<BoxCollider>().setSize({2, 2, 5});
                               return van;
                           }};
    });
    ASSERT_EQ(sp->cars().size(), 2u);
    for (const auto& c : sp->cars()) {
        GameObject& o = c->gameObject();
        EXPECT_EQ(o.tag, "TrafficCar");
        // The template made this body dynamic, so a true value here can only come from the
        // spawner. The pointer is not null because the template adds the body itself.
        EXPECT_TRUE(o.getComponent<RigidBody>()->isKinematic);
        EXPECT_NE(o.find("Shell"), nullptr);
        // Looks at the root alone; the collider on Shell does not count, so null means the spawner
        // added no second one.
        EXPECT_EQ(o.getComponent<BoxCollider>(), nullptr); // its own shell is enough
    }
    seconds(5);
    EXPECT_GT(sp->cars()[0]->speed(), 1.0f);
}

TEST_F(TrafficFixture, ANetworkWithoutAUsableLaneLeavesTheTownWithoutTrafficAndSaysSo) {
    TrafficSpawner* sp = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 5);
        // One point is too few for a lane: index 0 exists but is invalid, and the network is left
        // with nothing to drive on.
        sp->network.addLane({{0, 0, 0}}, 50);
    });
    seconds(1);
    EXPECT_TRUE(sp->cars().empty());
    EXPECT_TRUE(log.contains("TrafficSpawner: Traffic has no usable lane"));
    // Two ways to be refused: lane 0 exists but is unusable, lane 9 was never added. Both return
    // null instead of a car.
    EXPECT_EQ(sp->addCar(0, 1), nullptr);
    EXPECT_EQ(sp->addCar(9, 1), nullptr);
    EXPECT_TRUE(log.contains("addCar on lane 9"));
}

} // namespace
