// A steady frame of a running game allocates nothing: behaviours updating, a repeating
// scheduled operation, a routine that keeps waiting, tweens, the UI and a preference
// written every frame. Heap use is counted through the global operator new.

#include "app/game.h"
#include "core/core.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "prefs/prefs.h"
#include "tween/tween.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/ui_tweens.h"

#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace kb;

namespace {

// The load for the counted frames: start() arms the repeating operation and the coroutine once,
// and after that update(), tick() and pulse() run side by side on the same object.
class Busy : public Behaviour {
    KB_BEHAVIOUR(Busy)
public:
    int ticks = 0;
    float speed = 0;
    void start() override {
        // The operation is named by a string, so the text has to match the KB_OP(tick) entry in
        // the registration below; renaming the method means changing both.
        invokeRepeating("tick", 0.1f, 0.1f);
        startCoroutine(pulse());
    }
    void update() override {
        transform().translate({0, 0, Time::deltaTime()});
        engine().service<PrefStore>()->setInt("Ticks", ticks);
    }
    void tick() { ++ticks; }
    Routine pulse() {
        // The loop has no end, so both kinds of wait, a timed one and a single frame, are still
        // being resumed while allocations are counted.
        for (;;) {
            co_await waitSeconds(0.25);
            speed += 1;
            co_await nextFrame();
        }
    }
};

KB_REGISTER(Busy, KB_OP(tick), KB_FIELD(ticks))

// Drives its body back and forth along x through a row of gates, counting trigger events.
class Shuttle : public Behaviour {
    KB_BEHAVIOUR(Shuttle)
public:
    int enters = 0, stays = 0, exits = 0;
    void fixedUpdate() override {
        RigidBody* body = gameObject().getComponent<RigidBody>();
        const float x = transform().position().x;
        // Between -8 and 8 the heading keeps its last value, so the car runs the full row. At x =
        // 8 its box, 2 wide, spans 7 to 9 and is clear of the last gate, which ends at 6.25.
        if (x > 8) heading = -1;
        if (x < -8) heading = 1;
        body->setVelocity({6.0f * heading, 0, 0});
    }
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider&) override { ++exits; }

private:
    float heading = 1;
};

KB_REGISTER(Shuttle, KB_FIELD(enters))

TEST(SteadyFrame, AllocatesNothing) {
    LogCapture quiet;
    RunOptions options;
    Game game(options, Settings{});
    game.engine().registerScene("Steady", [](Scene& s) {
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        for (int i = 0; i < 20; ++i) {
            GameObject& b = s.createObject("Button" + std::to_string(i), &canvas);
            b.addComponent<RectTransform>();
            b.addComponent<Image>();
            b.addComponent<Button>();
        }
        for (int i = 0; i < 50; ++i)
            s.createObject("Busy" + std::to_string(i)).addComponent<Busy>();
        for (int i = 0; i < 10; ++i) {
            GameObject& car = s.createObject("Shuttle" + std::to_string(i));
            // Lanes lie 4 apart in z and a gate is 2 deep, so a shuttle meets the gates of its own
            // lane and no others.
            car.transform.setPosition({0, 0, float(i) * 4});
            car.addComponent<RigidBody>();
            car.addComponent<BoxCollider>().setSize({2, 1, 1});
            car.addComponent<Shuttle>();
            // Gates stand at x = -6, -3, 0, 3 and 6 and are 0.5 wide. The 2.5 left free between
            // neighbours is more than the car's 2, so it leaves one gate before it enters the
            // next.
            for (int g = -2; g <= 2; ++g) {
                GameObject& gate = s.createObject("Gate");
                gate.transform.setPosition({float(g) * 3, 0, float(i) * 4});
                auto& box = gate.addComponent<BoxCollider>();
                box.setTrigger(true);
                box.setSize({0.5f, 1, 2});
            }
        }
    });
    ASSERT_TRUE(game.engine().loadSceneNow("Steady"));
    Image& fill = *game.engine().find("Canvas/Button0")->getComponent<Image>();
    // A ping-pong count of -1 keeps a tween going without end; one that finished during the
    // warm-up would leave nothing to measure.
    Tween::fill(fill, 0, 0.5f).setPingPong(-1);
    Tween::move(*game.engine().find("Busy0"), Vec3{5, 0, 5}, 1.0f).setPingPong(-1);

    // Warm-up: a few round trips of the shuttles, so every container has reached its size.
    for (int i = 0; i < 600; ++i)
        game.frame();
    kb::test::gAllocations = 0;
    kb::test::gCountAllocations = true;
    for (int i = 0; i < 600; ++i)
        game.frame();
    // Counting stops before the checks, because the lookups and the test macros may allocate on
    // their own account.
    kb::test::gCountAllocations = false;
    EXPECT_EQ(kb::test::gAllocations.load(), 0);
    EXPECT_GT(game.engine().find("Busy1")->getComponent<Busy>()->ticks, 60);
    EXPECT_TRUE(Tween::isTweening(*game.engine().find("Busy0")));
    EXPECT_LT(fill.fillAmount, 1.0f);
    const Shuttle& shuttle = *game.engine().find("Shuttle3")->getComponent<Shuttle>();
    EXPECT_GT(shuttle.enters, 10); // the bodies really crossed the gates all along
    EXPECT_GT(shuttle.stays, shuttle.enters);
    // The run may end with the car inside a gate, and it is never in two at once, so exits may lag
    // enters by one.
    EXPECT_GE(shuttle.exits, shuttle.enters - 1);
}

} // namespace
