// The path-following mover. State lives in the segment index and the metres into it,
// not in a position, so that speed changes and pauses never drift off the path.

#include "path/path_mover.h"

#include "core/engine.h"
#include "core/log.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REGISTER(PathMover, KB_OP(startMoving), KB_OP(pause),
            KB_OP_AS(pauseFor, void (PathMover::*)(float)), KB_OP(stop), KB_OP(changeSpeed),
            KB_FIELD(speed), KB_FIELD(loop), KB_FIELD(orientToPath))

namespace {
constexpr float kTinyLength = 1e-6f;
}

// Only the state is reset here; the segment and distances keep their old values until
// startMoving() clears them. onFinished is not called.
void PathMover::setPath(std::vector<Vec3> worldPoints) {
    points = std::move(worldPoints);
    stop();
}

void PathMover::setPathFromChildren(const GameObject& path) {
    std::vector<Vec3> out;
    out.reserve(std::size_t(path.childCount()));
    for (const GameObject* c : path.children())
        out.push_back(c->transform.position());
    setPath(std::move(out));
}

// Four points make three segments, or four when looping, the last one leading back to the first
// point.
int PathMover::segmentCount() const {
    const int n = int(points.size());
    if (n < 2) return 0;
    return loop ? n : n - 1;
}

bool PathMover::refuseShortPath(const char* operation) const {
    if (points.size() >= 2) return false;
    Log::warning("PathMover on '" + gameObject().path() + "': " + operation + " with " +
                 std::to_string(points.size()) + " path point(s); nothing to follow");
    return true;
}

// The timed pause is cleared before the state is looked at, so one pending on an idle mover is
// dropped too; otherwise update() would wait for it instead of advancing.
void PathMover::startMoving() {
    if (refuseShortPath("startMoving")) return;
    timedPause_ = false;
    onPauseEnd_ = nullptr;
    if (state_ == State::Moving) return;
    if (state_ == State::Paused) {
        state_ = State::Moving;
        return;
    }
    state_ = State::Moving;
    segment_ = 0;
    along_ = 0;
    travelled_ = 0;
    place(points[0], points[1], distance(points[0], points[1]));
}

void PathMover::pause() {
    timedPause_ = false;
    onPauseEnd_ = nullptr;
    if (state_ == State::Moving) state_ = State::Paused;
}

void PathMover::pauseFor(float seconds, std::function<void()> onEnd) {
    if (!(seconds >= 0)) {
        Log::warning("PathMover on '" + gameObject().path() + "': pauseFor(" +
                     std::to_string(seconds) + ") is not a duration; pausing for 0 s");
        seconds = 0;
    }
    // A run already held by pause() counts as well, so a timed pause on top of it will resume it.
    resumeOnEnd_ = state_ == State::Moving || state_ == State::Paused;
    if (state_ == State::Moving) state_ = State::Paused;
    timedPause_ = true;
    resumeAt_ = engine().clock().time + double(seconds);
    onPauseEnd_ = std::move(onEnd);
}

void PathMover::stop() {
    state_ = State::Idle;
    timedPause_ = false;
    onPauseEnd_ = nullptr;
}

void PathMover::changeSpeed(float metresPerSecond) {
    if (std::isnan(metresPerSecond) || metresPerSecond < 0) {
        if (metresPerSecond < 0) speed = 0;
        Log::warning("PathMover on '" + gameObject().path() + "': changeSpeed(" +
                     std::to_string(metresPerSecond) + ") refused; the speed is " +
                     std::to_string(speed));
        return;
    }
    speed = metresPerSecond;
}

void PathMover::update() {
    const GameClock& clock = engine().clock();
    if (timedPause_) {
        const double now = clock.time;
        if (now + kTimeEpsilon < resumeAt_) return;
        // Move only for the part of this frame after the pause ran out.
        const double late = std::clamp(now - resumeAt_, 0.0, double(clock.deltaTime));
        // With a pause due at 10.00 s, a frame of 0.05 s ending at 10.02 s passes on 0.02 s, which
        // is 0.1 m at speed 5. The return keeps the same frame from moving the object again.
        endTimedPause(float(late));
        return;
    }
    if (state_ == State::Moving) advance(speed * clock.deltaTime);
}

// The pause is cleared and its callback moved out before anything runs, so a new pauseFor() made
// from a callback survives. If the leftover distance reaches the end of the path, onFinished runs
// before onEnd.
void PathMover::endTimedPause(float leftoverSeconds) {
    timedPause_ = false;
    auto onEnd = std::move(onPauseEnd_);
    onPauseEnd_ = nullptr;
    if (resumeOnEnd_ && state_ == State::Paused) {
        state_ = State::Moving;
        advance(speed * leftoverSeconds);
    }
    if (onEnd) onEnd(); // last: it may pause, stop or restart this mover
}

// Spends the distance segment by segment. With segments of 3 m and 4 m and 2 m already covered,
// 2.5 m uses up the last 1 m of the first and ends 1.5 m into the second.
void PathMover::advance(float metres) {
    const int segments = segmentCount();
    if (segments == 0) {
        // The path was emptied under a running mover.
        refuseShortPath("moving");
        state_ = State::Idle;
        return;
    }
    // Reached when the path shrank or loop was switched off mid-run: with four points, segment 3
    // exists only while looping. The object stays where it is.
    if (segment_ >= segments) {
        finish();
        return;
    }
    const int n = int(points.size());
    float remaining = std::max(0.0f, metres);
    int emptySegments = 0; // a loop of coincident points must not spin forever
    for (;;) {
        const Vec3 from = points[std::size_t(segment_)];
        const Vec3 to = points[std::size_t((segment_ + 1) % n)];
        const float length = distance(from, to);
        const float left = std::max(0.0f, length - along_);
        if (remaining < left) {
            along_ += remaining;
            travelled_ += remaining;
            place(from, to, length);
            return;
        }
        remaining -= left;
        travelled_ += left;
        along_ = 0;
        emptySegments = length < kTinyLength ? emptySegments + 1 : 0;
        if (++segment_ >= segments) {
            if (!loop) {
                transform().setPosition(to);
                if (orientToPath) face(to - from);
                finish();
                return;
            }
            segment_ = 0;
            // Whole laps in one frame (a tiny loop, a huge step) are counted, not walked.
            const float lap = loopLength();
            // The mover is back at the first point here, so whole laps change only the total: with
            // a 10 m lap and 25 m left, 20 m are counted and 5 m walked.
            if (lap > kTinyLength && remaining > lap) {
                const float laps = std::floor(remaining / lap);
                travelled_ += laps * lap;
                remaining -= laps * lap;
            }
        }
        // Equal ends make place() set the position and keep the heading.
        if (emptySegments >= segments) {
            place(to, to, 0);
            return;
        }
    }
}

float PathMover::loopLength() const {
    float total = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        total += distance(points[i], points[(i + 1) % points.size()]);
    return total;
}

void PathMover::place(Vec3 from, Vec3 to, float length) {
    const Vec3 at = length < kTinyLength ? to : lerp(from, to, along_ / length);
    transform().setPosition(at);
    if (orientToPath) face(to - from);
}

void PathMover::face(Vec3 direction) {
    // Vertical or empty segments keep the heading they had.
    if (direction.x * direction.x + direction.z * direction.z < kTinyLength * kTinyLength) return;
    // x comes first because yaw is measured from +z toward +x: direction (1, 0, 0) gives 90
    // degrees.
    transform().setRotation(Quat::yaw(std::atan2(direction.x, direction.z) * kRadToDeg));
}

void PathMover::finish() {
    // Set before the callback, so that startMoving() inside it begins a new run; while still
    // Moving it would return early. advance() returns right after finish() and leaves such a run
    // alone.
    state_ = State::Finished;
    along_ = 0;
    if (onFinished) {
        const auto callback = onFinished; // it may replace onFinished
        callback();
    }
}

} // namespace kb
