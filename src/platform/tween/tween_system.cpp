// The tween system's pass and bookkeeping. The list stays sorted by id (ids only grow,
// tweens are appended, sweeps keep the order), which gives two things: look-ups by id
// are a binary search, and when two tweens drive the same field the newer one writes
// last in every frame, so it wins.

#include "tween/tween_system.h"

#include "core/log.h"
#include "core/object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace kb {

// ---------------------------------------------------------------- Construction

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    // Room for the tweens a scene starts in play, so that starting one does not allocate.
    for (List* list : {&running_, &pending_}) {
        list->hot.reserve(64);
        list->cold.reserve(64);
    }
}

// The service entry is cleared only while it still points here, so destroying this system leaves
// another one registered in its place alone.
TweenSystem::~TweenSystem() {
    engine_.removeSystem(*this);
    if (engine_.service<TweenSystem>() == this) engine_.setService<TweenSystem>(nullptr);
}

double TweenSystem::now(bool unscaled) const {
    const GameClock& c = engine_.clock();
    return unscaled ? c.unscaledTime : c.time;
}

// Infinity and NaN fail the isfinite test and negatives the second one. The 0 returned for them
// sends start() down its finish-at-once path, so a bad duration still leaves the end value in
// place.
float TweenSystem::checkedDuration(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::warning(std::string("Tween.") + what + ": duration " + std::to_string(seconds) +
                 " is not a finite number of seconds >= 0; the end value is set at once");
    return 0;
}

// ---------------------------------------------------------------- Starting

TweenSystem::Running TweenSystem::callbackRun(Kind kind, GameObject& target, Behaviour* owner,
                                              float durationSeconds) {
    // needsFrom stays false because callback tweens are given their start value. The target is
    // recorded even when a behaviour owns the tween, so cancel and isTweening by object find it
    // too.
    Running r;
    r.kind = kind;
    r.target = &target;
    if (owner) {
        r.owner = owner;
        r.byOwner = true;
    }
    r.durationSeconds = checkedDuration(durationSeconds, "value");
    return r;
}

// Only x carries the number; y, z and w stay 0, and lerpValue and apply ignore them for the float
// kinds.
TweenHandle TweenSystem::startFloat(Running r, float from, float to,
                                    std::function<void(float)> onUpdate) {
    r.from.x = from;
    r.to.x = to;
    Callbacks c;
    c.onFloat = std::move(onUpdate);
    return start(r, std::move(c));
}

// Red, green, blue and alpha travel in x, y, z and w; apply packs them back into a Color in the
// same order.
TweenHandle TweenSystem::startColor(Running r, Color from, Color to,
                                    std::function<void(Color)> onUpdate) {
    r.from = {from.r, from.g, from.b, from.a};
    r.to = {to.r, to.g, to.b, to.a};
    Callbacks c;
    c.onColor = std::move(onUpdate);
    return start(r, std::move(c));
}

TweenHandle TweenSystem::value(GameObject& target, float from, float to, float durationSeconds,
                               std::function<void(float)> onUpdate) {
    return startFloat(callbackRun(Kind::FloatCallback, target, nullptr, durationSeconds), from, to,
                      std::move(onUpdate));
}

TweenHandle TweenSystem::value(GameObject& target, Color from, Color to, float durationSeconds,
                               std::function<void(Color)> onUpdate) {
    return startColor(callbackRun(Kind::ColorCallback, target, nullptr, durationSeconds), from, to,
                      std::move(onUpdate));
}

TweenHandle TweenSystem::value(Behaviour& owner, float from, float to, float durationSeconds,
                               std::function<void(float)> onUpdate) {
    return startFloat(callbackRun(Kind::FloatCallback, owner.gameObject(), &owner, durationSeconds),
                      from, to, std::move(onUpdate));
}

TweenHandle TweenSystem::value(Behaviour& owner, Color from, Color to, float durationSeconds,
                               std::function<void(Color)> onUpdate) {
    return startColor(callbackRun(Kind::ColorCallback, owner.gameObject(), &owner, durationSeconds),
                      from, to, std::move(onUpdate));
}

// Only the address of the field is kept, and the owner's handle is the sole check before it is
// written. The start value is read on the first step after the delay; older tweens on the same
// field come earlier in the list, so their write of that frame is already in it.
TweenHandle TweenSystem::floatProperty(Behaviour& owner, float& field, float to,
                                       float durationSeconds) {
    Running r;
    r.kind = Kind::FloatField;
    r.target = &owner.gameObject();
    r.owner = &owner;
    r.byOwner = true;
    r.field = &field;
    r.needsFrom = true;
    r.to.x = to;
    r.durationSeconds = checkedDuration(durationSeconds, "floatProperty");
    return start(r, {});
}

TweenHandle TweenSystem::colorProperty(Behaviour& owner, Color& field, Color to,
                                       float durationSeconds) {
    Running r;
    r.kind = Kind::ColorField;
    r.target = &owner.gameObject();
    r.owner = &owner;
    r.byOwner = true;
    r.field = &field;
    r.needsFrom = true;
    r.to = {to.r, to.g, to.b, to.a};
    r.durationSeconds = checkedDuration(durationSeconds, "colorProperty");
    return start(r, {});
}

// Shared by the three transform calls, which differ only in kind and in the name used for
// warnings. byOwner stays false, so the pass resolves the target handle each frame and has the
// object to write to.
TweenHandle TweenSystem::transformTween(GameObject& target, Vec3 to, float durationSeconds,
                                        Kind kind, const char* what) {
    Running r;
    r.kind = kind;
    r.target = &target;
    r.needsFrom = true;
    r.to = {to.x, to.y, to.z, 0};
    r.durationSeconds = checkedDuration(durationSeconds, what);
    return start(r, {});
}

TweenHandle TweenSystem::move(GameObject& target, Vec3 to, float durationSeconds) {
    return transformTween(target, to, durationSeconds, Kind::MoveWorld, "move");
}

TweenHandle TweenSystem::moveLocal(GameObject& target, Vec3 to, float durationSeconds) {
    return transformTween(target, to, durationSeconds, Kind::MoveLocal, "moveLocal");
}

TweenHandle TweenSystem::scale(GameObject& target, Vec3 to, float durationSeconds) {
    return transformTween(target, to, durationSeconds, Kind::ScaleLocal, "scale");
}

TweenHandle TweenSystem::start(Running r, Callbacks c) {
    // Ids only grow, which keeps the list sorted; 2^31 tweens is years of play.
    r.id = nextId_;
    nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
    // Such a tween uses up an id but never enters a list, so find() knows nothing of it and
    // isTweening(id) is false from the start. The true in the handle tells it that the tween ended
    // at the call.
    if (r.durationSeconds <= 0) {
        finishAtOnce(r, c);
        return TweenHandle(this, r.id, true);
    }
    // These are the values for a single run without delay on the clock chosen so far; setLoops and
    // setIgnoreTimeScale rework them later. A duration of 0.5 gives perSecond 2 and endSeconds
    // 0.5.
    r.startTime = now(r.unscaled);
    r.perSecond = 1.0 / r.durationSeconds;
    r.endSeconds = r.durationSeconds;
    // During the pass new tweens wait in pending_, so the list being walked never moves.
    List& list = updating_ ? pending_ : running_;
    // Both halves are pushed together, since an entry's callbacks are found only by having the
    // same index in cold as in hot.
    list.hot.push_back(r);
    list.cold.push_back(std::move(c));
    return TweenHandle(this, r.id, false);
}

// Writes the end value without reading a start value, so a callback tween of duration 0 gets one
// onUpdate call, with `to`.
void TweenSystem::finishAtOnce(const Running& r, Callbacks& c) {
    apply(r, c, r.target.get(), r.to);
}

// ---------------------------------------------------------------- Settings

TweenSystem::Found TweenSystem::find(int id) const {
    // lower_bound gives the first entry whose id is not below the wanted one, so the id must be
    // compared again: with ids 3, 5 and 9, a search for 6 lands on 9 and yields nothing. Dead
    // entries count as absent, which makes settings and cancels on a finished tween do nothing.
    // The pointers returned hold only until the list next grows or is swept.
    auto search = [id](const List& list) -> Found {
        auto it = std::lower_bound(list.hot.begin(), list.hot.end(), id,
                                   [](const Running& r, int v) { return r.id < v; });
        if (it == list.hot.end() || it->id != id || it->dead) return {};
        const std::size_t i = std::size_t(it - list.hot.begin());
        return {const_cast<Running*>(&*it), const_cast<Callbacks*>(&list.cold[i])};
    };
    if (id <= 0) return {};
    const Found f = search(running_);
    // pending_ holds entries only while the pass runs; this second search lets a callback
    // configure or cancel a tween it has just started.
    return f.running ? f : search(pending_);
}

void TweenSystem::setEase(int id, Ease ease, const EaseParams& params) {
    Running* r = find(id).running;
    if (!r) return;
    if (int(ease) >= kEaseCount) {
        Log::warning("Tween.setEase: unknown ease " + std::to_string(int(ease)) +
                     "; the tween keeps its ease");
        return;
    }
    if (params.flashes < 1)
        Log::warning("Tween.setEase: flashes " + std::to_string(params.flashes) +
                     " is below 1; one flash is used");
    r->ease = ease;
    r->params = params;
}

// The delay counts from the tween's start time, not from this call. Set on a tween already 0.4 s
// in, a delay of 0.3 s puts it back to 0.1 s of progress.
void TweenSystem::setDelay(int id, float delaySeconds) {
    Running* r = find(id).running;
    if (!r) return;
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) {
        Log::warning("Tween.setDelay: delay " + std::to_string(delaySeconds) +
                     " is not a finite number of seconds >= 0; no delay is used");
        delaySeconds = 0;
    }
    r->delaySeconds = delaySeconds;
}

void TweenSystem::setIgnoreTimeScale(int id, bool ignore) {
    Running* r = find(id).running;
    if (!r || r->unscaled == ignore) return;
    // Carry the time already run over to the other clock.
    const double ran = now(r->unscaled) - r->startTime;
    r->unscaled = ignore;
    // Example: started at 8 on the scaled clock, which now reads 10, the tween has run 2 s. If the
    // unscaled clock reads 25, its start becomes 23, and it is still 2 s in. Time spent in the
    // delay is carried over as well.
    r->startTime = now(ignore) - ran;
}

void TweenSystem::setOnComplete(int id, std::function<void()> onComplete) {
    const Found f = find(id);
    if (!f.running) return;
    f.callbacks->onComplete = std::move(onComplete);
    // The flag mirrors the function so that the pass can tell from the hot entry alone whether
    // there is anything to call. Passing an empty function takes a former one away.
    f.running->hasOnComplete = bool(f.callbacks->onComplete);
}

void TweenSystem::setLoops(int id, int count, bool pingPong) {
    Running* r = find(id).running;
    if (!r) return;
    if (count == 0 || count < -1) {
        Log::warning("Tween.setLoops: count " + std::to_string(count) +
                     " is neither -1 (forever) nor at least 1; the tween plays once");
        count = 1;
    }
    count = std::min(count, 1 << 29); // keeps 2 * count an int
    r->pingPong = pingPong;
    // A round trip is two legs, so setPingPong(2) on a 0.5 s tween gives 4 runs and an end at 2 s,
    // the delay not included. Forever is -1 runs with an infinite end, which the pass's end test
    // never reaches.
    r->runs = count < 0 ? -1 : (pingPong ? 2 * count : count);
    r->endSeconds = r->runs < 0 ? std::numeric_limits<double>::infinity()
                                : double(r->durationSeconds) * r->runs;
}

// ---------------------------------------------------------------- Stopping

void TweenSystem::markDead(Running& r) {
    // The guard counts each entry once. The callbacks are left alone here, because the one being
    // cancelled may be the very function that is executing; sweep() releases them.
    if (r.dead) return;
    r.dead = true;
    ++deadCount_;
}

void TweenSystem::cancel(int id) {
    if (Running* r = find(id).running) markDead(*r);
    sweep();
}

void TweenSystem::cancel(const GameObject& target) {
    for (List* list : {&running_, &pending_})
        for (Running& r : list->hot)
            if (!r.dead && r.target == &target) markDead(r);
    sweep();
}

bool TweenSystem::isTweening(int id) const {
    return find(id).running != nullptr;
}

bool TweenSystem::isTweening(const GameObject& target) const {
    for (const List* list : {&running_, &pending_})
        for (const Running& r : list->hot)
            if (!r.dead && r.target == &target) return true;
    return false;
}

std::size_t TweenSystem::runningCount() const {
    std::size_t n = 0;
    for (const List* list : {&running_, &pending_})
        for (const Running& r : list->hot)
            n += r.dead ? 0 : 1;
    return n;
}

void TweenSystem::sceneUnloading(Scene& scene) {
    // The scene's objects are about to go; drop their tweens now so that callbacks that
    // captured them are released with the scene, not at some later pass.
    for (List* list : {&running_, &pending_})
        for (Running& r : list->hot) {
            if (r.dead) continue;
            const GameObject* target = r.target.get();
            // A tween whose target is already gone is dropped whichever scene is unloading, as its
            // scene can no longer be asked.
            if (!target || target->scene() == &scene) markDead(r);
        }
    sweep();
}

void TweenSystem::sweep() {
    // While the pass runs, marks are all that may change; the pass sweeps when it ends.
    if (updating_) return;
    // Survivors slide down over the dead in their old order, so the list stays sorted: ids 1, 2,
    // 3, 4, 5 with 2 and 4 dead become 1, 3, 5. Both vectors move in step to keep their indices
    // matched.
    if (deadCount_ > 0) {
        for (List* list : {&running_, &pending_}) {
            std::size_t w = 0;
            for (std::size_t i = 0; i < list->hot.size(); ++i) {
                if (list->hot[i].dead) continue;
                // Skips moving an entry onto itself, which could lose its callbacks.
                if (w != i) {
                    list->hot[w] = list->hot[i];
                    list->cold[w] = std::move(list->cold[i]);
                }
                ++w;
            }
            list->hot.resize(w);
            // Destroys the callbacks left past the survivors, and with them whatever they
            // captured. The vectors keep their capacity for later tweens.
            list->cold.erase(list->cold.begin() + std::ptrdiff_t(w), list->cold.end());
        }
        deadCount_ = 0;
    }
    // Runs after the compaction, so tweens that were started and cancelled within one pass are
    // gone before the rest are appended.
    if (!pending_.hot.empty()) {
        // Newer ids than anything in running_, so appending keeps the order.
        running_.hot.insert(running_.hot.end(), pending_.hot.begin(), pending_.hot.end());
        for (Callbacks& c : pending_.cold)
            running_.cold.push_back(std::move(c));
        pending_.hot.clear();
        pending_.cold.clear();
    }
}

// ---------------------------------------------------------------- The pass

void TweenSystem::captureFrom(Running& r, GameObject* target) {
    // Reads the same property that apply() writes for each kind. target may be null for the field
    // kinds, which use only the stored pointer.
    switch (r.kind) {
    case Kind::FloatField:
        r.from.x = *static_cast<const float*>(r.field);
        break;
    case Kind::ColorField: {
        const Color c = *static_cast<const Color*>(r.field);
        r.from = {c.r, c.g, c.b, c.a};
        break;
    }
    case Kind::MoveWorld: {
        const Vec3 p = target->transform.position();
        r.from = {p.x, p.y, p.z, 0};
        break;
    }
    case Kind::MoveLocal: {
        const Vec3 p = target->transform.localPosition();
        r.from = {p.x, p.y, p.z, 0};
        break;
    }
    case Kind::ScaleLocal: {
        const Vec3 s = target->transform.localScale();
        r.from = {s.x, s.y, s.z, 0};
        break;
    }
    case Kind::FloatCallback:
    case Kind::ColorCallback:
        break;
    }
}

// e is not clamped: an ease result of 1.1 on a tween from 0 to 10 gives 11. This is why the pass
// writes the end value itself instead of computing it here.
TweenSystem::Value TweenSystem::lerpValue(const Running& r, float e) {
    const Value& a = r.from;
    const Value& b = r.to;
    if (r.kind == Kind::FloatField || r.kind == Kind::FloatCallback)
        return {a.x + (b.x - a.x) * e, 0, 0, 0};
    return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e,
            a.w + (b.w - a.w) * e};
}

void TweenSystem::apply(const Running& r, Callbacks& c, GameObject* target, const Value& v) {
    switch (r.kind) {
    case Kind::FloatField:
        *static_cast<float*>(r.field) = v.x;
        break;
    case Kind::ColorField:
        *static_cast<Color*>(r.field) = Color{v.x, v.y, v.z, v.w};
        break;
    case Kind::MoveWorld:
        target->transform.setPosition({v.x, v.y, v.z});
        break;
    case Kind::MoveLocal:
        target->transform.setLocalPosition({v.x, v.y, v.z});
        break;
    case Kind::ScaleLocal:
        target->transform.setLocalScale({v.x, v.y, v.z});
        break;
    case Kind::FloatCallback:
        // Calling an empty std::function throws, so a tween started without an onUpdate simply
        // runs out its time.
        if (c.onFloat) c.onFloat(v.x);
        break;
    case Kind::ColorCallback:
        if (c.onColor) c.onColor(Color{v.x, v.y, v.z, v.w});
        break;
    }
}

// Each live tween goes through the same steps: check that its target or owner exists, work out the
// time since its delay ended, capture the start value if still needed, then either finish or write
// an eased value. Both clocks are read once, so all tweens of a frame see the same instant.
void TweenSystem::afterRoutines() {
    sweep();
    updating_ = true;
    const double nowScaled = engine_.clock().time;
    const double nowUnscaled = engine_.clock().unscaledTime;
    const std::size_t n = running_.hot.size();
    for (std::size_t i = 0; i < n; ++i) {
        // This reference stays valid across the callbacks below because, while updating_ is set,
        // start() appends to pending_ and sweep() returns early, so running_ neither grows nor
        // shrinks.
        Running& r = running_.hot[i];
        if (r.dead) continue;
        // Liveness: one handle test per tween; transform tweens also need the target.
        GameObject* target = nullptr;
        if (r.byOwner ? !r.owner : !(target = r.target.get())) {
            markDead(r);
            continue;
        }
        const double elapsed =
            (r.unscaled ? nowUnscaled : nowScaled) - r.startTime - r.delaySeconds;
        if (elapsed + kTimeEpsilon < 0) continue; // still in its delay
        // Captured before the end test, because a ping-pong that ends on its very first step still
        // needs its start value to finish on.
        if (r.needsFrom) {
            captureFrom(r, target);
            r.needsFrom = false;
        }
        if (elapsed + kTimeEpsilon >= r.endSeconds) {
            // The end, written exactly: a ping-pong's last leg comes back to the start.
            apply(r, running_.cold[i], target, r.pingPong ? r.from : r.to);
            if (r.dead) continue; // its onUpdate cancelled it
            // Marked before on-complete runs, so inside that function isTweening(id) is already
            // false and cancelling the id has no effect.
            markDead(r);
            if (r.hasOnComplete) {
                // Moved out first: the function may start tweens or cancel this one.
                const std::function<void()> done = std::move(running_.cold[i].onComplete);
                // A moved-from std::function may still hold something, so it is emptied
                // explicitly.
                running_.cold[i].onComplete = nullptr;
                done();
            }
            continue;
        }
        // The epsilon lets a tween begin a hair early with a negative elapsed time. Without the
        // clamp to 0, floor would give leg -1 and a looping tween would show a value near its end
        // for one frame.
        const double progress = elapsed > 0 ? elapsed * r.perSecond : 0;
        float t;
        if (r.runs == 1) {
            t = float(progress);
        } else {
            // Example: with a duration of 0.5 and 0.7 s elapsed, progress is 1.4, so leg is 1 and
            // t is 0.4. A plain loop uses 0.4; a ping-pong is on an odd leg, the way back, and
            // uses 0.6.
            const double leg = std::floor(progress);
            t = float(progress - leg);
            if (r.pingPong && std::fmod(leg, 2.0) >= 1) t = 1 - t; // the way back
        }
        // The ease is applied after t is mirrored, so the way back retraces the way out, curve
        // included.
        const float e = r.ease == Ease::Linear ? t : evaluateEase(r.ease, t, r.params);
        if (r.kind == Kind::FloatField) {
            // The common kind (fills, alphas, properties), written here without the
            // general path's switches.
            *static_cast<float*>(r.field) = r.from.x + (r.to.x - r.from.x) * e;
            continue;
        }
        apply(r, running_.cold[i], target, lerpValue(r, e));
    }
    // Must be cleared before the sweep, which otherwise returns at once and would neither remove
    // the dead entries nor take in the pending ones.
    updating_ = false;
    sweep();
}

} // namespace kb
