#pragma once
// Eases: curves that map the progress of an animation, t in [0, 1], to the share of
// the way from the start value to the end value. Every ease maps 0 to 0 and 1 to 1,
// except Punch, which goes out to the end value and springs back to where it began.
// Back and elastic eases overshoot (values outside [0, 1] in between).
//
// The flash family blinks between the start and the end value. With `flashes` = n the
// curve makes 2n - 1 half-trips: up to the end value, back down, up again, ..., and
// always finishes on the end value. Dip number j (1-based) falls back to
// 1 - (1 - flashDecay)^j, so a decay of 0 gives full blinks and a decay near 1 makes the
// blinks fade out. The four forms differ in how the half-trips are timed and shaped:
//   Flash       even timing, straight half-trips     (n = 1: Linear)
//   InFlash     timing t^2, the blinks speed up       (n = 1: InQuad)
//   OutFlash    timing 1 - (1 - t)^2, they slow down  (n = 1: OutQuad)
//   InOutFlash  each half-trip eases in and out       (n = 1: InOutSine)
// With the default parameters, then, InOutFlash is a smooth in-out move that lands on
// the end value exactly at t = 1 (what the coin burst wants).

#include <cstdint>

namespace kb {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    Spring, // overshoots, rings a few times and settles on the end value
    Punch,  // out to the end value and back to the start: ends where it began
};

inline constexpr int kEaseCount = int(Ease::Punch) + 1;

// Parameters of the eases that take any; the defaults suit most uses.
struct EaseParams {
    float backOvershoot = 1.70158f; // Back eases: how far they swing past the ends
    int flashes = 1;                // Flash eases: number of blinks (below 1 counts as 1)
    float flashDecay = 0;           // Flash eases: 0 full blinks ... 1 no dips (clamped)
};

// The share of the way at progress t; t outside [0, 1] is clamped and NaN reads as 0.
// Exact at the ends: 0 at t = 0 and 1 at t = 1 (Punch: 0).
float evaluateEase(Ease ease, float t, const EaseParams& params = {});

// The ease's name as written in this header ("InOutQuad"), for messages.
const char* easeName(Ease ease);

} // namespace kb
