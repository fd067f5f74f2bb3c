#include "app/autopilot.h"

#include "core/core.h"
#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "physics/box_collider.h"
#include "play/arrow_manager.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "rules/indicator_buttons.h"
#include "ui/button.h"
#include "ui/ui_system.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kEnginePressSeconds = 0.5f; // a second press waits for the first to take
constexpr float kObstacleScanSeconds = 0.5f;
constexpr float kBoxRescanSeconds = 1.0f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

Vec3 flatUnit(Vec3 v) {
    const Vec3 f = flat(v);
    const float len = f.length();
    return len > 1e-6f ? f / len : Vec3{0, 0, 1};
}

struct CarFrame {
    Vec3 position; // body centre, on the ground plane
    Vec3 rearAxle;
    Vec3 forward;
    Vec3 right;
    float wheelbase;
};

CarFrame frameOf(const VehicleController& car) {
    const float yaw = car.transform().rotation().yawDegrees() * kDegToRad;
    CarFrame f;
    f.forward = {std::sin(yaw), 0, std::cos(yaw)};
    f.right = {std::cos(yaw), 0, -std::sin(yaw)};
    f.position = flat(car.transform().position());
    f.wheelbase = car.wheelbase > 0.1f ? car.wheelbase : 2.6f;
    f.rearAxle = f.position - f.forward * (f.wheelbase * 0.5f);
    return f;
}

float moveToward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// The point `distance` metres along the polyline that starts at `from`.
Vec3 pointAlong(Vec3 from, const Vec3* points, int count, float distance) {
    Vec3 a = from;
    for (int i = 0; i < count; ++i) {
        const Vec3 b = flat(points[i]);
        const float len = (b - a).length();
        if (len >= distance && len > 1e-6f) return a + (b - a) * (distance / len);
        distance -= len;
        a = b;
    }
    return a;
}

bool boxState(const Behaviour* box, bool& inside, bool& parked) {
    if (const auto* c = dynamic_cast<const ClassicParkingSpot*>(box)) {
        inside = c->inside;
        parked = c->isCarParked;
        return true;
    }
    if (const auto* n = dynamic_cast<const NeonFinish*>(box)) {
        inside = n->inside;
        parked = n->isCarParked;
        return true;
    }
    return false;
}

void collectBoxes(GameObject& o, std::vector<Handle<Behaviour>>& out) {
    for (auto& b : o.behaviours()) {
        Behaviour* raw = b.get();
        if (!raw->destroyed() &&
            (dynamic_cast<ClassicParkingSpot*>(raw) || dynamic_cast<NeonFinish*>(raw)))
            out.emplace_back(raw);
    }
    for (GameObject* c : o.children())
        collectBoxes(*c, out);
}

bool isObstacleTag(const std::string& tag) {
    return tag == "TrafficCar" || tag == "Car" || tag == "Bcycle";
}

void collectObstacles(GameObject& o, const GameObject& self, std::vector<Handle<GameObject>>& out) {
    if (&o == &self || !o.activeInHierarchy()) return;
    if (isObstacleTag(o.tag)) {
        out.emplace_back(&o);
        return; // a car's own parts are the car
    }
    for (GameObject* c : o.children())
        collectObstacles(*c, self, out);
}

} // namespace

Autopilot::Autopilot(Engine& engine) : engine_(engine) {}

Autopilot::~Autopilot() {
    // Leaves the engine it was plugged into, so a later frame cannot reach it.
    engine_.removeSystem(*this);
    if (engine_.service<AutomationAutopilot>() == static_cast<AutomationAutopilot*>(this))
        engine_.setService<AutomationAutopilot>(nullptr);
}

const char* Autopilot::phaseName(Phase phase) {
    switch (phase) {
    case Phase::Off:
        return "off";
    case Phase::Waiting:
        return "waiting";
    case Phase::StartEngine:
        return "start engine";
    case Phase::Route:
        return "route";
    case Phase::Approach:
        return "approach";
    case Phase::Stage:
        return "stage";
    case Phase::BackIn:
        return "back in";
    case Phase::LeaveBox:
        return "leave box";
    case Phase::Parked:
        return "parked";
    case Phase::Recover:
        return "recover";
    case Phase::Hold:
        return "hold";
    }
    return "?";
}

bool Autopilot::setAutopilot(bool on, std::string& error) {
    if (on == on_) return true;
    if (!on) {
        if (MobileControls* controls = MobileControls::instance.get()) release(*controls);
        on_ = false;
        phase_ = Phase::Off;
        Log::info("autopilot off");
        return true;
    }
    if (!PlayerVehicle::active() && !MobileControls::instance) {
        const Scene* s = engine_.activeScene();
        error = "no player car and no on-screen controls in scene " +
                (s ? s->name() : std::string("(none)"));
        return false;
    }
    reset();
    on_ = true;
    phase_ = Phase::Waiting;
    Log::info("autopilot on");
    return true;
}

void Autopilot::reset() {
    target_ = Target{};
    lastArrowTarget_ = Handle<GameObject>();
    previousBoxTouched_ = false;
    backingIn_ = false;
    lastEnginePress_ = -1000000;
    lastPromptTap_ = -1000000;
    lastIndicatorPress_ = -1000000;
    indicatorProblemLogged_ = false;
    rules_.reset();
    engineProblemLogged_ = false;
    controlsProblemLogged_ = false;
    progressStep_ = step_;
    recoverUntil_ = 0;
    obstacles_.clear();
    obstaclesScannedAt_ = -1000000;
    boxes_.clear();
    boxesScannedAt_ = -1000000;
}

void Autopilot::sceneUnloading(Scene& scene) {
    (void)scene;
    if (!on_) return;
    reset(); // handles of the old scene read empty anyway; the state is per level
    phase_ = Phase::Waiting;
}

void Autopilot::release(MobileControls& controls) {
    controls.releaseAll();
}

bool Autopilot::startEngine() {
    if (step_ - lastEnginePress_ < (long long)(kEnginePressSeconds / dt_)) return true;
    lastEnginePress_ = step_;
    Dashboard* dash = Dashboard::instance.get();
    if (!dash) {
        if (!engineProblemLogged_)
            Log::warning("autopilot: the engine is off and there is no dashboard to start it");
        engineProblemLogged_ = true;
        return false;
    }
    if (dash->engineStartButton) {
        UiSystem* ui = engine_.service<UiSystem>();
        GameObject& button = dash->engineStartButton->gameObject();
        if (ui) {
            const TapResult r = ui->tapObject(button);
            if (r.ok) return true;
            if (!engineProblemLogged_)
                Log::info(std::string("autopilot: cannot tap engine start yet: ") + r.reason);
            engineProblemLogged_ = true;
            return false;
        }
    }
    dash->pressEngineStart();
    return true;
}

bool Autopilot::answerPrompts() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm || step_ - lastPromptTap_ < (long long)(kEnginePressSeconds / dt_)) return false;
    // Each panel holds one button: OK, or continue.
    for (GameObject* panel : {gm->loadingPlusDescription, gm->pressToContinuePanel}) {
        if (!panel || !panel->activeInHierarchy()) continue;
        Button* button = panel->getComponentInChildren<Button>();
        UiSystem* ui = engine_.service<UiSystem>();
        if (!button || !ui) continue;
        lastPromptTap_ = step_;
        const TapResult r = ui->tapObject(button->gameObject());
        if (r.ok) {
            Log::info("autopilot: tapped " + panel->name + "/" + button->gameObject().name);
            return true;
        }
        Log::info("autopilot: cannot tap " + panel->name + "/" + button->gameObject().name +
                  " yet: " + r.reason);
    }
    return false;
}

// ------------------------------------------------------------------------- targets

bool Autopilot::acquire(GameObject* object, const VehicleController& car, Target& out) const {
    out = Target{};
    if (!object) return false;
    out.object = object;
    const CarFrame cf = frameOf(car);

    Behaviour* box = object->getComponentInChildren<ClassicParkingSpot>(true);
    if (!box) box = object->getComponentInChildren<NeonFinish>(true);
    if (!box) {
        out.kind = TargetKind::Waypoint;
        out.center = flat(object->transform.position());
        if (GameObject* parent = object->parent()) {
            const int next = object->siblingIndex() + 1;
            if (next < parent->childCount() && parent->child(next)->activeSelf())
                out.preview = parent->child(next);
        }
        return true;
    }

    out.box = box;
    const Transform& t = box->transform();
    const BoxCollider* collider = box->gameObject().getComponent<BoxCollider>();
    const Vec3 scale = t.lossyScale();
    Vec3 size = collider ? collider->size : Vec3{2.5f, 1, 5};
    size = {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    out.center = flat(collider ? t.transformPoint(collider->center) : t.position());
    const Vec3 ax = flatUnit(t.right());
    const Vec3 az = flatUnit(t.forward());

    const auto* classic = dynamic_cast<const ClassicParkingSpot*>(box);
    const GameObject* gate = classic ? classic->reverseParkingCheckingCollider : nullptr;
    const bool reverse = classic && classic->isReverseParkingSpot;
    const Vec3 toCar = cf.position - out.center;
    if (reverse && gate) {
        // The gate stands in the mouth: the open side is the box axis nearest to it.
        const Vec3 g = flat(gate->transform.position()) - out.center;
        const Vec3 axes[4] = {ax, ax * -1.0f, az, az * -1.0f};
        const float halves[4] = {size.x * 0.5f, size.x * 0.5f, size.z * 0.5f, size.z * 0.5f};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (dot(g, axes[i]) > dot(g, axes[best])) best = i;
        out.entry = axes[best];
        out.halfLength = halves[best];
    } else {
        // A car parks along the box's long side, entering from the side it comes from.
        const bool alongZ = size.z >= size.x;
        out.entry = alongZ ? az : ax;
        out.halfLength = (alongZ ? size.z : size.x) * 0.5f;
        if (dot(toCar, out.entry) < 0) out.entry = out.entry * -1.0f;
    }
    out.side = Vec3{out.entry.z, 0, -out.entry.x};
    if (dot(toCar, out.side) < 0) out.side = out.side * -1.0f;
    out.kind = reverse ? TargetKind::ReverseBox : TargetKind::Box;
    return true;
}

GameObject* Autopilot::nearestEnabledBox(Vec3 from) {
    if (step_ - boxesScannedAt_ >= (long long)(kBoxRescanSeconds / dt_)) {
        boxesScannedAt_ = step_;
        boxes_.clear(); // keeps its capacity: no allocation once the scene is known
        if (Scene* s = engine_.activeScene())
            for (GameObject* root : s->roots())
                collectBoxes(*root, boxes_);
    }
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (const Handle<Behaviour>& h : boxes_) {
        Behaviour* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        bool inside = false, parked = false;
        boxState(b, inside, parked);
        if (parked) continue;
        const BoxCollider* collider = b->gameObject().getComponent<BoxCollider>();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        const float d = (flat(b->transform().position()) - from).length();
        if (!best || d < bestDistance) {
            best = &b->gameObject();
            bestDistance = d;
        }
    }
    return best;
}

void Autopilot::refreshTarget(const VehicleController& car) {
    GameObject* wanted = nullptr;
    ArrowManager* arrow = ArrowManager::instance.get();
    if (arrow && arrow->hasTarget() && arrow->currentTarget)
        wanted = &arrow->currentTarget->gameObject();
    if (!wanted) {
        // No arrow target: the nearest box that can still be completed, unless the box being
        // parked in is one (its collider may be off while the car is in it).
        if (target_.box.get() && boxHoldsCar()) return;
        wanted = nearestEnabledBox(frameOf(car).position);
    }
    if (wanted == target_.object.get() && target_.kind != TargetKind::None) return;

    bool oldInside = false, oldParked = false;
    const bool leavingBox = target_.kind == TargetKind::Box && target_.box.get() &&
                            boxState(target_.box.get(), oldInside, oldParked) && oldInside;
    Target next;
    acquire(wanted, car, next);
    target_ = next;
    backingIn_ = false;
    progressStep_ = step_;
    progressAnchor_ = frameOf(car).position;
    previousBoxTouched_ = leavingBox && next.kind != TargetKind::None;
    if (previousBoxTouched_) {
        phase_ = Phase::LeaveBox;
        leaveStart_ = frameOf(car).position;
    }
}

bool Autopilot::boxHoldsCar() const {
    bool inside = false, parked = false;
    return boxState(target_.box.get(), inside, parked) && (inside || parked);
}

// ------------------------------------------------------------------------- planning

Autopilot::Command Autopilot::follow(const VehicleController& car, const Vec3* points, int count,
                                     int direction, float speedKmh) const {
    const CarFrame cf = frameOf(car);
    const float speed = car.speedKmh() / kKmhPerMs;
    const float lookAhead = tuning.lookAheadMin + tuning.lookAheadPerMs * speed;
    const Vec3 aim = pointAlong(cf.rearAxle, points, count, lookAhead);
    const Vec3 heading = cf.forward * float(direction);
    const Vec3 right = cf.right * float(direction);
    const Vec3 d = aim - cf.rearAxle;
    const float alpha = std::atan2(dot(d, right), dot(d, heading));
    const float distance = std::max(d.length(), 0.5f);
    const float curvature = 2 * std::sin(alpha) / distance;
    float steer = std::atan(curvature * cf.wheelbase) * kRadToDeg;
    // Backing up, the wheels turn the other way for the same bend of the path.
    if (direction < 0) steer = -steer;
    if (std::fabs(alpha) > kPi / 2) steer = (steer >= 0 ? 1.0f : -1.0f) * car.maxSteerAngle;

    float limit = speedKmh;
    if (std::fabs(curvature) > 1e-4f)
        limit = std::min(limit, std::sqrt(tuning.lateralAccel / std::fabs(curvature)) * kKmhPerMs);
    if (std::fabs(alpha) > kPi / 2) limit = std::min(limit, 8.0f);
    return {direction, std::max(limit, std::min(speedKmh, tuning.creepKmh)), steer};
}

Autopilot::Command Autopilot::plan(const VehicleController& car) {
    if (boxHoldsCar()) {
        phase_ = Phase::Parked;
        return {};
    }
    const CarFrame cf = frameOf(car);
    const float halfCar = car.length * 0.5f;
    switch (target_.kind) {
    case TargetKind::None:
        phase_ = Phase::Waiting;
        return {};

    case TargetKind::Waypoint: {
        if (phase_ == Phase::LeaveBox) break;
        phase_ = Phase::Route;
        Vec3 points[2] = {target_.center, target_.center};
        int count = 1;
        if (GameObject* p = target_.preview.get(); p && p->activeInHierarchy()) {
            points[1] = flat(p->transform.position());
            count = 2;
        }
        return follow(car, points, count, 1, tuning.cruiseKmh);
    }

    case TargetKind::Box: {
        if (phase_ == Phase::LeaveBox) break;
        phase_ = Phase::Approach;
        // The look-ahead point runs along the box's axis, so the car lines up as it comes.
        const float s = dot(cf.position - target_.center, target_.entry);
        const float speed = car.speedKmh() / kKmhPerMs;
        const float lookAhead = tuning.lookAheadMin + tuning.lookAheadPerMs * speed;
        const Vec3 aim =
            target_.center + target_.entry * std::clamp(s - lookAhead, 0.0f, std::max(s, 0.0f));
        const float gap =
            std::max(0.0f, (cf.position - target_.center).length() - target_.halfLength - halfCar);
        const float stopKmh = std::sqrt(2 * tuning.stopDecel * gap) * kKmhPerMs + tuning.creepKmh;
        Vec3 points[2] = {aim, target_.center};
        return follow(car, points, 2, 1, std::min(tuning.cruiseKmh, stopKmh));
    }

    case TargetKind::ReverseBox: {
        if (phase_ == Phase::LeaveBox) break;
        const Vec3 mouth = target_.center + target_.entry * target_.halfLength;
        const Vec3 stage = mouth + target_.entry * (tuning.reverseStaging + halfCar);
        if (!backingIn_) {
            phase_ = Phase::Stage;
            // Swing wide on the near side, then out along the axis, nose away from the box.
            const Vec3 wide = mouth + target_.entry * (halfCar + 2) + target_.side * 5.0f;
            const Vec3 toStage = stage - cf.position;
            const bool pastWide = dot(cf.position - wide, stage - wide) > 0;
            const bool aligned = dot(cf.forward, target_.entry) > 0.6f;
            if (toStage.length() < 2.0f ||
                (pastWide && aligned && dot(toStage, stage - wide) <= 0)) {
                backingIn_ = true;
                Log::info("autopilot: backing into the reverse box");
            } else {
                const float gap = std::max(0.0f, toStage.length() - 1.0f);
                const float stopKmh =
                    std::sqrt(2 * tuning.stopDecel * gap) * kKmhPerMs + tuning.creepKmh;
                Vec3 points[2] = {wide, stage};
                const int first = pastWide ? 1 : 0;
                return follow(car, points + first, 2 - first, 1,
                              std::min(tuning.cruiseKmh, stopKmh));
            }
        }
        phase_ = Phase::BackIn;
        const float s = dot(cf.rearAxle - target_.center, target_.entry);
        const float lateral = std::fabs(dot(cf.rearAxle - target_.center, target_.side));
        if (s < target_.halfLength + 1 && lateral > 2.5f) {
            backingIn_ = false; // off the axis at the mouth: go round again
            phase_ = Phase::Stage;
            return {};
        }
        const float lookAhead = tuning.lookAheadMin + 1;
        const Vec3 aim =
            target_.center + target_.entry * std::max(s - lookAhead, -target_.halfLength);
        Vec3 points[1] = {aim};
        Command c = follow(car, points, 1, -1, tuning.reverseKmh);
        c.speedKmh = tuning.reverseKmh;
        return c;
    }
    }

    // Out of the box just done, backwards, turning the nose toward the next target.
    const Vec3 d = target_.center - cf.position;
    const float alpha = std::atan2(dot(d, cf.right), dot(d, cf.forward));
    const float backed = (cf.position - leaveStart_).length();
    if (backed > car.length + 1.5f || std::fabs(alpha) < 40 * kDegToRad) {
        previousBoxTouched_ = false;
        phase_ = Phase::Waiting; // the next step plans the new target
        return {};
    }
    return {-1, tuning.reverseKmh + 2, (alpha > 0 ? -1.0f : 1.0f) * car.maxSteerAngle};
}

float Autopilot::carAheadStopMetres(const VehicleController& car, float routeMetres) {
    if (step_ - obstaclesScannedAt_ >= (long long)(kObstacleScanSeconds / dt_))
        rescanObstacles(car);
    const CarFrame cf = frameOf(car);
    float metres = 1e9f;
    for (const Handle<GameObject>& h : obstacles_) {
        const GameObject* o = h.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 d = flat(o->transform.position()) - cf.position;
        const float ahead = dot(d, cf.forward);
        const float across = std::fabs(dot(d, cf.right));
        if (ahead <= 0 || ahead > 30 || across > car.width * 0.9f + 0.4f) continue;
        if (ahead > routeMetres + 1) continue; // beyond where the route ends
        metres = std::min(metres, std::max(0.0f, ahead - car.length - 2.5f));
    }
    return metres;
}

// The route as far as a player can see it: the arrow's target, the next checkpoint's
// preview, and the parking zone once the last checkpoint is in view.
int Autopilot::rulesRoute(Vec3* points) const {
    int count = 0;
    points[count++] = target_.center;
    if (target_.kind != TargetKind::Waypoint) return count;
    const GameObject* last = target_.object.get();
    if (GameObject* p = target_.preview.get(); p && p->activeInHierarchy()) {
        points[count++] = flat(p->transform.position());
        last = p;
    }
    const DrivingGameplayMission* mission = DrivingGameplayMission::instance.get();
    if (last && mission && mission->parkingZone && last->parent() &&
        last->parent() == mission->checkpointsParent &&
        last->siblingIndex() + 1 >= last->parent()->childCount())
        points[count++] = flat(mission->parkingZone->transform.position());
    return count;
}

void Autopilot::signal(const VehicleController& car, int side) {
    const IndicatorState wanted = side == 2 ? IndicatorState::Left : IndicatorState::Right;
    if (car.indicatorState == wanted) return;
    if (step_ - lastIndicatorPress_ < (long long)(kEnginePressSeconds / dt_)) return;
    lastIndicatorPress_ = step_;
    if (IndicatorButtons* buttons = IndicatorButtons::instance.get()) {
        side == 2 ? buttons->pressLeftIndicator() : buttons->pressRightIndicator();
        return;
    }
    if (Dashboard* dash = Dashboard::instance.get()) {
        side == 2 ? dash->pressLeftIndicator() : dash->pressRightIndicator();
        return;
    }
    if (!indicatorProblemLogged_)
        Log::warning("autopilot: a turn needs the indicator and there are no indicator buttons");
    indicatorProblemLogged_ = true;
}

void Autopilot::obeyRules(const VehicleController& car, Command& c) {
    Vec3 points[4];
    const int count = rulesRoute(points);
    const AutopilotRules::Advice& advice =
        rules_.advise(engine_.activeScene(), car, points, count, step_, dt_);
    if (advice.indicator != 0) signal(car, advice.indicator);

    float routeMetres = 0;
    Vec3 a = frameOf(car).position;
    for (int i = 0; i < count; ++i) {
        routeMetres += (flat(points[i]) - a).length();
        a = flat(points[i]);
    }
    // Behind a car or a person, or giving way at a crossing: never inside a no-stop zone
    // when there is room before it.
    const float behind = advice.placeStop(
        std::min(carAheadStopMetres(car, routeMetres), giveWayStopMetres(car, points, count)));
    const float stop = std::min(behind, advice.stopMetres);
    c.speedKmh = std::min(c.speedKmh, advice.limitKmh);
    if (stop > 1e8f) return;
    const float along = car.speedKmh() * float(car.direction());
    const float stopKmh = stop <= 0.3f ? 0.0f : std::sqrt(2 * tuning.stopDecel * stop) * kKmhPerMs;
    if (stopKmh >= c.speedKmh) return;
    c.speedKmh = stopKmh;
    if (stop <= 0.3f || along > stopKmh + 1.5f) c.hold = true;
    if (stop <= 0.3f && car.speedKmh() == 0) phase_ = Phase::Hold;
}

void Autopilot::rescanObstacles(const VehicleController& car) {
    obstaclesScannedAt_ = step_;
    obstacles_.clear();
    traffic_ = {};
    if (Scene* s = engine_.activeScene())
        for (GameObject* root : s->roots()) {
            collectObstacles(*root, car.gameObject(), obstacles_);
            if (!traffic_)
                if (TrafficSpawner* t = root->getComponentInChildren<TrafficSpawner>())
                    traffic_ = t;
        }
}

float Autopilot::giveWayStopMetres(const VehicleController& car, const Vec3* points,
                                   int count) const {
    const auto* traffic = static_cast<const TrafficSpawner*>(traffic_.get());
    if (!traffic || !traffic->gameObject().activeInHierarchy()) return 1e9f;
    const CarFrame cf = frameOf(car);
    const float halfLength = car.length * 0.5f;
    // The first crossing the route ahead enters, within a short look.
    constexpr float kLookMetres = 25, kSample = 0.5f;
    const Junction* next = nullptr;
    float entry = 1e9f;
    for (const Junction& j : traffic->network.junctions()) {
        if ((cf.position - flat(j.centre)).length() <= j.radius) continue; // already in it
        Vec3 a = cf.position;
        float travelled = 0;
        for (int i = 0; i < count && travelled < kLookMetres && travelled < entry; ++i) {
            const Vec3 b = flat(points[i]);
            const float leg = (b - a).length();
            for (float t = 0; t < leg && travelled + t < kLookMetres; t += kSample) {
                const Vec3 p = a + (b - a) * (t / leg);
                if ((p - flat(j.centre)).length() <= j.radius) {
                    if (travelled + t < entry) {
                        entry = travelled + t;
                        next = &j;
                    }
                    break;
                }
            }
            travelled += leg;
            a = b;
        }
    }
    if (!next) return 1e9f;
    // Where the nose stands just short of the crossing; a nose already well in drives on.
    const float standAt = entry - halfLength - 0.3f;
    if (standAt < -1.5f) return 1e9f;
    const Vec3 centre = flat(next->centre);
    for (const Handle<TrafficCar>& h : traffic->cars()) {
        const TrafficCar* other = h.get();
        if (!other || !other->gameObject().activeInHierarchy() || other->leftTown()) continue;
        const Vec3 pos = flat(other->transform().position());
        const float yaw = other->transform().rotation().yawDegrees() * kDegToRad;
        const Vec3 heading{std::sin(yaw), 0, std::cos(yaw)};
        // A car behind on the same way waits for this one.
        if (dot(heading, cf.forward) > 0.7f && dot(pos - cf.position, cf.forward) < 0) continue;
        // A standing car is let be: it waits for this car (the traffic never drives into
        // it) or for a way out that this car may be blocking, so waiting for it could
        // last for ever.
        if (other->speed() <= 0.5f) continue;
        const float fromCentre = (pos - centre).length();
        bool hasIt = fromCentre <= next->radius + 0.5f;
        if (!hasIt && dot(heading, centre - pos) > 0)
            hasIt = (fromCentre - next->radius) / other->speed() < tuning.giveWaySeconds;
        if (hasIt) return std::max(0.0f, standAt);
    }
    return 1e9f;
}

void Autopilot::watchProgress(const VehicleController& car, Command& command) {
    const CarFrame cf = frameOf(car);
    if (step_ < recoverUntil_) {
        phase_ = Phase::Recover;
        command = {recoverDirection_, 6, float(recoverSteer_) * car.maxSteerAngle};
        if (step_ + 1 == recoverUntil_) {
            progressStep_ = step_;
            progressAnchor_ = cf.position;
        }
        return;
    }
    if (command.direction == 0 || command.speedKmh < 1) {
        progressStep_ = step_;
        progressAnchor_ = cf.position;
        return;
    }
    if ((cf.position - progressAnchor_).length() > tuning.stuckDistance) {
        progressStep_ = step_;
        progressAnchor_ = cf.position;
        return;
    }
    if (float(step_ - progressStep_) * dt_ < tuning.stuckSeconds) return;
    ++recoveries_;
    recoverDirection_ = -command.direction;
    recoverSteer_ = command.steerDegrees > 0 ? -1 : 1;
    recoverUntil_ = step_ + (long long)(tuning.recoverySeconds / dt_);
    Log::info("autopilot: stuck in phase " + std::string(phaseName(phase_)) +
              "; reversing and retrying");
    phase_ = Phase::Recover;
    command = {recoverDirection_, 6, float(recoverSteer_) * car.maxSteerAngle};
}

// ------------------------------------------------------------------------- controls

void Autopilot::apply(MobileControls& controls, const VehicleController& car, const Command& c) {
    if (c.direction == 0) {
        release(controls);
        return;
    }
    auto usable = [](ControlButton* b) { return b && b->gameObject().activeInHierarchy(); };
    if (!usable(controls.gas) || !usable(controls.brake)) {
        if (!controlsProblemLogged_)
            Log::warning("autopilot: the gas or brake button is missing or hidden; waiting");
        controlsProblemLogged_ = true;
        release(controls);
        return;
    }

    // Pedals. In reverse the brake drives backwards and gas brakes; a held brake at rest
    // selects reverse and held gas selects forward, so the car is never braked to a dead
    // stop on the way to a speed it wants (that would select the other gear).
    const float along = car.speedKmh() * float(car.direction());
    bool gas = false, brake = false;
    if (c.direction > 0 && c.hold) {
        // Brake while rolling; standing, let go, so the held brake does not select reverse.
        brake = car.speedKmh() > 0;
    } else if (c.direction > 0) {
        if (car.inReverse() || along < 0)
            gas = true;
        else if (along < c.speedKmh - 0.5f)
            gas = true;
        else if (along > c.speedKmh + 2 && along > car.reverseSpeedKmh + 1.5f)
            brake = true;
    } else {
        const float back = -along;
        if (!car.inReverse() || along > 0)
            brake = true;
        else if (back < c.speedKmh - 0.5f)
            brake = true;
        else if (back > c.speedKmh + 2 && back > car.reverseSpeedKmh + 1.5f)
            gas = true;
    }
    if (gas)
        controls.gas->press();
    else
        controls.gas->release();
    if (brake)
        controls.brake->press();
    else
        controls.brake->release();

    // Steering, on whichever controller the player chose.
    const float limit = std::max(car.steerLimitAt(car.speedKmh()), 1.0f);
    const float wanted = std::clamp(c.steerDegrees, -limit, limit);
    const float fraction = wanted / limit;
    switch (MobileControllerType(VehicleSettings::get().mobileControllerType)) {
    case MobileControllerType::SteeringWheel:
        if (controls.steeringWheel) controls.steeringWheel->input = fraction;
        return;
    case MobileControllerType::Joystick:
        if (controls.joystick) controls.joystick->input = {fraction, 0};
        return;
    case MobileControllerType::Gyro: {
        const float gain = VehicleSettings::get().gyroSensitivity;
        controls.tiltInput = std::clamp(gain > 0 ? fraction / gain : fraction, -1.0f, 1.0f);
        return;
    }
    case MobileControllerType::TouchScreen:
    default: {
        // Buttons steer fully or not at all: press the side that brings the wheels
        // nearest to the wanted angle after this step.
        const float now = car.steerAngle();
        const float step = car.steerSpeed * dt_;
        int best = 0;
        float bestError = std::fabs(moveToward(now, 0, step) - wanted);
        for (int u : {-1, 1}) {
            const float e = std::fabs(moveToward(now, float(u) * limit, step) - wanted);
            if (e + 1e-4f < bestError) {
                best = u;
                bestError = e;
            }
        }
        ControlButton* l = usable(controls.left) ? controls.left : nullptr;
        ControlButton* r = usable(controls.right) ? controls.right : nullptr;
        if (l) {
            if (best < 0)
                l->press();
            else
                l->release();
        }
        if (r) {
            if (best > 0)
                r->press();
            else
                r->release();
        }
        return;
    }
    }
}

void Autopilot::physicsStep(float fixedDeltaSeconds) {
    if (!on_) return;
    ++step_;
    dt_ = fixedDeltaSeconds > 0 ? fixedDeltaSeconds : 0.02f;
    answerPrompts();
    VehicleController* car = PlayerVehicle::active();
    MobileControls* controls = MobileControls::instance.get();
    if (!car || !controls || !car->isActiveAndEnabled()) {
        phase_ = Phase::Waiting;
        return;
    }
    if (!controls->isActiveAndEnabled()) {
        phase_ = Phase::Waiting;
        return;
    }
    if (!car->engineRunning()) {
        phase_ = Phase::StartEngine;
        release(*controls);
        startEngine();
        return;
    }
    refreshTarget(*car);
    Command c = plan(*car);
    if (c.direction > 0 && phase_ != Phase::Parked && phase_ != Phase::LeaveBox) obeyRules(*car, c);
    watchProgress(*car, c);
    apply(*controls, *car, c);
}

} // namespace kb
