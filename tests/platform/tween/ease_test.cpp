// The ease curves: pinned ends, known values, the flash family's blinks, and no jumps.

#include "tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace kb;

namespace {

Ease easeAt(int i) {
    return Ease(i);
}

TEST(Ease, EveryEaseIsExactlyZeroAtTheStartAndOneAtTheEndExceptPunch) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = easeAt(i);
        SCOPED_TRACE(easeName(e));
        EXPECT_EQ(evaluateEase(e, 0), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1), e == Ease::Punch ? 0.0f : 1.0f);
        // Outside [0, 1] clamps; NaN reads as the start.
        EXPECT_EQ(evaluateEase(e, -3), 0.0f);
        EXPECT_EQ(evaluateEase(e, 7), evaluateEase(e, 1));
        EXPECT_EQ(evaluateEase(e, std::nanf("")), 0.0f);
    }
}

TEST(Ease, KnownValuesAtQuarterAndHalf) {
    struct Case {
        Ease ease;
        float atQuarter, atHalf, atThreeQuarters;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
        {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
        {Ease::InOutSine, 0.14644661f, 0.5f, 0.85355339f},
        {Ease::OutSine, 0.38268343f, 0.70710678f, 0.92387953f},
        // Default flash parameters: one smooth in-out move.
        {Ease::InOutFlash, 0.14644661f, 0.5f, 0.85355339f},
        {Ease::Flash, 0.25f, 0.5f, 0.75f},
        {Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(easeName(c.ease));
        EXPECT_NEAR(evaluateEase(c.ease, 0.25f), c.atQuarter, 1e-6f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.atHalf, 1e-6f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.75f), c.atThreeQuarters, 1e-6f);
    }
}

TEST(Ease, OneFlashIsThePlainEaseOfTheSameTiming) {
    struct Pair {
        Ease flash, plain;
    };
    const Pair pairs[] = {{Ease::Flash, Ease::Linear},
                          {Ease::InFlash, Ease::InQuad},
                          {Ease::OutFlash, Ease::OutQuad},
                          {Ease::InOutFlash, Ease::InOutSine}};
    for (const Pair& p : pairs)
        for (float t = 0; t <= 1; t += 1.0f / 64) {
            SCOPED_TRACE(std::string(easeName(p.flash)) + " t=" + std::to_string(t));
            EXPECT_NEAR(evaluateEase(p.flash, t), evaluateEase(p.plain, t), 1e-6f);
        }
}

TEST(Ease, FlashesBlinkDownToTheirDipsAndFinishOnTheEndValue) {
    // Two flashes: up (0 -> 1), down to the dip, up again; three equal half-trips.
    const EaseParams full{.flashes = 2};
    EXPECT_NEAR(evaluateEase(Ease::Flash, 1.0f / 3, full), 1, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.5f, full), 0.5f, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::Flash, 2.0f / 3, full), 0, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::InOutFlash, 2.0f / 3, full), 0, 1e-5f);
    EXPECT_EQ(evaluateEase(Ease::Flash, 1, full), 1.0f);

    // Decay 0.5 over three flashes: dips at 0.5 and then 0.75.
    const EaseParams fading{.flashes = 3, .flashDecay = 0.5f};
    EXPECT_NEAR(evaluateEase(Ease::Flash, 2.0f / 5, fading), 0.5f, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::Flash, 3.0f / 5, fading), 1, 1e-5f);
    EXPECT_NEAR(evaluateEase(Ease::Flash, 4.0f / 5, fading), 0.75f, 1e-5f);
    // Decay 1: no dips left, the blinks sit on the end value.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.5f, {.flashes = 3, .flashDecay = 1}), 1, 1e-6f);

    // InFlash spends the first half of its time on the first rise (timing t^2).
    EXPECT_NEAR(evaluateEase(Ease::InFlash, std::sqrt(1.0f / 3), full), 1, 1e-5f);
    // Fewer than one flash counts as one.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.3f, {.flashes = 0}), 0.3f, 1e-6f);
}

TEST(Ease, CurvesHaveNoJumpsAndTheOvershootingOnesOvershoot) {
    // A fine sweep: a wrong offset in a piecewise curve shows as a step.
    const std::set<Ease> overshooting = {Ease::InBack,    Ease::OutBack,    Ease::InOutBack,
                                         Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
                                         Ease::Spring,    Ease::Punch};
    constexpr int steps = 4000;
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = easeAt(i);
        SCOPED_TRACE(easeName(e));
        float previous = evaluateEase(e, 0);
        float lowest = previous, highest = previous;
        float biggestStep = 0;
        for (int k = 1; k <= steps; ++k) {
            const float v = evaluateEase(e, float(k) / steps);
            biggestStep = std::max(biggestStep, std::fabs(v - previous));
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            previous = v;
        }
        EXPECT_LT(biggestStep, 0.02f);
        const bool overshoots = lowest < -1e-3f || highest > 1 + 1e-3f;
        EXPECT_EQ(overshoots, overshooting.count(e) == 1) << lowest << " .. " << highest;
        if (e == Ease::Punch) {
            EXPECT_NEAR(highest, 1, 1e-3f); // reaches the end value
        }
    }
}

TEST(Ease, NamesMatchTheEnumerators) {
    std::set<std::string> names;
    for (int i = 0; i < kEaseCount; ++i)
        names.insert(easeName(easeAt(i)));
    EXPECT_EQ(names.size(), std::size_t(kEaseCount));
    EXPECT_STREQ(easeName(Ease::InOutQuad), "InOutQuad");
    EXPECT_STREQ(easeName(Ease::Punch), "Punch");
    EXPECT_STREQ(easeName(Ease(200)), "Unknown");
}

} // namespace
