// The Tween facade: finds the running engine's tween system and forwards to it.

#include "tween/tween.h"

#include "core/engine.h"
#include "core/log.h"

#include <cmath>
#include <string>

namespace kb::Tween {
// Each call looks the tween system up afresh and keeps no pointer to it, so a change of the
// current engine is followed at the next call. The result is null both when no engine is current
// and when the engine gives no such service. Functions that start a tween go through systemFor,
// which logs that case, and then return a default TweenHandle; cancel and isTweening ask here
// directly.
TweenSystem* system() {
    Engine* engine = Engine::current();
    return engine ? engine->service<TweenSystem>() : nullptr;
}

// `call` is the bare function name, so "move" logs as "Tween.move: ...". Nothing limits the
// repeats: each failed start writes its own error line.
TweenSystem* systemFor(const char* call) {
    if (TweenSystem* s = system()) return s;
    Log::error(std::string("Tween.") + call +
               ": no tween system in the running engine; the animation is skipped");
    return nullptr;
}

float checkedDuration(float seconds, const char* call) {
    // The >= 0 test already turns NaN away; isfinite is needed for positive infinity. So 0 and
    // 0.25 pass unchanged, while -0.5 is logged and becomes 0.
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::warning(std::string("Tween.") + call + ": duration " + std::to_string(seconds) +
                 " is not a finite number of seconds >= 0; the end value is set at once");
    return 0;
}

TweenHandle value(GameObject& target, float from, float to, float durationSeconds,
                  std::function<void(float)> onUpdate) {
    TweenSystem* s = systemFor("value");
    // onUpdate is moved only when there is a system; otherwise it is dropped without ever being
    // called, not even with the end value.
    return s ? s->value(target, from, to, durationSeconds, std::move(onUpdate)) : TweenHandle{};
}

TweenHandle value(GameObject& target, Color from, Color to, float durationSeconds,
                  std::function<void(Color)> onUpdate) {
    TweenSystem* s = systemFor("value");
    return s ? s->value(target, from, to, durationSeconds, std::move(onUpdate)) : TweenHandle{};
}

TweenHandle value(Behaviour& owner, float from, float to, float durationSeconds,
                  std::function<void(float)> onUpdate) {
    TweenSystem* s = systemFor("value");
    return s ? s->value(owner, from, to, durationSeconds, std::move(onUpdate)) : TweenHandle{};
}

TweenHandle value(Behaviour& owner, Color from, Color to, float durationSeconds,
                  std::function<void(Color)> onUpdate) {
    TweenSystem* s = systemFor("value");
    return s ? s->value(owner, from, to, durationSeconds, std::move(onUpdate)) : TweenHandle{};
}

// `field` is not written here, so without a system it keeps its current value rather than jumping
// to `to`.
TweenHandle floatProperty(Behaviour& owner, float& field, float to, float durationSeconds) {
    TweenSystem* s = systemFor("floatProperty");
    return s ? s->floatProperty(owner, field, to, durationSeconds) : TweenHandle{};
}

TweenHandle colorProperty(Behaviour& owner, Color& field, Color to, float durationSeconds) {
    TweenSystem* s = systemFor("colorProperty");
    return s ? s->colorProperty(owner, field, to, durationSeconds) : TweenHandle{};
}

TweenHandle move(GameObject& target, Vec3 to, float durationSeconds) {
    TweenSystem* s = systemFor("move");
    return s ? s->move(target, to, durationSeconds) : TweenHandle{};
}

TweenHandle moveLocal(GameObject& target, Vec3 to, float durationSeconds) {
    TweenSystem* s = systemFor("moveLocal");
    return s ? s->moveLocal(target, to, durationSeconds) : TweenHandle{};
}

TweenHandle scale(GameObject& target, Vec3 to, float durationSeconds) {
    TweenSystem* s = systemFor("scale");
    return s ? s->scale(target, to, durationSeconds) : TweenHandle{};
}

// With no system nothing can be running, so these answer without a log line (game code
// may ask every frame).
void cancel(int id) {
    if (TweenSystem* s = system()) s->cancel(id);
}

void cancel(GameObject& target) {
    if (TweenSystem* s = system()) s->cancel(target);
}

bool isTweening(int id) {
    const TweenSystem* s = system();
    // The null test comes first, so no system reads as "not tweening".
    return s && s->isTweening(id);
}

bool isTweening(GameObject& target) {
    const TweenSystem* s = system();
    return s && s->isTweening(target);
}

} // namespace kb::Tween
