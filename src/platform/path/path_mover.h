#pragma once
// The path-following mover: moves its object along a polyline of world positions at a
// constant speed, in scaled game time (time scale 0 freezes it). The lesson cutscenes
// drive their demonstration car with it: start, pause, pause for a time, stop, change
// speed.
//
// A run starts at the first point (the object is placed there) and ends at the last;
// a looping path goes on from the last point back to the first and never ends. The
// mover writes the WORLD position (and, with orientToPath, the world yaw), so it works
// under any parent. Between frames nothing moves; a frame that passes a corner carries
// the rest of its distance onto the next segment, so arrival times do not depend on
// the frame rate.
//
//   PathMover& mover = car.addComponent<PathMover>();
//   mover.setPathFromChildren(*scene.find("Paths/Lesson3"));
//   mover.speed = 8;
//   mover.startMoving();

#include "core/object.h"

#include <functional>
#include <vector>

namespace kb {

class PathMover : public Behaviour {
    KB_BEHAVIOUR(PathMover)
public:
    std::vector<Vec3> points;         // world positions in order; setPath() also ends a run
    float speed = 5;                  // metres per second of game time along the path
    bool loop = false;                // after the last point, on to the first and around again
    bool orientToPath = true;         // face along the path: yaw only (0 faces +z)
    std::function<void()> onFinished; // at the last point of a path that does not loop

    // Replaces the path and ends the run in progress (the object stays where it is).
    void setPath(std::vector<Vec3> worldPoints);
    // The world positions of the children of a path object, in child order.
    void setPathFromChildren(const GameObject& path);

    // Starts a run from the first point, or resumes a paused one. A run in progress
    // goes on unchanged. A path with fewer than two points is refused with a warning.
    // Ends a timed pause WITHOUT calling its onEnd.
    void startMoving();
    // Holds the run until startMoving(); a timed pause becomes untimed (onEnd dropped).
    void pause();
    // Holds the run for `seconds` of scaled game time, then resumes it and calls onEnd
    // (which may be empty). On a mover with no run in progress (never started, stopped,
    // finished) nothing starts: only onEnd runs when the time is up. A second timed
    // pause replaces the first and its onEnd.
    void pauseFor(float seconds, std::function<void()> onEnd);
    void pauseFor(float seconds) { pauseFor(seconds, {}); } // the form scripts can call
    // Ends the run: not moving, the object stays where it is, a timed pause is dropped.
    // The next startMoving() starts from the first point.
    void stop();
    // Metres per second from now on; negative or not-a-number is refused (0 / unchanged).
    void changeSpeed(float metresPerSecond);

    bool isMoving() const { return state_ == State::Moving; } // false while paused
    bool isPaused() const { return state_ == State::Paused; }
    bool finished() const { return state_ == State::Finished; } // until the next start
    // Metres moved along the path in this run (loops keep adding).
    float distanceTravelled() const { return travelled_; }

    void update() override;

private:
    enum class State { Idle, Moving, Paused, Finished };

    int segmentCount() const;
    float loopLength() const;
    bool refuseShortPath(const char* operation) const;
    void advance(float metres);
    void place(Vec3 from, Vec3 to, float length);
    void face(Vec3 direction);
    void finish();
    void endTimedPause(float leftoverSeconds);

    State state_ = State::Idle;
    int segment_ = 0; // moving from points[segment_] to the next point
    float along_ = 0; // metres into that segment
    float travelled_ = 0;
    bool timedPause_ = false;
    bool resumeOnEnd_ = false; // the timed pause holds a run (otherwise only onEnd is due)
    double resumeAt_ = 0;      // scaled game time
    std::function<void()> onPauseEnd_;
};

} // namespace kb
