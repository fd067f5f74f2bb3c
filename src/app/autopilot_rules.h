#pragma once
// The traffic-rule half of the autopilot's driver model: what a careful learner does about
// the signs, lights and marked zones ahead on the route. Each physics step it walks the
// route polyline ahead of the car (car -> target -> next checkpoint) in short samples and
// finds where each rule volume begins and ends along it, then advises:
//
//   speed signs   limit, school zone, curve advisory: slow so that the speed at the point
//                 where the sign judges stays below its threshold, with a margin
//   stop sign     come to a full stop with the nose inside the volume, wait a moment, go
//   yield sign    slow to walking pace inside the volume, then go
//   lights        red, or yellow after red: stop before the light's volume until green;
//                 yellow after green: stop when there is still room, else go on
//   crossings     an active traffic halt: stop before it until it lifts
//   indicators    a turn-signal volume ahead: switch on its side before reaching it
//   no-stop zones no-parking and do-not-block volumes: a stop that would end inside one
//                 is moved back to before it
//   no entry      stop before a no-entry volume (routes should never lead into one)
//
// It reads only what a player sees - where the volumes lie, the lamps that glow, whether
// a crossing's halt is up, its own speed - and keeps its own step counter as its clock.

#include "core/handle.h"
#include "core/math.h"

#include <vector>

namespace kb {

class Behaviour;
class GameObject;
class Scene;
class VehicleController;

class AutopilotRules {
public:
    struct Tuning {
        float speedMargin = 0.85f;    // of a sign's threshold
        float speedSlack = 2;         // km/h more off, for the pedal's overshoot
        float planDecel = 2.0f;       // m/s^2 planned when slowing for a sign or a stop
        float hardDecel = 6.0f;       // m/s^2: a yellow light is run only beyond this
        float stopHoldSeconds = 1.0f; // standing still at a stop sign
        float yieldKmh = 4;           // at most this inside a yield volume
        float yieldApproachKmh = 12;  // entering a yield volume
        float stopLineMetres = 1.0f;  // nose this far before a light's or a halt's volume
        float signalAheadMetres = 30; // indicator switched on this far before its volume
        float lookAheadMetres = 70;   // route scanned this far
        float sampleMetres = 0.5f;    // route sample spacing
        float rescanSeconds = 0.5f;   // the scene's rule volumes are found again this often
    };

    // What the rules ask of the driver this step. A stop distance is how far the car's
    // centre may still travel before standing; a no-stop zone is a range of centre
    // positions where the car must not stand.
    struct Advice {
        float limitKmh = 1e9f;   // the least limit in force or coming up
        float stopMetres = 1e9f; // the nearest place the rules ask to stand
        int indicator = 0;       // 0 none, 1 right, 2 left: the side to switch on
        struct Zone {
            float from, to; // centre positions where the car would stand in it, with margin
            float nose;     // centre travel until the nose is in it
        };
        std::vector<Zone> noStop; // ordered along the route
        // A stop point moved back to before any no-stop zone it would end in, while the
        // nose is not in the zone yet (once in, the car stops where it must).
        float placeStop(float metres) const;
    };

    Tuning tuning;

    void reset();
    // `route` runs from the car's centre; `count` >= 1 points.
    const Advice& advise(Scene* scene, const VehicleController& car, const Vec3* route, int count,
                         long long step, float dt);

    int stopsMade() const { return stopsMade_; }
    int yieldsMade() const { return yieldsMade_; }
    int lightWaits() const { return lightWaits_; }

private:
    enum class Kind {
        SpeedLimit,
        SchoolZone,
        Curve,
        Stop,
        Yield,
        Light,
        CrossingHalt,
        Indicator,
        NoStop,
        NoEntry,
    };
    enum class Lamp { Unknown, Green, Yellow, Red };
    struct Volume {
        Kind kind;
        Handle<Behaviour> rule;
        Handle<GameObject> volume; // carries the box; for a crossing, its traffic halt
        float allowedKmh = 0;      // speed signs: the threshold as the sign judges it
        int side = 0;              // indicators: 1 right, 2 left
        bool done = false;         // stop, yield, indicator: dealt with
        bool wasInside = false;
        long long stillSince = -1; // stop sign: standing since this step
        Lamp lamp = Lamp::Unknown;
        Lamp lampBefore = Lamp::Unknown;
        bool committed = false; // a light: going through on this yellow
        // Along the route this step (metres of the car centre), or not found.
        bool found = false;
        float enter = 0, exit = 0;
    };

    void rescan(Scene& scene, const GameObject& self);
    void locate(Volume& v, const VehicleController& car);
    static Lamp lampOf(const Behaviour& light);

    std::vector<Volume> volumes_;
    std::vector<Vec3> samples_;
    std::vector<Behaviour*> scratchRules_;
    std::vector<Volume> scratchVolumes_;
    long long scannedAt_ = -1000000;
    Advice advice_;
    int stopsMade_ = 0;
    int yieldsMade_ = 0;
    int lightWaits_ = 0;
};

} // namespace kb
