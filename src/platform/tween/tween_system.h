#pragma once
// The tween system: the engine system that runs every value animation once per frame,
// after the timed routines and before lateUpdate(). Game code reaches it through the
// Tween facade (tween.h); the app creates one per engine and registers it:
//
//     kb::TweenSystem tweens{engine};
//     engine.addSystem(tweens);
//     engine.setService<kb::TweenSystem>(&tweens);
//
// Why it looks the way it does:
//   - Tweens live in one contiguous vector, and the common kinds (a float or colour
//     field, a transform's position or scale) write straight through a pointer, so a
//     steady frame allocates nothing and calls no std::function; only callback tweens
//     (value with an onUpdate) call one per frame.
//   - Timing is measured from the clock reading at the start, not summed from frame
//     steps: a tween started at game time T with duration d ends on the first frame
//     whose clock reads T + d (within kTimeEpsilon), on the scaled or the unscaled clock.
//   - Every tween has a target object. It stops silently, without its on-complete, once
//     the target (for field tweens, the field's owning behaviour) is destroyed, and
//     keeps running while the target is inactive (a hidden image can fade back).
//   - Callbacks may start, cancel and query tweens, including their own, while the
//     system runs: removals are marks swept after the pass, and tweens started during
//     the pass join the list after it (their first step is the next frame).

#include "core/engine.h"
#include "core/handle.h"
#include "core/math.h"
#include "tween/ease.h"
#include "tween/tween_handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kb {

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    // Takes itself out of the engine's systems and service table. Destroy it before
    // its engine (declare it after the engine).
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // [Starting] Each returns a handle to set the ease, delay, clock, on-complete and
    // loops. The end value is written exactly when the tween ends. A duration of 0 (or
    // less, or NaN: logged) writes the end value AT THE CALL and the tween is over when
    // the call returns; its handle's setOnComplete runs the function at once and its
    // other settings do nothing.

    // A float from `from` to `to`, handed to onUpdate every frame (and the end value
    // last). The target gives the tween its lifetime and its cancel-by-target group.
    TweenHandle value(GameObject& target, float from, float to, float durationSeconds,
                      std::function<void(float)> onUpdate);
    TweenHandle value(GameObject& target, Color from, Color to, float durationSeconds,
                      std::function<void(Color)> onUpdate);
    // The same, living by a behaviour (target: its object): for callbacks that capture
    // the behaviour, which may be destroyed while its object stays.
    TweenHandle value(Behaviour& owner, float from, float to, float durationSeconds,
                      std::function<void(float)> onUpdate);
    TweenHandle value(Behaviour& owner, Color from, Color to, float durationSeconds,
                      std::function<void(Color)> onUpdate);
    // A field of `owner` (or one that lives exactly as long as it) from the value it
    // holds when the tween begins (after its delay) to `to`. Stops when owner is destroyed.
    TweenHandle floatProperty(Behaviour& owner, float& field, float to, float durationSeconds);
    TweenHandle colorProperty(Behaviour& owner, Color& field, Color to, float durationSeconds);
    // The target's transform, from where it is when the tween begins.
    TweenHandle move(GameObject& target, Vec3 to, float durationSeconds);      // world position
    TweenHandle moveLocal(GameObject& target, Vec3 to, float durationSeconds); // local position
    TweenHandle scale(GameObject& target, Vec3 to, float durationSeconds);     // local scale

    // [Settings] What TweenHandle forwards; an id that is not running is ignored.
    void setEase(int id, Ease ease, const EaseParams& params);
    void setDelay(int id, float delaySeconds);
    void setIgnoreTimeScale(int id, bool ignore);
    void setOnComplete(int id, std::function<void()> onComplete);
    // Number of runs from start to end (-1: forever). With pingPong each run is a round
    // trip that ends back at the start value. on-complete follows the last run.
    void setLoops(int id, int count, bool pingPong);

    // [Stopping] Cancelling never calls on-complete and leaves the value where it is.
    void cancel(int id);
    void cancel(const GameObject& target); // every tween whose target it is
    // A tween counts as tweening from its start (its delay included) until it ends.
    bool isTweening(int id) const;
    bool isTweening(const GameObject& target) const;
    std::size_t runningCount() const;

    // [Engine hooks]
    void afterRoutines() override;              // advances every tween
    void sceneUnloading(Scene& scene) override; // drops the scene's tweens

private:
    enum class Kind : std::uint8_t {
        FloatCallback,
        ColorCallback,
        FloatField,
        ColorField,
        MoveWorld,
        MoveLocal,
        ScaleLocal,
    };
    // Room for the largest value a tween animates; a float uses x, a colour all four.
    struct Value {
        float x = 0, y = 0, z = 0, w = 0;
    };
    // What the per-frame pass reads; callbacks are kept apart in Callbacks so that
    // the pass over field tweens stays on dense memory.
    struct Running {
        int id = 0;
        Kind kind = Kind::FloatField;
        Ease ease = Ease::Linear;
        bool unscaled = false;  // runs on the unscaled clock
        bool needsFrom = false; // takes its start value from the target when it begins
        bool pingPong = false;
        bool hasOnComplete = false;
        bool dead = false;    // cancelled, finished or orphaned; swept after the pass
        bool byOwner = false; // lives by `owner` rather than by `target`
        int runs = 1;         // legs of `duration` in all; -1 forever
        float delaySeconds = 0;
        double startTime = 0;  // the tween's clock when it was started
        double perSecond = 0;  // 1 / duration: progress per second of a leg
        double endSeconds = 0; // time after the delay at which it ends (inf: never)
        void* field = nullptr; // float* or Color* for the field kinds
        Handle<GameObject> target;
        Handle<Behaviour> owner; // with byOwner: the behaviour it lives by (a field's owner)
        Value from, to;
        float durationSeconds = 0;
        EaseParams params;
    };
    struct Callbacks {
        std::function<void(float)> onFloat;
        std::function<void(Color)> onColor;
        std::function<void()> onComplete;
    };
    struct List {
        std::vector<Running> hot;
        std::vector<Callbacks> cold; // same index as hot
    };
    struct Found {
        Running* running = nullptr;
        Callbacks* callbacks = nullptr;
    };

    TweenHandle start(Running r, Callbacks c);
    // The shared set-up of the callback tweens (value).
    static Running callbackRun(Kind kind, GameObject& target, Behaviour* owner,
                               float durationSeconds);
    TweenHandle startFloat(Running r, float from, float to, std::function<void(float)> onUpdate);
    TweenHandle startColor(Running r, Color from, Color to, std::function<void(Color)> onUpdate);
    TweenHandle transformTween(GameObject& target, Vec3 to, float durationSeconds, Kind kind,
                               const char* what);
    Found find(int id) const;
    void markDead(Running& r);
    void sweep();
    void finishAtOnce(const Running& r, Callbacks& c);
    // Writes v to the tween's field, transform or callback; target is null for fields.
    static void apply(const Running& r, Callbacks& c, GameObject* target, const Value& v);
    static Value lerpValue(const Running& r, float e);
    static void captureFrom(Running& r, GameObject* target);
    double now(bool unscaled) const;
    static float checkedDuration(float seconds, const char* what);

    Engine& engine_;
    List running_;
    List pending_; // started during the pass; appended after it
    bool updating_ = false;
    std::size_t deadCount_ = 0; // dead entries in running_ not yet swept
    int nextId_ = 1;
};

} // namespace kb
