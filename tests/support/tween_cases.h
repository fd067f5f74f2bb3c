#pragma once
// The end-value table that the tween tests share: each case starts a tween of 0.3 s with an
// ease and a completion callback, and must not be at its end after 17 frames of 1/60 s, be
// there after the 18th with one completion, and stay there.

#include <gtest/gtest.h>

namespace kb::test {

// `fixture` has frames(n) and a `tweens` TweenSystem; each case has `name`, `start(fixture)`
// returning the started tween, and `atEnd(fixture)`.
template <class Fixture, class Cases>
void expectEachTweenEndsOnItsLastFrame(Fixture& fixture, const Cases& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int completed = 0;
        const int id =
            c.start(fixture).setEase(Ease::InOutQuad).setOnComplete([&] { ++completed; }).id();
        ASSERT_GT(id, 0);
        fixture.frames(17);
        EXPECT_TRUE(fixture.tweens.isTweening(id));
        EXPECT_FALSE(c.atEnd(fixture));
        EXPECT_EQ(completed, 0);
        fixture.frames(1);
        EXPECT_TRUE(c.atEnd(fixture));
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(fixture.tweens.isTweening(id));
        fixture.frames(30);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(c.atEnd(fixture));
    }
    EXPECT_EQ(fixture.tweens.runningCount(), 0u);
}

} // namespace kb::test
