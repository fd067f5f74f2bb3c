// The ease curves. Every curve is written for t in (0, 1); the ends are pinned before
// the switch, so each ease gives exactly 0 and 1 there (Punch: 0 at both ends) and a
// tween that reaches its end writes its end value with no rounding left over.

#include "tween/ease.h"

#include "core/math.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr float kHalfPi = kPi * 0.5f;

float inOutSine(float t) {
    return 0.5f * (1 - std::cos(kPi * t));
}

// 0 at t = 0, 1 at t = 1, with no jump at either end (the usual 2^(10t - 10) form
// starts at 1/1024).
float inExpo(float t) {
    return (std::exp2(10 * t) - 1) * (1.0f / 1023.0f);
}

float outBounce(float t) {
    // Four parabolic hops of falling height, meeting at the ground.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float outElastic(float t) {
    constexpr float period = 2 * kPi / 3;
    return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * period) + 1;
}

float inBack(float t, float s) {
    return t * t * ((s + 1) * t - s);
}

// The flash family: 2n - 1 half-trips between the dips and the end value (see ease.h).
float flash(Ease ease, float t, const EaseParams& params) {
    const int n = std::max(1, params.flashes);
    const float keep = 1 - clamp01(params.flashDecay); // share of a dip that remains
    float u = t;
    if (ease == Ease::InFlash) u = t * t;
    if (ease == Ease::OutFlash) u = 1 - (1 - t) * (1 - t);
    const int trips = 2 * n - 1;
    const float p = u * float(trips);
    const int k = std::min(int(p), trips - 1);
    float f = p - float(k);
    if (ease == Ease::InOutFlash) f = inOutSine(f);
    // Dip j (1-based) bottoms out at 1 - keep^j; the first trip starts from 0.
    auto dip = [&](int j) { return j == 0 ? 0.0f : 1 - std::pow(keep, float(j)); };
    const float from = (k % 2 == 0) ? dip(k / 2) : 1.0f;
    const float to = (k % 2 == 0) ? 1.0f : dip((k + 1) / 2);
    return from + (to - from) * f;
}

} // namespace

float evaluateEase(Ease ease, float t, const EaseParams& params) {
    // Pinned ends; also catches NaN, which fails both tests and would poison a field.
    if (!(t > 0)) return 0;
    if (t >= 1) return ease == Ease::Punch ? 0.0f : 1.0f;

    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float r = 1 - t;
        return 1 - r * r * r;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        const float r = 1 - t;
        return 1 - 4 * r * r * r;
    }
    case Ease::InSine:
        return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return inOutSine(t);
    case Ease::InExpo:
        return inExpo(t);
    case Ease::OutExpo:
        return 1 - inExpo(1 - t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * inExpo(2 * t) : 1 - 0.5f * inExpo(2 - 2 * t);
    case Ease::InBack:
        return inBack(t, params.backOvershoot);
    case Ease::OutBack:
        return 1 - inBack(1 - t, params.backOvershoot);
    case Ease::InOutBack: {
        // Each half swings a little further than a plain back ease of the same overshoot,
        // so the whole move shows about the same dip as InBack does alone.
        const float s = params.backOvershoot * 1.525f;
        return t < 0.5f ? 0.5f * inBack(2 * t, s) : 1 - 0.5f * inBack(2 - 2 * t, s);
    }
    case Ease::InBounce:
        return 1 - outBounce(1 - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1 - outBounce(1 - 2 * t)) : 0.5f * (1 + outBounce(2 * t - 1));
    case Ease::InElastic:
        return 1 - outElastic(1 - t);
    case Ease::OutElastic:
        return outElastic(t);
    case Ease::InOutElastic:
        return t < 0.5f ? 0.5f * (1 - outElastic(1 - 2 * t)) : 0.5f * (1 + outElastic(2 * t - 1));
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        return flash(ease, t, params);
    case Ease::Spring: {
        // A cosine ring under a cubic envelope: past 1 near t = 2/7, below it near 4/7,
        // and flat at 1 by the end.
        const float r = 1 - t;
        return 1 - r * r * r * std::cos(3.5f * kPi * t);
    }
    case Ease::Punch: {
        // A quick quarter-sine out to the end value, then a ring back that dies away.
        constexpr float out = 0.2f;
        if (t < out) return std::sin(t / out * kHalfPi);
        const float u = (t - out) / (1 - out);
        return (1 - u) * (1 - u) * std::cos(3 * kPi * u);
    }
    }
    return t; // an out-of-range value: treated as Linear (setEase refuses those with a log line)
}

const char* easeName(Ease ease) {
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",      "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",  "OutCubic",
        "InOutCubic",  "InSine",     "OutSine",    "InOutSine",    "InExpo",   "OutExpo",
        "InOutExpo",   "InBack",     "OutBack",    "InOutBack",    "InBounce", "OutBounce",
        "InOutBounce", "InElastic",  "OutElastic", "InOutElastic", "Flash",    "InFlash",
        "OutFlash",    "InOutFlash", "Spring",     "Punch",
    };
    const int i = int(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[i] : "Unknown";
}

} // namespace kb
