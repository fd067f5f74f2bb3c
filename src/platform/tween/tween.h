#pragma once
// Value animations for game code: the one header of the tween module. Each call starts
// a tween on the running engine's TweenSystem (Engine::current()->service<TweenSystem>())
// and returns a handle for its settings and id:
//
//     Tween::scale(look, Vec3::one(), 0.3f).setEase(Ease::InOutQuad).setIgnoreTimeScale();
//     slideId = Tween::moveLocal(panel, target, 0.5f).setOnComplete([this] { arrived(); }).id();
//     Tween::cancel(slideId);
//
// The interface widgets' own tweens (fill, alpha, color) are in ui/ui_tweens.h.
//
// Rules every tween follows (tween_system.h says why):
//   - Linear ease, no delay, scaled game clock, one run, unless the handle says otherwise.
//   - The end value is written exactly on the frame the tween ends, then on-complete runs.
//   - A duration of 0 writes the end value AT THE CALL; setOnComplete on its handle then
//     runs AT ONCE.
//   - Tweens that take only an end value start from the value the target holds when the
//     tween begins (after its delay).
//   - Two tweens on one field both run; the newer writes last each frame, so it wins while
//     both run. A duration-0 set does NOT stop an older tween on the same field: cancel
//     that one first if it may still be running.
//   - Cancelling never calls on-complete. A destroyed target stops its tweens silently.
//   - Tweens keep running on inactive objects.
//   - With no tween system in the running engine every call logs an error and returns an
//     empty handle (id 0), and nothing is animated.

#include "core/math.h"
#include "tween/ease.h"
#include "tween/tween_handle.h"
#include "tween/tween_system.h"

#include <functional>

namespace kb {

class Behaviour;
class GameObject;

namespace Tween {

// The running engine's tween system, or null.
TweenSystem* system();

// A number or a colour from `from` to `to`, handed to onUpdate every frame. The tween
// lives by its target object, or by a behaviour (for callbacks that capture one).
TweenHandle value(GameObject& target, float from, float to, float durationSeconds,
                  std::function<void(float)> onUpdate);
TweenHandle value(GameObject& target, Color from, Color to, float durationSeconds,
                  std::function<void(Color)> onUpdate);
TweenHandle value(Behaviour& owner, float from, float to, float durationSeconds,
                  std::function<void(float)> onUpdate);
TweenHandle value(Behaviour& owner, Color from, Color to, float durationSeconds,
                  std::function<void(Color)> onUpdate);

// Any float or colour field of a behaviour (a camera's pitch, a slider's page value);
// stops when the owner is destroyed. The field must live as long as its owner.
TweenHandle floatProperty(Behaviour& owner, float& field, float to, float durationSeconds);
TweenHandle colorProperty(Behaviour& owner, Color& field, Color to, float durationSeconds);

// The object's transform.
TweenHandle move(GameObject& target, Vec3 to, float durationSeconds);      // world position
TweenHandle moveLocal(GameObject& target, Vec3 to, float durationSeconds); // local position
TweenHandle scale(GameObject& target, Vec3 to, float durationSeconds);     // local scale

// Stops one tween, or every tween whose target is this object (its children's tweens
// go on). Unknown and finished ids are ignored.
void cancel(int id);
void cancel(GameObject& target);
bool isTweening(int id);
bool isTweening(GameObject& target);

// For modules that add calls of their own on top of these (ui/ui_tweens.h), so that a
// fault is reported under the call that was made rather than the tween it becomes:
// the running engine's tween system, or null after an error line "Tween.<call>: no
// tween system ...";
TweenSystem* systemFor(const char* call);
// and `seconds` when it is a finite number >= 0, else 0 after a warning under `call`.
float checkedDuration(float seconds, const char* call);

} // namespace Tween
} // namespace kb
