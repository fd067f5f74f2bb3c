// The gameplay scene's rule furniture: for each rule of a mission its volume with the
// checker behaviour (stop and yield signs, speed limits, no parking, do not block / enter /
// pass, double line, bike path, road blocker, indicator checker), the zebra crossings
// with their pedestrians, the U-turn detectors with their gates, the traffic lights with
// their lamps, the sign on each signed rule's post, and the rule-free sign posts.

#include "scenes/gameplay_parts.h"

#include "path/constant_motion.h"
#include "physics/box_collider.h"
#include "render/animator.h"
#include "render/mesh_renderer.h"
#include "rules/bike_path_only.h"
#include "rules/curve_advisory_speed.h"
#include "rules/donot_block.h"
#include "rules/donot_enter_sign.h"
#include "rules/donot_pass_sign.h"
#include "rules/double_line.h"
#include "rules/indicator_checker.h"
#include "rules/no_parking_sign.h"
#include "rules/people_halt.h"
#include "rules/road_blocker.h"
#include "rules/school_speed_limit.h"
#include "rules/sign_pictures.h"
#include "rules/speed_limit_sign.h"
#include "rules/stop_sign.h"
#include "rules/traffic_light_manager.h"
#include "rules/u_turn.h"
#include "rules/u_turn_collider.h"
#include "rules/uturn_boundary.h"
#include "rules/yield_sign.h"
#include "rules/zebra_crossing_people.h"
#include "vehicle/pedestrian.h"

#include <cmath>
#include <string>

namespace kb::gameplay_parts {

namespace {

// An object at the volume's pose with a trigger box of its size (base on the ground).
GameObject& volumeObject(Scene& s, GameObject* parent, std::string name, const VolumeSpec& v,
                         bool withCollider = true) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform.setPosition(v.position);
    o.transform.setRotation(Quat::yaw(v.yaw));
    if (withCollider) {
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize(v.size);
        box.setCenter({0, v.size.y * 0.5f, 0});
    }
    return o;
}

// Where road traffic waits: a trigger the AI traffic recognises by its tag, inactive
// until the light or the crossing raises it.
GameObject& haltVolume(Scene& s, GameObject* parent, const VolumeSpec& v) {
    GameObject& halt = volumeObject(s, parent, "Halt", v);
    halt.tag = "Halt";
    halt.setActive(false);
    return halt;
}

void signPost(Scene& s, GameObject& volume, const RuleSpec& rule) {
    const char* picture = signPictureOf(rule);
    if (!picture) return;
    // On the kerb side of the volume (its right), facing the oncoming car.
    // The board on its own pole (the model's second slot), down to the ground.
    GameObject& post =
        drawnBox(s, &volume, "Sign", {0.8f, 0.8f, 0.05f}, Color::white(), "sign_post");
    post.transform.setLocalPosition({rule.volume.size.x * 0.5f + 0.6f, 2.2f, 0});
    auto& board = *post.getComponent<MeshRenderer>();
    board.material().texture = picture;
    board.materials.push_back(Material("Post", {0.5f, 0.5f, 0.5f, 1}));
}

MeshRenderer& lamp(Scene& s, GameObject* post, const char* name, float height, Color glow) {
    GameObject& o = drawnBox(s, post, name, {0.4f, 0.4f, 0.3f}, {0.1f, 0.1f, 0.1f, 1}, "lamp");
    o.transform.setLocalPosition({0, height, 0});
    auto& r = *o.getComponent<MeshRenderer>();
    r.materials.front().name = "LampHousing";
    // The glass that glows: the light switches "_EMISSION" on this second material.
    Material glass("LampGlass", glow);
    glass.emissionColor = glow;
    r.materials.push_back(glass);
    return r;
}

void buildTrafficLight(Scene& s, GameObject& o, const RuleSpec& rule) {
    auto& light = o.addComponent<TrafficLightManager>();
    light.halt = &haltVolume(s, &o, rule.halt);
    GameObject& post = s.createObject("Lamps", &o);
    post.transform.setPosition(
        rule.lamps.value_or(o.transform.transformPoint({rule.volume.size.x * 0.5f + 0.8f, 0, 0})));
    post.transform.setRotation(Quat::yaw(rule.volume.yaw + 180)); // facing the approach
    drawnBox(s, &post, "Pole", {0.2f, 3.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 1}, "traffic_pole")
        .transform.setLocalPosition({0, 1.6f, 0});
    light.redLight = &lamp(s, &post, "RedLight", 3.6f, {1, 0.1f, 0.1f, 1});
    light.yellowLight = &lamp(s, &post, "YellowLight", 3.15f, {1, 0.8f, 0, 1});
    light.greenLight = &lamp(s, &post, "GreenLight", 2.7f, {0.1f, 1, 0.2f, 1});
}

ZebraCrossingPeople& buildCrossing(Scene& s, GameObject& o, const RuleSpec& rule) {
    auto& crossing = o.addComponent<ZebraCrossingPeople>();
    for (int k = 0; k < 5; ++k) { // the stripes
        GameObject& stripe =
            drawnBox(s, &o, "Stripe" + std::to_string(k),
                     {rule.volume.size.x / 9, 0.02f, rule.volume.size.z}, Color::white());
        stripe.transform.setLocalPosition(
            {rule.volume.size.x * (-0.5f + (0.5f + 2.0f * float(k)) / 9), 0.015f, 0});
    }
    GameObject& people = s.createObject("People", &o);
    for (std::size_t i = 0; i < rule.people.size(); ++i) {
        const PedestrianSpec& p = rule.people[i];
        GameObject& walker =
            buildPedestrian(s, &people, {p.from, p.to}, "Pedestrian" + std::to_string(i));
        walker.transform.setRotation(
            Quat::yaw(std::atan2(p.to.x - p.from.x, p.to.z - p.from.z) * kRadToDeg));
        GameObject& body =
            drawnBox(s, &walker, "Body", {0.5f, 1.8f, 0.4f}, {0.2f, 0.3f, 0.8f, 1}, "pedestrian");
        body.transform.setLocalPosition({0, 0.9f, 0});
        // The model's slots after its clothes: skin, trousers, hair (and shoes).
        auto& dress = body.getComponent<MeshRenderer>()->materials;
        dress.push_back(Material("skin", {0.85f, 0.66f, 0.52f, 1}));
        dress.push_back(Material("trousers", {0.15f, 0.15f, 0.2f, 1}));
        dress.push_back(Material("hair", {0.2f, 0.13f, 0.08f, 1}));
        // The crossing enables both when it releases the pedestrians.
        auto& walk = walker.addComponent<ConstantMotion>();
        walk.velocity = {0, 0, p.speed};
        walk.setEnabled(false);
        auto& animator = walker.addComponent<Animator>();
        animator.setEnabled(false);
    }
    crossing.people = &people;
    GameObject& far = volumeObject(s, &o, "PeopleHalt", rule.peopleHalt);
    far.addComponent<PeopleHalt>().zebraCrossing = &crossing;
    crossing.peopleHalt = &far;
    crossing.trafficHalt = &haltVolume(s, &o, rule.halt);
    return crossing;
}

void buildUTurn(Scene& s, GameObject& o, const RuleSpec& rule) {
    // The gates and the boundary are direct children of the detector; the boundary
    // carries the item's volume, so the detector's own object has no collider.
    auto& detector = o.addComponent<U_Turn>();
    GameObject& boundary = volumeObject(s, &o, "Boundary", rule.volume);
    boundary.addComponent<UturnBoundary>();
    for (std::size_t g = 0; g < rule.gates.size(); ++g) {
        GameObject& gate = volumeObject(s, &o, "Gate" + std::to_string(g), rule.gates[g]);
        gate.addComponent<U_Turn_Collider>();
        gate.setActive(false); // the detector opens gate 0 when it becomes active
        detector.allColliders.push_back(&gate);
    }
}

} // namespace

void buildRules(Scene& s, GameObject* mission, const std::vector<RuleSpec>& rules) {
    GameObject& root = s.createObject("Rules", mission);
    std::vector<GameObject*> built;
    std::vector<ZebraCrossingPeople*> crossings(rules.size(), nullptr);
    // Crossings first, so that the signs that release them can be wired to them.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].kind == RuleKind::ZebraCrossingPeople)
            crossings[i] = &buildCrossing(
                s, volumeObject(s, &root, rules[i].name, rules[i].volume, false), rules[i]);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleSpec& rule = rules[i];
        if (rule.kind == RuleKind::ZebraCrossingPeople) continue;
        const bool ownVolume = rule.kind != RuleKind::U_Turn;
        GameObject& o = volumeObject(s, &root, rule.name, rule.volume, ownVolume);
        ZebraCrossingPeople* released = rule.zebraCrossingIndex >= 0
                                            ? crossings[std::size_t(rule.zebraCrossingIndex)]
                                            : nullptr;
        switch (rule.kind) {
        case RuleKind::StopSign:
            o.addComponent<StopSign>().zebraCrossing = released;
            break;
        case RuleKind::YieldSign:
            o.addComponent<YieldSign>().zebraCrossing = released;
            break;
        case RuleKind::SpeedLimitSign:
            o.addComponent<SpeedLimitSign>().speedLimit = rule.limit.value_or(80);
            break;
        case RuleKind::SchoolSpeedLimit:
            o.addComponent<SchoolSpeedLimit>().schoolSpeedLimit = rule.limit.value_or(20);
            break;
        case RuleKind::CurveAdvisorySpeed:
            o.addComponent<CurveAdvisorySpeed>().curveSpeedLimit = rule.limit.value_or(40);
            break;
        case RuleKind::NoParkingSign:
            o.addComponent<NoParkingSign>();
            break;
        case RuleKind::DonotBlock:
            o.addComponent<DonotBlock>();
            break;
        case RuleKind::DonotEnterSign:
            o.addComponent<DonotEnterSign>();
            break;
        case RuleKind::DonotPassSign:
            o.addComponent<DonotPassSign>();
            break;
        case RuleKind::DoubleLine:
            drawnBox(s, &o, "Paint", {rule.volume.size.x, 0.02f, rule.volume.size.z},
                     {1, 0.85f, 0, 1})
                .transform.setLocalPosition({0, 0.015f, 0});
            o.addComponent<DoubleLine>();
            break;
        case RuleKind::BikePathOnly:
            drawnBox(s, &o, "Paint", {rule.volume.size.x, 0.02f, rule.volume.size.z},
                     {0.2f, 0.5f, 0.9f, 1})
                .transform.setLocalPosition({0, 0.015f, 0});
            o.addComponent<BikePathOnly>();
            break;
        case RuleKind::RoadBlocker: {
            drawnBox(s, &o, "Blocker", {rule.volume.size.x * 0.8f, 1, 0.3f}, {0.9f, 0.2f, 0.1f, 1})
                .transform.setLocalPosition({0, 0.5f, 0});
            o.addComponent<Animator>().setStateLength("RoadBlocker", 1.0f);
            o.addComponent<RoadBlocker>();
            break;
        }
        case RuleKind::U_Turn:
            buildUTurn(s, o, rule);
            break;
        case RuleKind::TrafficLightManager:
            buildTrafficLight(s, o, rule);
            break;
        case RuleKind::IndicatorChecker:
            o.addComponent<IndicatorChecker>().currentIndicatorType =
                rule.leftTurn ? IndicatorType::LeftTurn : IndicatorType::RightTurn;
            break;
        case RuleKind::ZebraCrossingPeople:
            break;
        }
        signPost(s, o, rule);
    }
}

// A rule-free sign post: pole and board on the kerb, the board facing the traffic it is for.
void buildSignPosts(Scene& s, GameObject* mission, const std::vector<SignPostSpec>& signs) {
    GameObject& root = s.createObject("Signs", mission);
    for (const SignPostSpec& sign : signs) {
        GameObject& post = s.createObject(sign.name, &root);
        post.transform.setPosition(sign.position);
        post.transform.setRotation(Quat::yaw(sign.yaw));
        // Round, behind the board (whose picture faces -z), so it never shows through it.
        drawnBox(s, &post, "Pole", {0.1f, 2.2f, 0.1f}, {0.5f, 0.5f, 0.5f, 1}, "cylinder")
            .transform.setLocalPosition({0, 1.1f, 0.08f});
        GameObject& board = drawnBox(s, &post, "Sign", {0.8f, 0.8f, 0.05f}, Color::white(), "sign");
        board.transform.setLocalPosition({0, 2.2f, 0});
        board.getComponent<MeshRenderer>()->material().texture = sign.picture;
    }
}

} // namespace kb::gameplay_parts
