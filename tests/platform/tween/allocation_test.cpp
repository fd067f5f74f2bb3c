// A steady tween pass allocates nothing: every global allocation is counted while a
// window is open.

#include "core/core.h"
#include "tween/tween_system.h"

#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

using namespace kb;

namespace {

// The tweens are given references to these elements, so the vector must keep its size while they
// run.
class Fields : public Behaviour {
public:
    std::vector<float> values = std::vector<float>(64, 0.0f);
    Color tint{};
};

TEST(TweenAllocation, ASteadyPassOverEveryKindAllocatesNothing) {
    LogCapture quiet;
    Engine engine;
    TweenSystem tweens{engine};
    engine.addSystem(tweens);
    Fields* fields = nullptr;
    GameObject* mover = nullptr;
    engine.registerScene("Main", [&](Scene& s) {
        fields = &s.createObject("Fields").addComponent<Fields>();
        mover = &s.createObject("Mover");
    });
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    float sink = 0;
    for (float& v : fields->values)
        tweens.floatProperty(*fields, v, 1, 100).setEase(Ease::InOutQuad);
    // Every tween lasts 100 seconds while the counted loop advances under 2, so none finishes
    // inside the window.
    tweens.colorProperty(*fields, fields->tint, Color::red(), 100).setPingPong(-1);
    tweens.move(*mover, {1, 2, 3}, 100).setLoops(-1);
    tweens.scale(*mover, {2, 2, 2}, 100).setIgnoreTimeScale(true);
    tweens.value(*mover, 0, 1, 100, [&sink](float v) { sink = v; }).setEase(Ease::InOutFlash);
    tweens.value(*fields, Color{}, Color::red(), 100, [&sink](Color c) { sink = c.r; });
    tweens.afterRoutines(); // the first pass reads the start values

    // The counter is reset before counting starts, and counting stops before the checks, whose own
    // allocations would otherwise be included.
    kb::test::gAllocations = 0;
    kb::test::gCountAllocations = true;
    for (int i = 0; i < 100; ++i) {
        // Both clocks are advanced by hand because one tween ignores the time scale. Calling the
        // pass directly leaves the rest of the frame out of the count.
        engine.clock().time += 1.0 / 60;
        engine.clock().unscaledTime += 1.0 / 60;
        tweens.afterRoutines();
    }
    kb::test::gCountAllocations = false;
    EXPECT_EQ(kb::test::gAllocations.load(), 0);
    EXPECT_GT(sink, 0);
    // 64 floats plus the colour, move, scale and two value tweens.
    EXPECT_EQ(tweens.runningCount(), 64u + 5u);
}

} // namespace
