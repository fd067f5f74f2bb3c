// The physics world beside bare Box2D doing the same work, in two scenes.
//
// Busy: one physics step of 200 moving cars among 500 trigger boxes, through our world
// with events delivered to a counting behaviour on every object, beside a bare Box2D
// world with the same fixtures whose listener counts begins and ends and which walks the
// touching trigger contacts after every step (the work our stays need). Cars bounce off
// the edges of the field at a steady speed in both.
//
// Quiet: the same 500 trigger boxes with 200 cars parked on a grid, asleep; some stand in
// triggers, so every step still reports their stays. One iteration is 20,000 steps, the
// same count on both sides, so that the figures compare whole runs of a scene where the
// wrapper's own per-step work is most of the cost.
//
// [SECTION] Field      the layout both worlds share
// [SECTION] Busy       PhysicsStepOurWorld / PhysicsStepBareBox2D
// [SECTION] Quiet      BM_QuietScene_Wrapper / BM_QuietScene_Box2D

#include "core/core.h"
#include "physics/physics.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Field

constexpr int kCars = 200;
constexpr int kTriggers = 500;
constexpr float kHalfField = 100; // metres
constexpr float kStep = 0.02f;

struct Layout {
    struct Box {
        float x, z, w, l;
    };
    struct Car {
        float x, z, vx, vz, speed;
    };
    std::vector<Box> triggers;
    std::vector<Car> cars;
};

// The same field for both worlds: triggers of 2 to 8 m, some overlapping each other,
// cars of 2 x 4 m at 3 to 12 m/s in every direction.
Layout makeLayout() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-kHalfField, kHalfField);
    std::uniform_real_distribution<float> extent(2, 8);
    std::uniform_real_distribution<float> speed(3, 12);
    std::uniform_real_distribution<float> heading(0, 2 * kb::kPi);
    Layout l;
    for (int i = 0; i < kTriggers; ++i)
        l.triggers.push_back({pos(rng), pos(rng), extent(rng), extent(rng)});
    for (int i = 0; i < kCars; ++i) {
        const float s = speed(rng), h = heading(rng);
        l.cars.push_back({pos(rng), pos(rng), s * std::sin(h), s * std::cos(h), s});
    }
    return l;
}

// Turns a velocity back into the field at the car's own speed.
bool bounce(float x, float z, float& vx, float& vz, float speed) {
    bool turned = false;
    if ((x > kHalfField && vx > 0) || (x < -kHalfField && vx < 0)) vx = -vx, turned = true;
    if ((z > kHalfField && vz > 0) || (z < -kHalfField && vz < 0)) vz = -vz, turned = true;
    if (turned) {
        const float k = speed / std::max(1e-3f, std::sqrt(vx * vx + vz * vz));
        vx *= k;
        vz *= k;
    }
    return turned;
}

// Our world over the field: a counting behaviour on every object.
struct OurField {
    class Counting : public kb::Behaviour {
    public:
        long* events = nullptr;
        void onTriggerEnter(kb::Collider&) override { ++*events; }
        void onTriggerStay(kb::Collider&) override { ++*events; }
        void onTriggerExit(kb::Collider&) override { ++*events; }
        void onCollisionEnter(const kb::Collision&) override { ++*events; }
        void onCollisionExit(const kb::Collision&) override { ++*events; }
    };

    kb::LogCapture quiet;
    kb::PhysicsWorld world;
    kb::Engine engine;
    long events = 0;
    std::vector<kb::RigidBody*> bodies;

    explicit OurField(const Layout& layout) {
        engine.addSystem(world);
        engine.setService<kb::PhysicsWorld>(&world);
        engine.registerScene("Field", [&](kb::Scene& s) {
            for (const auto& t : layout.triggers) {
                kb::GameObject& o = s.createObject("Trigger");
                o.transform.setLocalPosition({t.x, 0, t.z});
                auto& c = o.addComponent<kb::BoxCollider>();
                c.setSize({t.w, 1, t.l});
                c.setTrigger(true);
                o.addComponent<Counting>().events = &events;
            }
            for (const auto& car : layout.cars) {
                kb::GameObject& o = s.createObject("Car");
                o.transform.setLocalPosition({car.x, 0, car.z});
                o.addComponent<kb::BoxCollider>().setSize({2, 1, 4});
                auto& rb = o.addComponent<kb::RigidBody>();
                rb.mass = 1200;
                rb.setVelocity({car.vx, 0, car.vz});
                o.addComponent<Counting>().events = &events;
                bodies.push_back(&rb);
            }
        });
        engine.loadSceneNow("Field");
        world.physicsStep(kStep); // build
        events = 0;
    }
};

// Bare Box2D over the same field, built in the order our world builds it (the cars'
// bodies, then the triggers, then the cars' boxes) so that both run the same simulation.
// Each fixture's user data is the side a stay is reported to.
struct BareField {
    struct CountingListener : b2ContactListener {
        long changes = 0;
        void BeginContact(b2Contact*) override { ++changes; }
        void EndContact(b2Contact*) override { ++changes; }
    };
    // What a game on bare Box2D would hang on a fixture: a handler for its side.
    struct Side {
        virtual ~Side() = default;
        virtual void stay(Side& other) = 0;
    };
    struct CountingSide final : Side {
        explicit CountingSide(long* e) : events(e) {}
        long* events;
        void stay(Side&) override { ++*events; }
    };

    b2World world{b2Vec2(0, 0)};
    CountingListener listener;
    std::vector<b2Body*> cars;
    long events = 0;
    std::vector<CountingSide> sides;

    explicit BareField(const Layout& layout) {
        world.SetContactListener(&listener);
        sides.assign(layout.triggers.size() + layout.cars.size(), CountingSide(&events));
        std::size_t side = 0;
        for (const auto& car : layout.cars) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(car.x, car.z);
            bd.linearVelocity.Set(car.vx, car.vz);
            bd.angularDamping = 0.05f;
            cars.push_back(world.CreateBody(&bd));
        }
        for (const auto& t : layout.triggers) {
            b2BodyDef bd;
            bd.position.Set(t.x, t.z);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape shape;
            shape.SetAsBox(t.w / 2, t.l / 2);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = true;
            fd.density = 0;
            fd.filter.categoryBits = 2;
            fd.filter.maskBits = 1;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&sides[side++]);
            b->CreateFixture(&fd);
        }
        for (b2Body* b : cars) {
            b2PolygonShape shape;
            shape.SetAsBox(1, 2);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.filter.categoryBits = 1;
            fd.filter.maskBits = 3;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&sides[side++]);
            b->CreateFixture(&fd);
            // 1200 kg spread as the box spreads it, set as our world sets it.
            b2MassData md;
            b->GetMassData(&md);
            const float k = 1200.0f / md.mass;
            md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * k;
            md.mass = 1200;
            b->SetMassData(&md);
        }
        world.Step(kStep, 8, 3);
        listener.changes = 0;
    }

    static Side& sideOf(b2Fixture* f) { return *reinterpret_cast<Side*>(f->GetUserData().pointer); }
};

// ---------------------------------------------------------------- [SECTION] Busy

void PhysicsStepOurWorld(benchmark::State& state) {
    const Layout layout = makeLayout();
    OurField field(layout);
    long steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCars; ++i) {
            kb::RigidBody& rb = *field.bodies[std::size_t(i)];
            const kb::Vec3 p = rb.transform().position();
            kb::Vec3 v = rb.velocity();
            if (bounce(p.x, p.z, v.x, v.z, layout.cars[std::size_t(i)].speed)) rb.setVelocity(v);
        }
        field.world.physicsStep(kStep);
        ++steps;
    }
    state.counters["events/step"] = double(field.events) / double(std::max(1L, steps));
}
BENCHMARK(PhysicsStepOurWorld)->Unit(benchmark::kMicrosecond);

void PhysicsStepBareBox2D(benchmark::State& state) {
    const Layout layout = makeLayout();
    BareField field(layout);
    b2World& world = field.world;
    long stays = 0, steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCars; ++i) {
            b2Body* b = field.cars[std::size_t(i)];
            const b2Vec2 p = b->GetPosition();
            b2Vec2 v = b->GetLinearVelocity();
            if (bounce(p.x, p.y, v.x, v.y, layout.cars[std::size_t(i)].speed))
                b->SetLinearVelocity(v);
        }
        world.Step(kStep, 8, 3);
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching() && (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()))
                ++stays;
        ++steps;
    }
    benchmark::DoNotOptimize(stays);
    state.counters["changes/step"] = double(field.listener.changes) / double(std::max(1L, steps));
    state.counters["stays/step"] = double(stays) / double(std::max(1L, steps));
}
BENCHMARK(PhysicsStepBareBox2D)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- [SECTION] Quiet

constexpr int kQuietSteps = 20000; // per iteration, on both sides

// The busy field's triggers with the cars parked 10 m apart across and 20 m along, on a
// 20 x 10 grid: no two touch, so they come to rest and sleep.
Layout quietLayout() {
    Layout l = makeLayout();
    for (int i = 0; i < kCars; ++i)
        l.cars[std::size_t(i)] = {-95.0f + 10.0f * float(i % 20), -90.0f + 20.0f * float(i / 20), 0,
                                  0, 0};
    return l;
}

// Long enough for every car to fall asleep (Box2D waits half a second), before timing.
constexpr int kSettleSteps = 100;

void BM_QuietScene_Wrapper(benchmark::State& state) {
    OurField field(quietLayout());
    for (int i = 0; i < kSettleSteps; ++i)
        field.world.physicsStep(kStep);
    field.events = 0;
    long steps = 0;
    for (auto _ : state)
        for (int i = 0; i < kQuietSteps; ++i, ++steps)
            field.world.physicsStep(kStep);
    state.counters["events/step"] = double(field.events) / double(std::max(1L, steps));
}
BENCHMARK(BM_QuietScene_Wrapper)->Unit(benchmark::kMillisecond);

void BM_QuietScene_Box2D(benchmark::State& state) {
    BareField field(quietLayout());
    b2World& world = field.world;
    for (int i = 0; i < kSettleSteps; ++i)
        world.Step(kStep, 8, 3);
    field.listener.changes = 0;
    long steps = 0;
    for (auto _ : state)
        for (int i = 0; i < kQuietSteps; ++i, ++steps) {
            world.Step(kStep, 8, 3);
            // The stays: the handlers of both sides of every touching trigger contact.
            for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
                if (c->IsTouching() &&
                    (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())) {
                    BareField::Side& a = BareField::sideOf(c->GetFixtureA());
                    BareField::Side& b = BareField::sideOf(c->GetFixtureB());
                    a.stay(b);
                    b.stay(a);
                }
        }
    benchmark::DoNotOptimize(field.events);
    state.counters["events/step"] =
        double(field.events + field.listener.changes) / double(std::max(1L, steps));
}
BENCHMARK(BM_QuietScene_Box2D)->Unit(benchmark::kMillisecond);

} // namespace
