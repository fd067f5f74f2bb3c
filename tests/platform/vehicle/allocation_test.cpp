// A steady driving frame allocates nothing: the car's step, the controls' reading, the
// dashboard's speed text (short, rewritten only on a change) and the chase camera; and a
// step of busy AI traffic (sensing, junction reservations, cars waiting at a halt).

#include "traffic_fixture.h"
#include "vehicle_fixture.h"

#include "render/camera.h"

#include <cstdlib>
#include <new>

namespace {
bool gCounting = false;
long gAllocations = 0;
} // namespace

// GCC takes free() in a replaced operator delete for a mismatch once it inlines both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace kb;
using namespace kb::test;

namespace {

struct Allocation : VehicleFixture {};

TEST_F(Allocation, ASteadyDrivingFrameAllocatesNothing) {
    VehicleController* car = nullptr;
    MobileControls* mc = nullptr;
    load([&](Scene& s) {
        mc = &addControls(s);
        car = &addCar(s);
        GameObject& dash = s.createObject("Dash");
        dash.addComponent<Canvas>();
        dash.addComponent<Dashboard>().speedText =
            &s.createObject("Speed", &dash).addComponent<Text>();
        GameObject& cam = s.createObject("Camera");
        cam.addComponent<Camera>();
        cam.addComponent<ChaseCamera>();
    });
    car->startEngine();
    mc->gas->press();
    mc->right->press();
    seconds(2);

    gCounting = true;
    seconds(4); // round and round, speed and text changing
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_GT(car->speedKmh(), 10.0f);
}

TEST_F(TrafficFixture, AStepOfBusyTrafficAllocatesNothing) {
    TrafficSpawner* sp = nullptr;
    GameObject* halt = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s, 30);
        sp->seed = 11;
        addGrid(sp->network);
        halt = &addHalt(s, {60 + kLaneOffset, 0, 30}, {4, 2}); // on a northbound lane
        halt->setActive(false);
    });
    seconds(10);           // junctions busy, queues formed
    halt->setActive(true); // raising it is a change, not a steady step; cars then wait at it
    step();
    gCounting = true;
    seconds(10);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_EQ(sp->drivingCount(), 30);
}

} // namespace
