// The autopilot's traffic-rule reading: the rule volumes on the route ahead and what each
// asks of the driver (see autopilot_rules.h). Each sign's threshold is read from the sign.

#include "app/autopilot_rules.h"

#include "app/autopilot_frame.h"
#include "core/core.h"
#include "physics/box_collider.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "rules/curve_advisory_speed.h"
#include "rules/donot_block.h"
#include "rules/donot_enter_sign.h"
#include "rules/indicator_checker.h"
#include "rules/no_parking_sign.h"
#include "rules/school_speed_limit.h"
#include "rules/speed_limit_sign.h"
#include "rules/stop_sign.h"
#include "rules/traffic_light_manager.h"
#include "rules/yield_sign.h"
#include "rules/zebra_crossing_people.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

using pilot::flat;
using pilot::flatUnit;

// The speed from which `metres` of braking at `decel` end at `targetKmh`.
float reachKmh(float targetKmh, float metres, float decel) {
    // Solves v² = u² + 2ad for the speed now. Negative metres count as zero, so once the point is
    // reached the result is the target speed itself.
    const float v = metresPerSecondFromKmh(targetKmh);
    return kmhFromMetresPerSecond(std::sqrt(v * v + 2 * decel * std::max(metres, 0.0f)));
}

// Depth-first walk in which an inactive object cuts off its whole subtree. Disabled behaviours are
// still collected, because advise() tests that afresh on each step.
void collect(GameObject& o, std::vector<Behaviour*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& b : o.behaviours())
        if (!b->destroyed()) out.push_back(b.get());
    for (GameObject* c : o.children())
        collect(*c, out);
}

bool glows(MeshRenderer* lamp) {
    if (!lamp) return false;
    const Material* glass = lamp->materialAt(TrafficLightManager::kGlowMaterial);
    return glass && glass->isKeywordEnabled(TrafficLightManager::kGlowKeyword);
}

} // namespace

// Returns on the first zone that matches, so it relies on advise() having sorted them by `from`. A
// stop at 12 in a zone from 8 to 20 becomes 8. The clamp matters in the last metre before the
// zone, where `from` is already negative but the nose is still outside.
float AutopilotRules::Advice::placeStop(float metres) const {
    for (const Zone& z : noStop)
        if (metres > z.from && metres < z.to && z.nose > 0) return std::max(z.from, 0.0f);
    return metres;
}

// Forgets everything dealt with so far and puts the last scan far in the past, so the next
// advise() with a scene and a route scans at once. The made-stop, yield and wait counters carry
// on.
void AutopilotRules::reset() {
    volumes_.clear();
    scannedAt_ = -1000000;
    advice_ = Advice{};
}

// The cast is unchecked: pass only the rule of a Kind::Light volume. Red is tested first, so red
// and yellow glowing together read as Red.
AutopilotRules::Lamp AutopilotRules::lampOf(const Behaviour& b) {
    const auto& light = static_cast<const TrafficLightManager&>(b);
    if (glows(light.redLight)) return Lamp::Red;
    if (glows(light.yellowLight)) return Lamp::Yellow;
    if (glows(light.greenLight)) return Lamp::Green;
    return Lamp::Unknown;
}

void AutopilotRules::rescan(Scene& scene, const GameObject& self) {
    // Scratch kept between scans, so a steady drive does not allocate.
    std::vector<Behaviour*>& found = scratchRules_;
    std::vector<Volume>& next = scratchVolumes_;
    found.clear();
    next.clear();
    for (GameObject* root : scene.roots())
        collect(*root, found);
    for (Behaviour* b : found) {
        if (&b->gameObject() == &self) continue;
        Volume v{};
        v.rule = b;
        v.volume = &b->gameObject();
        if (auto* s = dynamic_cast<SpeedLimitSign*>(b)) {
            v.kind = Kind::SpeedLimit;
            v.allowedKmh = s->speedLimit / SpeedLimitSign::kSpeedFactor;
        } else if (auto* z = dynamic_cast<SchoolSpeedLimit*>(b)) {
            v.kind = Kind::SchoolZone;
            v.allowedKmh = z->schoolSpeedLimit;
        } else if (auto* c = dynamic_cast<CurveAdvisorySpeed*>(b)) {
            v.kind = Kind::Curve;
            v.allowedKmh = c->curveSpeedLimit / CurveAdvisorySpeed::kSpeedFactor;
        } else if (dynamic_cast<StopSign*>(b)) {
            v.kind = Kind::Stop;
        } else if (dynamic_cast<YieldSign*>(b)) {
            v.kind = Kind::Yield;
        } else if (dynamic_cast<TrafficLightManager*>(b)) {
            v.kind = Kind::Light;
        } else if (auto* x = dynamic_cast<ZebraCrossingPeople*>(b)) {
            // The crossing's stop is judged by its halt object, so a crossing without one is left
            // out.
            if (!x->trafficHalt) continue;
            v.kind = Kind::CrossingHalt;
            v.volume = x->trafficHalt;
        } else if (auto* i = dynamic_cast<IndicatorChecker*>(b)) {
            v.kind = Kind::Indicator;
            v.side = i->currentIndicatorType == IndicatorType::LeftTurn ? 2 : 1;
        } else if (dynamic_cast<NoParkingSign*>(b) || dynamic_cast<DonotBlock*>(b)) {
            v.kind = Kind::NoStop;
        } else if (dynamic_cast<DonotEnterSign*>(b)) {
            v.kind = Kind::NoEntry;
        } else {
            continue;
        }
        // locate() measures the box collider, so a rule whose volume has none could never be
        // placed on the route.
        if (!v.volume.get() || !v.volume->getComponent<BoxCollider>()) continue;
        // What the driver has already done about a volume survives the rescan.
        for (const Volume& old : volumes_)
            if (old.rule.get() == b && old.kind == v.kind) {
                // The whole old record is taken, including `found` and the lamp history, so a stop
                // sign's waiting time or a light's commitment is not restarted by each scan.
                v = old;
                break;
            }
        next.push_back(v);
    }
    volumes_.swap(next);
}

void AutopilotRules::locate(Volume& v, const VehicleController& car) {
    v.found = false;
    GameObject* o = v.volume.get();
    if (!o) return;
    const BoxCollider* box = o->getComponent<BoxCollider>();
    if (!box) return;
    const Transform& t = o->transform;
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = flat(t.transformPoint(box->center()));
    const Vec3 ax = flatUnit(t.right());
    const Vec3 az = flatUnit(t.forward());
    // A mirrored object has a negative scale, and a negative half-size would make the inside test
    // fail everywhere.
    const float hx = std::fabs(box->size().x * scale.x) * 0.5f;
    const float hz = std::fabs(box->size().z * scale.z) * 0.5f;
    const float halfCar = car.length * 0.5f;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const Vec3 d = samples_[i] - centre;
        const bool inside = std::fabs(dot(d, ax)) <= hx && std::fabs(dot(d, az)) <= hz;
        // Sample 0 lies at the rear bumper, hence the shift by half a car. With a 4 m car and 0.5
        // m samples, sample 14 is 5 m ahead of the centre.
        const float s = float(i) * tuning.sampleMetres - halfCar;
        if (inside) {
            if (!v.found) v.enter = s;
            v.found = true;
            v.exit = s;
        } else if (v.found) {
            // Only the first unbroken stretch counts; a route that comes back through the same
            // volume later does not lengthen it.
            break;
        }
    }
}

const AutopilotRules::Advice& AutopilotRules::advise(Scene* scene, const VehicleController& car,
                                                     const Vec3* route, int count, long long step,
                                                     float dt) {
    advice_.limitKmh = 1e9f;
    advice_.stopMetres = 1e9f;
    advice_.indicator = 0;
    advice_.noStop.clear();
    if (!scene || count < 1) return advice_;
    // `dt` must be above zero. With steps of 0.02 s, the default half second gives a scan every 25
    // steps.
    if (step - scannedAt_ >= (long long)(tuning.rescanSeconds / dt)) {
        scannedAt_ = step;
        rescan(*scene, car.gameObject());
    }

    // The route in samples, from the rear bumper (straight back) to the look-ahead.
    const float yaw = car.transform().rotation().yawDegrees() * kDegToRad;
    const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 position = flat(car.transform().position());
    const float halfCar = car.length * 0.5f;
    samples_.clear();
    // The samples behind the centre keep a volume found until the tail has left it, so a speed
    // limit holds for the whole car.
    for (float s = -halfCar; s < 0; s += tuning.sampleMetres)
        samples_.push_back(position + forward * s);
    {
        Vec3 a = position;
        float carried = 0; // metres into the segment where the next sample falls
        float total = 0;
        for (int i = 0; i < count && total < tuning.lookAheadMetres; ++i) {
            const Vec3 b = flat(route[i]);
            const float len = (b - a).length();
            // Spacing carries over corners: a 1.2 m segment takes samples at 0, 0.5 and 1.0, and
            // the next segment starts at 0.3. A segment of no length yields its start point
            // instead of dividing by zero.
            for (; carried <= len && total < tuning.lookAheadMetres;
                 carried += tuning.sampleMetres, total += tuning.sampleMetres)
                samples_.push_back(len > 1e-6f ? a + (b - a) * (carried / len) : a);
            carried -= len;
            a = b;
        }
    }

    const float kmh = car.speedKmh();
    auto target = [&](float allowed) {
        // A threshold of 30 gives 30 * 0.85 - 2 = 23.5 km/h. The floor of 3 keeps a very low sign
        // from bringing the car to a halt.
        return std::max(allowed * tuning.speedMargin - tuning.speedSlack, 3.0f);
    };
    auto stopAt = [&](float metres) {
        advice_.stopMetres = std::min(advice_.stopMetres, std::max(metres, 0.0f));
    };
    const long long holdSteps = (long long)(tuning.stopHoldSeconds / dt);

    for (Volume& v : volumes_) {
        Behaviour* rule = v.rule.get();
        if (!rule || !rule->isActiveAndEnabled()) continue;
        // Must be read before locate(), which clears `found`.
        const bool wasFound = v.found;
        locate(v, car);
        const float toNose = v.enter - halfCar; // centre travel until the nose is inside
        const bool inside = v.found && toNose <= 0;
        // The volume was on the route last step, the nose has been in it, and now even the tail is
        // out.
        if (!v.found && wasFound && v.wasInside && !v.done) {
            v.done = true; // gone past it
            if (v.kind == Kind::Stop || v.kind == Kind::Yield)
                Log::warning("autopilot: passed a stop or yield sign without dealing with it");
        }
        if (inside) v.wasInside = true;
        if (v.kind == Kind::Light) {
            // Tracked before the `found` test below, so a light still out of range already has its
            // history when it matters: yellow after red means wait, yellow after green may mean
            // go.
            const Lamp now = lampOf(*rule);
            if (now != v.lamp) {
                v.lampBefore = v.lamp;
                v.lamp = now;
                if (now == Lamp::Green) v.committed = false;
            }
        }
        if (!v.found) continue;

        switch (v.kind) {
        case Kind::SpeedLimit:
        case Kind::SchoolZone:
        case Kind::Curve:
            // Aims to be slow enough a metre before the nose enters. For a target of 23.5 km/h
            // with the nose 11 m away, 10 m of braking at 2 m/s² allow about 32.7 km/h now.
            advice_.limitKmh = std::min(
                advice_.limitKmh, reachKmh(target(v.allowedKmh), toNose - 1, tuning.planDecel));
            break;

        case Kind::Stop: {
            if (v.done) break;
            // The nose well inside, so the stop happens within the volume.
            const float depth = v.exit - v.enter;
            // Half the depth is used for shallow volumes: one 2 m deep is entered by 1 m, a deep
            // one by 1.5 m.
            stopAt(toNose + std::min(1.5f, depth * 0.5f));
            // Only an exact standstill counts, and any movement restarts the wait. Until `done` is
            // set, the stop request stays in force and holds the car.
            if (inside && kmh == 0) {
                if (v.stillSince < 0) v.stillSince = step;
                if (step - v.stillSince >= holdSteps) {
                    v.done = true;
                    ++stopsMade_;
                    Log::info("autopilot: stopped at the stop sign; going on");
                }
            } else {
                v.stillSince = -1;
            }
            break;
        }

        case Kind::Yield:
            if (v.done) break;
            if (!inside) {
                advice_.limitKmh = std::min(
                    advice_.limitKmh, reachKmh(tuning.yieldApproachKmh, toNose, tuning.planDecel));
            } else if (kmh <= tuning.yieldKmh) {
                // Being slow enough once is sufficient; from then on the sign asks for nothing
                // more.
                v.done = true;
                ++yieldsMade_;
            } else {
                stopAt(0); // brake until slow enough
            }
            break;

        case Kind::Light: {
            bool wait =
                v.lamp == Lamp::Red || (v.lamp == Lamp::Yellow && v.lampBefore == Lamp::Red);
            if (v.lamp == Lamp::Yellow && v.lampBefore != Lamp::Red && !v.committed) {
                // Braking distance is v²/2a. At 30 km/h and 6 m/s² that is about 5.8 m: with 7 m
                // of room the car waits, with 5 m it commits. The commitment covers yellow only;
                // red still asks for a stop.
                const float ms = metresPerSecondFromKmh(kmh);
                const float room = toNose - tuning.stopLineMetres;
                if (room >= ms * ms / (2 * tuning.hardDecel))
                    wait = true;
                else
                    v.committed = true; // too close to stop: clear the light on this yellow
            }
            if (!wait) break;
            // Here `stillSince` only marks that this wait has been counted; green clears it below.
            if (kmh == 0 && toNose - tuning.stopLineMetres < 1 && v.stillSince < 0) {
                v.stillSince = step;
                ++lightWaits_;
            }
            stopAt(toNose - tuning.stopLineMetres);
            break;
        }

        case Kind::CrossingHalt:
            if (v.volume.get() && v.volume->activeInHierarchy())
                stopAt(toNose - tuning.stopLineMetres);
            break;

        case Kind::Indicator:
            if (!v.done && toNose < tuning.signalAheadMetres) advice_.indicator = v.side;
            break;

        case Kind::NoStop:
            // Widened by half a car at each end, since positions are of the centre. With a 4 m car
            // and a volume from 20 to 26, standing is barred from 17 to 28.3 and the nose enters
            // at 18.
            advice_.noStop.push_back(
                {v.enter - halfCar - 1.0f, v.exit + halfCar + 0.3f, v.enter - halfCar});
            break;

        case Kind::NoEntry:
            stopAt(toNose - tuning.stopLineMetres);
            break;
        }
        if (v.kind == Kind::Light && v.lamp == Lamp::Green) v.stillSince = -1;
        if (v.kind == Kind::Indicator && v.wasInside && !inside) v.done = true;
    }
    // The volumes come in scene order, not route order, and placeStop() takes the first match.
    std::sort(advice_.noStop.begin(), advice_.noStop.end(),
              [](const Advice::Zone& a, const Advice::Zone& b) { return a.from < b.from; });
    // Done last, when the nearest stop among all rules is known. Without a stop, the huge default
    // is left as it is.
    if (advice_.stopMetres < 1e8f) advice_.stopMetres = advice_.placeStop(advice_.stopMetres);
    return advice_;
}

} // namespace kb
