// The rule furniture of the lesson town and the licence route: every piece a level file
// names is built as its entry says and wired, lies where the car meets it, the crossings'
// pedestrians never meet a checker, and bad furniture is refused with its field path and
// reason. What is checked is taken from the shipped files, so that a level written anew
// keeps the tests meaningful.
//
// [SECTION] Built as named          each entry of a level file against what was built of it
// [SECTION] Where the car meets it  checkers on their level's route, every kind in a mission
// [SECTION] In play                 crossings, the U-turn ban, traffic, indicator buttons
// [SECTION] Refused                 bad furniture named by field and reason

#include "scene_run.h"

#include "data/level_data.h"
#include "path/constant_motion.h"
#include "physics/box_collider.h"
#include "play/game_play_manager.h"
#include "render/animator.h"
#include "render/mesh_renderer.h"
#include "rules/bike_path_only.h"
#include "rules/curve_advisory_speed.h"
#include "rules/donot_block.h"
#include "rules/donot_enter_sign.h"
#include "rules/donot_pass_sign.h"
#include "rules/double_line.h"
#include "rules/driving_controls.h"
#include "rules/indicator_checker.h"
#include "rules/no_parking_sign.h"
#include "rules/pelmora_notification.h"
#include "rules/people_halt.h"
#include "rules/road_blocker.h"
#include "rules/school_speed_limit.h"
#include "rules/speed_limit_sign.h"
#include "rules/stop_sign.h"
#include "rules/traffic_light_manager.h"
#include "rules/u_turn.h"
#include "rules/u_turn_collider.h"
#include "rules/uturn_boundary.h"
#include "rules/yield_sign.h"
#include "rules/zebra_crossing_people.h"
#include "ui/button.h"
#include "ui/image.h"
#include "vehicle/dashboard.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace kb;
using Json = nlohmann::json;

namespace {

// [SECTION] Built as named

std::string fileText(const char* file) {
    std::ifstream in(dataDirectory() / file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string dayText() {
    return fileText("levels/day.json");
}

// The gameplay scenes whose level files place rule furniture.
struct FurnishedScene {
    const char* scene;
    float mode;
    const char* file;
};
constexpr FurnishedScene kFurnished[] = {{"Day", 0, "levels/day.json"},
                                         {"License Mode", 3, "levels/license.json"}};

LevelFile shippedLevels(const char* file) {
    const LevelFileResult r = parseLevelFile(fileText(file), file);
    EXPECT_TRUE(r.file) << r.error.message();
    return r.file.value_or(LevelFile{});
}

// Degrees from `b` to `a`, in -180..180.
float yawApart(float a, float b) {
    return std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
}

// A volume that judges the car: a trigger box of the given size whose base is the ground.
void expectTriggerVolume(const GameObject& o, Vec3 size) {
    const auto* box = o.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << o.path();
    EXPECT_TRUE(box->isTrigger()) << o.path();
    EXPECT_EQ(box->size(), size) << o.path();
    EXPECT_FLOAT_EQ(box->center().y, size.y * 0.5f) << o.path();
}

// An object standing at the pose of `v`; with `judges`, its trigger box is the volume.
void expectAt(const GameObject& o, const VolumeSpec& v, bool judges = true) {
    EXPECT_LT(distance(o.transform.position(), v.position), 1e-3f) << o.path();
    EXPECT_NEAR(yawApart(o.transform.rotation().yawDegrees(), v.yaw), 0, 1e-2) << o.path();
    if (judges)
        expectTriggerVolume(o, v.size);
    else
        EXPECT_EQ(o.getComponent<BoxCollider>(), nullptr) << o.path();
}

// Where road traffic waits: tagged for the traffic and down until its owner raises it.
void expectHalt(const GameObject* halt, const VolumeSpec& v) {
    ASSERT_NE(halt, nullptr);
    expectAt(*halt, v);
    EXPECT_EQ(halt->tag, "Halt");
    EXPECT_FALSE(halt->activeSelf());
}

// A lit lamp shows through the emission keyword of its second material. A null lamp or one with a
// different number of materials counts as dark, so a test for a dark lamp has to check first that
// the lamp is complete.
bool glows(MeshRenderer* lamp) {
    return lamp && lamp->materials.size() == 2 && lamp->materials[1].isKeywordEnabled("_EMISSION");
}

// Whether `o` carries the checker its kind names.
bool hasChecker(const GameObject& o, RuleKind kind) {
    switch (kind) {
    case RuleKind::StopSign:
        return o.getComponent<StopSign>();
    case RuleKind::YieldSign:
        return o.getComponent<YieldSign>();
    case RuleKind::SpeedLimitSign:
        return o.getComponent<SpeedLimitSign>();
    case RuleKind::SchoolSpeedLimit:
        return o.getComponent<SchoolSpeedLimit>();
    case RuleKind::CurveAdvisorySpeed:
        return o.getComponent<CurveAdvisorySpeed>();
    case RuleKind::NoParkingSign:
        return o.getComponent<NoParkingSign>();
    case RuleKind::DonotBlock:
        return o.getComponent<DonotBlock>();
    case RuleKind::DonotEnterSign:
        return o.getComponent<DonotEnterSign>();
    case RuleKind::DonotPassSign:
        return o.getComponent<DonotPassSign>();
    case RuleKind::DoubleLine:
        return o.getComponent<DoubleLine>();
    case RuleKind::BikePathOnly:
        return o.getComponent<BikePathOnly>();
    case RuleKind::RoadBlocker:
        return o.getComponent<RoadBlocker>() && o.getComponent<Animator>();
    case RuleKind::U_Turn:
        return o.getComponent<U_Turn>();
    case RuleKind::ZebraCrossingPeople:
        return o.getComponent<ZebraCrossingPeople>();
    case RuleKind::TrafficLightManager:
        return o.getComponent<TrafficLightManager>();
    case RuleKind::IndicatorChecker:
        return o.getComponent<IndicatorChecker>();
    }
    return false;
}

// The crossing a stop or yield sign releases is the one its entry names.
template <class Sign>
void expectReleases(const GameObject& o, const RuleSpec& entry) {
    const ZebraCrossingPeople* crossing = o.getComponent<Sign>()->zebraCrossing;
    if (entry.zebraCrossing.empty()) {
        EXPECT_EQ(crossing, nullptr);
        return;
    }
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->gameObject().name, entry.zebraCrossing);
}

// One built piece against the entry it was built from, in the level that is being played
// (so that it has been activated).
void expectBuiltAsNamed(GameObject& o, const RuleSpec& entry) {
    ASSERT_TRUE(hasChecker(o, entry.kind));
    const bool ownVolume =
        entry.kind != RuleKind::U_Turn && entry.kind != RuleKind::ZebraCrossingPeople;
    expectAt(o, entry.volume, ownVolume);
    switch (entry.kind) {
    case RuleKind::StopSign:
        expectReleases<StopSign>(o, entry);
        EXPECT_EQ(o.find("Sign")->getComponent<MeshRenderer>()->material().texture, "sign_stop");
        break;
    case RuleKind::YieldSign:
        expectReleases<YieldSign>(o, entry);
        break;
    case RuleKind::SpeedLimitSign:
        if (entry.limit) {
            EXPECT_EQ(o.getComponent<SpeedLimitSign>()->speedLimit, *entry.limit);
        }
        break;
    case RuleKind::SchoolSpeedLimit:
        if (entry.limit) {
            EXPECT_EQ(o.getComponent<SchoolSpeedLimit>()->schoolSpeedLimit, *entry.limit);
        }
        break;
    case RuleKind::CurveAdvisorySpeed:
        if (entry.limit) {
            EXPECT_EQ(o.getComponent<CurveAdvisorySpeed>()->curveSpeedLimit, *entry.limit);
        }
        break;
    case RuleKind::IndicatorChecker:
        EXPECT_EQ(o.getComponent<IndicatorChecker>()->currentIndicatorType,
                  entry.leftTurn ? IndicatorType::LeftTurn : IndicatorType::RightTurn);
        break;
    case RuleKind::U_Turn: {
        // The boundary and the gates are the detector's direct children.
        GameObject* boundary = o.find("Boundary");
        ASSERT_NE(boundary, nullptr);
        EXPECT_NE(boundary->getComponent<UturnBoundary>(), nullptr);
        expectAt(*boundary, entry.volume);
        const auto& gates = o.getComponent<U_Turn>()->allColliders;
        ASSERT_EQ(gates.size(), entry.gates.size());
        for (std::size_t g = 0; g < gates.size(); ++g) {
            ASSERT_NE(gates[g], nullptr);
            EXPECT_EQ(gates[g]->parent(), &o);
            EXPECT_NE(gates[g]->getComponent<U_Turn_Collider>(), nullptr);
            expectAt(*gates[g], entry.gates[g]);
            // Reset on activation: only the first gate is open.
            EXPECT_EQ(gates[g]->activeSelf(), g == 0) << "gate " << g;
        }
        break;
    }
    case RuleKind::TrafficLightManager: {
        auto& light = *o.getComponent<TrafficLightManager>();
        expectHalt(light.halt, entry.halt); // the light starts on green
        if (entry.lamps) {
            EXPECT_LT(distance(o.find("Lamps")->transform.position(), *entry.lamps), 1e-3f);
        }
        // Ticked once on activation: green glows through its second material.
        EXPECT_TRUE(glows(light.greenLight));
        ASSERT_NE(light.yellowLight, nullptr);
        ASSERT_NE(light.redLight, nullptr);
        EXPECT_EQ(light.redLight->materials.size(), 2u);
        EXPECT_FALSE(glows(light.yellowLight));
        EXPECT_FALSE(glows(light.redLight));
        break;
    }
    case RuleKind::ZebraCrossingPeople: {
        auto& crossing = *o.getComponent<ZebraCrossingPeople>();
        ASSERT_NE(crossing.people, nullptr);
        ASSERT_EQ(crossing.people->childCount(), int(entry.people.size()));
        for (int i = 0; i < crossing.people->childCount(); ++i) {
            const PedestrianSpec& walk = entry.people[std::size_t(i)];
            GameObject& p = *crossing.people->child(i);
            EXPECT_EQ(p.tag, "Car");
            EXPECT_LT(distance(p.transform.position(), walk.from), 1e-3f) << p.path();
            auto* motion = p.getComponent<ConstantMotion>();
            ASSERT_NE(motion, nullptr);
            EXPECT_FALSE(motion->enabled()); // until released
            EXPECT_FLOAT_EQ(motion->velocity.z, walk.speed);
            // Facing where it walks to.
            const Vec3 ahead = p.transform.forward();
            const Vec3 way = (walk.to - walk.from) * (1.0f / distance(walk.to, walk.from));
            EXPECT_NEAR(dot(ahead, way), 1, 1e-3) << p.path();
            EXPECT_NE(p.getComponent<Animator>(), nullptr);
        }
        ASSERT_NE(crossing.peopleHalt, nullptr);
        expectAt(*crossing.peopleHalt, entry.peopleHalt);
        ASSERT_NE(crossing.peopleHalt->getComponent<PeopleHalt>(), nullptr);
        EXPECT_EQ(crossing.peopleHalt->getComponent<PeopleHalt>()->zebraCrossing, &crossing);
        expectHalt(crossing.trafficHalt, entry.halt);
        break;
    }
    default:
        break;
    }
}

struct DayRules : test::SceneRun {
    GameObject& rule(int level, const std::string& name) {
        GameObject* o =
            engine.activeScene()->find("Missions/Level" + std::to_string(level) + "/Rules/" + name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

// Every piece of furniture a level file names is built at the place its entry gives, with
// the checker of its kind and the fields of its entry, and is wired once its level plays.
TEST_F(DayRules, EveryPieceALevelNamesIsBuiltAsItsEntrySays) {
    for (const FurnishedScene& scene : kFurnished) {
        const LevelFile levels = shippedLevels(scene.file);
        ASSERT_FALSE(levels.levels.empty()) << scene.file;
        for (std::size_t level = 0; level < levels.levels.size(); ++level) {
            play(scene.scene, scene.mode, int(level));
            frame();
            for (const RuleSpec& entry : levels.levels[level].rules) {
                SCOPED_TRACE(std::string(scene.scene) + " level " + std::to_string(level) + " " +
                             entry.name);
                GameObject* o = engine.activeScene()->find(
                    "Missions/Level" + std::to_string(level) + "/Rules/" + entry.name);
                ASSERT_NE(o, nullptr);
                expectBuiltAsNamed(*o, entry);
            }
        }
    }
}

// [SECTION] Where the car meets it

// Distance on the ground from the segment a..b to the footprint of `v` (0 where it crosses).
float segmentToFootprint(Vec3 a, Vec3 b, const VolumeSpec& v) {
    const float yaw = v.yaw * kDegToRad;
    auto local = [&](Vec3 p) {
        const float dx = p.x - v.position.x, dz = p.z - v.position.z;
        return Vec2{dx * std::cos(yaw) - dz * std::sin(yaw),
                    dx * std::sin(yaw) + dz * std::cos(yaw)};
    };
    const Vec2 p = local(a), q = local(b), d = q - p;
    const float hx = 0.5f * v.size.x, hz = 0.5f * v.size.z;
    // Clip the segment to the box (Liang-Barsky): what is left of it lies inside.
    float t0 = 0, t1 = 1;
    auto clip = [&](float den, float num) {
        if (den == 0) return num >= 0;
        const float t = num / den;
        if (den < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (clip(-d.x, p.x + hx) && clip(d.x, hx - p.x) && clip(-d.y, p.y + hz) && clip(d.y, hz - p.y))
        return 0;
    auto pointToBox = [&](Vec2 r) {
        return Vec2{std::max(0.0f, std::fabs(r.x) - hx), std::max(0.0f, std::fabs(r.y) - hz)}
            .length();
    };
    auto pointToSegment = [&](Vec2 r) {
        const float len2 = d.x * d.x + d.y * d.y;
        const float t =
            len2 > 0 ? std::clamp(((r.x - p.x) * d.x + (r.y - p.y) * d.y) / len2, 0.0f, 1.0f) : 0;
        return (p + d * t - r).length();
    };
    float best = std::min(pointToBox(p), pointToBox(q));
    for (Vec2 corner : {Vec2{hx, hz}, Vec2{hx, -hz}, Vec2{-hx, hz}, Vec2{-hx, -hz}})
        best = std::min(best, pointToSegment(corner));
    return best;
}

// Furniture the car never meets teaches nothing. The route is taken as straight lines from
// the start through the checkpoints to the boxes; a car driving it rounds the corners those
// lines cut, hence the slack. What judges a car passing through it lies on that route; a
// volume the car must keep out of (no entry, no passing, a double line, a bicycle path) lies
// beside it, no more than a street's width and a half away, where taking it is a mistake
// the player can make.
TEST(RuleFurniture, EveryCheckerLiesOnItsLevelsRouteAndEveryBanBesideIt) {
    constexpr float kOnRoute = 2, kBesideRoute = 15; // metres
    auto isBan = [](RuleKind k) {
        return k == RuleKind::DonotEnterSign || k == RuleKind::DonotPassSign ||
               k == RuleKind::DoubleLine || k == RuleKind::BikePathOnly;
    };
    for (const FurnishedScene& scene : kFurnished) {
        const LevelFile levels = shippedLevels(scene.file);
        for (std::size_t i = 0; i < levels.levels.size(); ++i) {
            const LevelSpec& level = levels.levels[i];
            std::vector<Vec3> route{level.start.position};
            for (const CheckpointSpec& c : level.route)
                route.push_back(c.position);
            for (const ParkingBoxSpec& b : level.boxes)
                route.push_back(b.position);
            for (const RuleSpec& rule : level.rules) {
                float apart = INFINITY;
                for (std::size_t k = 1; k < route.size(); ++k)
                    apart =
                        std::min(apart, segmentToFootprint(route[k - 1], route[k], rule.volume));
                EXPECT_LE(apart, isBan(rule.kind) ? kBesideRoute : kOnRoute)
                    << scene.file << " level " << i << ": " << ruleKindName(rule.kind) << " '"
                    << rule.name << "'";
            }
        }
    }
}

TEST(DayMissions, TogetherMeetEveryCheckerKindAndMissionOneKeepsItsLesson) {
    const LevelFileResult day = parseLevelFile(dayText(), "day.json");
    ASSERT_TRUE(day.file) << day.error.message();
    // A set, because only the presence of a kind matters, not how many missions use it.
    std::set<RuleKind> met;
    for (const LevelSpec& level : day.file->levels)
        for (const RuleSpec& rule : level.rules)
            met.insert(rule.kind);
    // Walks the enum by number, which requires the kinds to run from 0 to kRuleKindCount - 1
    // without gaps. A kind added to the enum fails here until some mission uses it.
    for (int k = 0; k < kRuleKindCount; ++k)
        EXPECT_TRUE(met.count(RuleKind(k))) << ruleKindName(RuleKind(k)) << " is in no mission";

    // Collected apart from the set above, so that a kind found only in a later mission cannot
    // stand in for one missing from the first.
    std::set<RuleKind> first;
    for (const RuleSpec& rule : day.file->levels.front().rules)
        first.insert(rule.kind);
    EXPECT_TRUE(first.count(RuleKind::StopSign));
    EXPECT_TRUE(first.count(RuleKind::SpeedLimitSign));
    EXPECT_TRUE(first.count(RuleKind::TrafficLightManager));
}

// [SECTION] In play

// The crossing released by its yield sign: the pedestrians walk over into the far-side
// volume, the traffic halt lifts, and no checker took a pedestrian for the player's car.
TEST_F(DayRules, ReleasedPedestriansReachTheFarSideWithoutBeingJudged) {
    play("Day", 0, 3);
    frame();
    auto& crossing = *rule(3, "SchoolCrossing").getComponent<ZebraCrossingPeople>();
    // Calls the release directly, so the player's car does not have to earn it at the yield sign
    // and can stay where it is.
    crossing.startMoving();
    // Has to come before the wait. The traffic halt starts inactive, so if the release had not
    // raised it, the wait below would end at once and prove nothing.
    EXPECT_TRUE(crossing.trafficHalt->activeSelf());
    // The lifting of the halt marks the end of the crossing. A pedestrian who never arrives makes
    // the wait run out, and the test fails with the log.
    ASSERT_TRUE(runUntil([&] { return !crossing.trafficHalt->activeSelf(); }, 20)) << log.text();
    for (int i = 0; i < crossing.people->childCount(); ++i)
        EXPECT_FALSE(crossing.people->child(i)->activeSelf());
    // The pedestrians carry the "Car" tag, so a checker that took one for the player could credit
    // or fault the player here. Both counters are read because either outcome would be wrong.
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesFollowed, 0);
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, 0);
    EXPECT_EQ(sceneName(), "Day"); // nothing failed the level
}

// The U-turn gates are the detector's children: the car through the first gate and then
// the second inside the boundary is one U-turn. The car is moved along the gates of the
// level file: to just short of the first, through it, across to the second and through it.
TEST_F(DayRules, TurningInsideTheUTurnBanIsReported) {
    const LevelFile day = shippedLevels("levels/day.json");
    for (std::size_t level = 0; level < day.levels.size(); ++level)
        for (const RuleSpec& ban : day.levels[level].rules) {
            if (ban.kind != RuleKind::U_Turn) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " " + ban.name);
            ASSERT_EQ(ban.gates.size(), 2u);
            play("Day", 0, int(level));
            frame();
            Transform& car = PlayerVehicle::active()->transform();
            auto move = [&](Vec3 to, float yaw) {
                const Vec3 from = car.position();
                for (int k = 1; k <= 40; ++k) {
                    car.setPosition(lerp(from, to, float(k) / 40));
                    car.setRotation(Quat::yaw(yaw));
                    if (auto* body = PlayerVehicle::active()->rigidBody()) body->setVelocity({});
                    frame();
                }
            };
            // A point `metres` ahead of (or, negative, short of) a gate along its heading.
            auto past = [](const VolumeSpec& gate, float metres) {
                const float yaw = gate.yaw * kDegToRad;
                return gate.position + Vec3{std::sin(yaw), 0, std::cos(yaw)} * metres;
            };
            const VolumeSpec& in = ban.gates[0];
            const VolumeSpec& out = ban.gates[1];
            const float clear = 0.5f * std::max(in.size.z, out.size.z) + 1; // off a gate's box
            move(past(in, -clear), in.yaw); // into the boundary, short of the first gate
            const int before = PelmoraNotification::instance->noOfRulesUnFollowed;
            move(past(in, clear), in.yaw);    // through it
            move(past(out, -clear), out.yaw); // across, still inside
            move(past(out, clear), out.yaw);  // back through the second
            EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, before + 1);
            EXPECT_TRUE(rule(int(level), ban.name).getComponent<U_Turn>()->isTrigger);
        }
}

// The town's traffic is the lesson scene's spawner: the manager starts it, with the
// junctions and cars of the level file, and its cars drive the town's lanes.
TEST_F(DayRules, LessonTrafficDrivesTheTownsLanes) {
    const LevelFile day = shippedLevels("levels/day.json");
    const EnvironmentSpec* town = day.environment("Day");
    ASSERT_TRUE(town && town->traffic);
    play("Day", 0, 0);
    frame();
    ASSERT_NE(GamePlayManager::instance->trafficSpawner, nullptr);
    GameObject& o = *GamePlayManager::instance->trafficSpawner;
    EXPECT_TRUE(o.activeSelf());
    auto& spawner = *o.getComponent<TrafficSpawner>();
    EXPECT_TRUE(spawner.network.finalized());
    EXPECT_EQ(spawner.network.junctions().size(), town->traffic->junctions.size());
    ASSERT_EQ(int(spawner.cars().size()), town->traffic->carCount);
    std::vector<Vec3> before;
    for (const auto& car : spawner.cars())
        before.push_back(car->transform().position());
    seconds(5);
    EXPECT_EQ(spawner.drivingCount(), town->traffic->carCount);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved += distance(before[i], spawner.cars()[i]->transform().position()) > 5 ? 1 : 0;
    EXPECT_GE(2 * moved, int(before.size())) << log.text(); // at least half of them
}

// One test case: the scene to load and the mode to play it in.
struct IndicatorScene {
    const char* scene;
    float mode;
};

// SceneRun already is a test fixture, so only the parameter interface is added to it.
class EveryGameplaySceneIndicators : public test::SceneRun,
                                     public ::testing::WithParamInterface<IndicatorScene> {};

TEST_P(EveryGameplaySceneIndicators, DrivingControlsSitBesideTheMobileControlsAndLightUp) {
    play(GetParam().scene, GetParam().mode, 0);
    frame();
    ASSERT_TRUE(DrivingControls::instance);
    ASSERT_TRUE(Dashboard::instance);
    DrivingControls& buttons = *DrivingControls::instance;
    Dashboard& dash = *Dashboard::instance;
    ASSERT_TRUE(MobileControls::instance);
    EXPECT_EQ(&buttons.gameObject(), &MobileControls::instance->gameObject());
    EXPECT_EQ(buttons.leftIndicatorButton, &dash.leftIndicatorButton->gameObject());
    EXPECT_EQ(buttons.rightIndicatorButton, &dash.rightIndicatorButton->gameObject());
    for (const std::string* sprite :
         {&buttons.leftIndicatorBlinkOnSprite, &buttons.leftIndicatorBlinkOffSprite,
          &buttons.rightIndicatorBlinkOnSprite, &buttons.rightIndicatorBlinkOffSprite})
        EXPECT_FALSE(sprite->empty());
    Image& left = *buttons.leftIndicatorButton->getComponent<Image>();
    EXPECT_EQ(left.sprite, buttons.leftIndicatorBlinkOffSprite);

    // A press of the dashboard's button reaches the car once (not toggled twice).
    ASSERT_NE(PlayerVehicle::active(), nullptr);
    dash.leftIndicatorButton->onClick.invoke();
    EXPECT_EQ(PlayerVehicle::active()->indicatorState, IndicatorState::Left);
    EXPECT_EQ(left.sprite, buttons.leftIndicatorBlinkOnSprite);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryGameplaySceneIndicators,
                         ::testing::Values(IndicatorScene{"Day", 0},
                                           IndicatorScene{"Car_Parking", 1},
                                           IndicatorScene{"Airport", 1},
                                           IndicatorScene{"License Mode", 3}),
                         [](const auto& info) {
                             // GoogleTest allows no spaces in the name of a parameterised case, so
                             // "License Mode" becomes License_Mode.
                             std::string name = info.param.scene;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// [SECTION] Refused

// A level of the shipped town with one piece of furniture added or changed.
struct BadRule {
    const char* name;
    std::function<void(Json& rules)> edit; // the rules of level 3 (the crossing's level)
    std::string field;
    std::string reason; // fragments the reason must hold
    std::string reason2 = "";
};

// Makes one change to the shipped text and parses it again, so the change is the only difference
// from a file that loads. With traffic set, the edit receives the first environment's traffic
// object in place of the rules.
void expectRefused(const BadRule& c, bool traffic = false) {
    SCOPED_TRACE(c.name);
    // The last argument lets the parser skip comments, so day.json may contain them. The third
    // makes it throw on malformed text.
    Json j = Json::parse(dayText(), nullptr, true, true);
    // Both branches are references into j, so the edit changes the document itself and dump()
    // below writes it out.
    c.edit(traffic ? j["environments"][0]["traffic"] : j["levels"][3]["rules"]);
    const LevelFileResult r = parseLevelFile(j.dump(), "day.json");
    // Stops here if the file was accepted, because the error is worth reading only after a
    // refusal.
    ASSERT_FALSE(r.file);
    EXPECT_EQ(r.error.file, "day.json");
    EXPECT_EQ(r.error.field, c.field);
    // Only fragments of the reason are required, so its wording can change around them while the
    // path stays exact.
    EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    EXPECT_NE(r.error.reason.find(c.reason2), std::string::npos) << r.error.message();
}

// Furniture added or moved onto where the pedestrians of level 3's crossing walk or are put
// away (places taken from the crossing's own entry).
TEST(RuleFurniture, PedestriansOverlappingACheckerAreRefusedNamingBoth) {
    const Json rules = Json::parse(dayText(), nullptr, true, true)["levels"][3]["rules"];
    std::size_t crossing = rules.size(), sign = rules.size();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i]["kind"] == "ZebraCrossingPeople") crossing = i;
        if (rules[i].contains("zebraCrossing")) sign = i;
    }
    ASSERT_LT(crossing, rules.size());
    ASSERT_LT(sign, rules.size());
    const Json& path = rules[crossing]["pedestrians"][0]["path"];
    const Json from = path[0];
    const Json middle = {(path[0][0].get<float>() + path[1][0].get<float>()) / 2, 0,
                         (path[0][2].get<float>() + path[1][2].get<float>()) / 2};
    const Json farSide = rules[crossing]["peopleHalt"]["position"];
    const std::string walk = "levels[3].rules[" + std::to_string(crossing) + "]";
    const std::string added = "levels[3].rules[" + std::to_string(rules.size()) + "]";
    const std::string signName = rules[sign]["name"];
    const BadRule cases[] = {
        {"a stop sign across the walk",
         [&](Json& r) {
             r.push_back({{"kind", "StopSign"},
                          {"name", "LateStop"},
                          {"position", middle},
                          {"size", {5, 3, 4}}});
         },
         walk + ".pedestrians[0].path", "StopSign 'LateStop' (" + added + ")", "tag \"Car\""},
        {"a speed limit over the far side",
         [&](Json& r) {
             r.push_back({{"kind", "SpeedLimitSign"}, {"position", farSide}, {"size", {2, 3, 2}}});
         },
         walk + ".peopleHalt",
         "SpeedLimitSign 'SpeedLimitSign" + std::to_string(rules.size()) + "' (" + added + ")",
         "tag \"Car\""},
        {"a U-turn gate on the walk's start",
         [&](Json& r) {
             r.push_back({{"kind", "U_Turn"},
                          {"name", "Ban"},
                          {"position", from},
                          {"size", {10, 3, 10}},
                          {"gates", {{{"position", from}, {"size", {2, 3, 2}}}}}});
         },
         walk + ".pedestrians[0].path", "U_Turn 'Ban'"},
        {"the sign that releases the crossing moved onto it",
         [&](Json& r) { r[sign]["position"] = middle; }, walk + ".pedestrians[0].path",
         std::string(rules[sign]["kind"]) + " '" + signName + "'"},
    };
    for (const BadRule& c : cases)
        expectRefused(c);
}

// Each row breaks one field and leaves the rest as shipped. The rules that are pushed stand at z
// 10, far from the walks near z -31, so that the overlap check cannot answer in place of the one
// being tested.
TEST(RuleFurniture, BadFieldsAreRefusedNamingFieldAndReason) {
    const BadRule cases[] = {
        {"unknown kind", [](Json& rules) { rules[2]["kind"] = "StopLight"; },
         "levels[3].rules[2].kind", "unknown rule kind 'StopLight'", "TrafficLightManager"},
        {"missing size", [](Json& rules) { rules[2].erase("size"); }, "levels[3].rules[2].size",
         "missing field"},
        {"speed limit out of range",
         [](Json& rules) {
             // Zero has the right type, so it reaches the range check; the next row covers a value
             // of the wrong type.
             rules.push_back({{"kind", "SpeedLimitSign"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"speedLimit", 0}});
         },
         "levels[3].rules[5].speedLimit", "out of range"},
        {"school limit of the wrong type",
         [](Json& rules) {
             rules.push_back({{"kind", "SchoolSpeedLimit"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"schoolSpeedLimit", "slow"}});
         },
         "levels[3].rules[5].schoolSpeedLimit", "wrong type"},
        {"indicator without a side",
         [](Json& rules) {
             // The side has no default: leaving it out is an error of its own, distinct from the
             // unknown value in the next row.
             rules.push_back(
                 {{"kind", "IndicatorChecker"}, {"position", {-57.5, 0, 10}}, {"size", {5, 3, 5}}});
         },
         "levels[3].rules[5].side", "missing field"},
        {"indicator side unknown",
         [](Json& rules) {
             rules.push_back({{"kind", "IndicatorChecker"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"side", "up"}});
         },
         "levels[3].rules[5].side", "unknown indicator side 'up'"},
        {"U-turn without gates",
         [](Json& rules) {
             // Json::array() makes a list that is present but empty, so the refusal is about the
             // number of gates and not about a missing field.
             rules.push_back({{"kind", "U_Turn"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"gates", Json::array()}});
         },
         "levels[3].rules[5].gates", "at least one gate"},
        {"U-turn gate outside its boundary",
         [](Json& rules) {
             // The boundary covers z 7.5 to 12.5 and the gate z 29 to 31, so the two do not touch.
             rules.push_back({{"kind", "U_Turn"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"gates", {{{"position", {-57.5, 0, 30}}, {"size", {5, 3, 2}}}}}});
         },
         "levels[3].rules[5].gates[0]", "outside the boundary"},
        {"traffic light without its halt",
         [](Json& rules) {
             rules.push_back({{"kind", "TrafficLightManager"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}}});
         },
         "levels[3].rules[5].halt", "missing field"},
        {"crossing without pedestrians",
         [](Json& rules) { rules[1]["pedestrians"] = Json::array(); },
         "levels[3].rules[1].pedestrians", "at least one pedestrian"},
        {"pedestrian path of three points",
         [](Json& rules) {
             // Adds a third point to the second pedestrian's path. A path is one straight walk
             // from a start to an end, so the number of points has to be exactly two.
             rules[1]["pedestrians"][1]["path"].push_back({-70, 0, -30});
         },
         "levels[3].rules[1].pedestrians[1].path", "two points"},
        {"pedestrian path point not a point",
         [](Json& rules) { rules[1]["pedestrians"][0]["path"][1] = "kerb"; },
         "levels[3].rules[1].pedestrians[0].path[1]", "expected [x, y, z]"},
        {"pedestrian path short of the far side",
         [](Json& rules) {
             // The far side begins at x -66.5, so a walk that ends at x -60 stops 6.5 units before
             // it. Such a pedestrian would never reach the volume that ends the crossing.
             rules[1]["pedestrians"][0]["path"][1] = {-60, 0, -31.5};
         },
         "levels[3].rules[1].pedestrians[0].path", "does not end in levels[3].rules[1].peopleHalt"},
        {"crossing without its traffic halt", [](Json& rules) { rules[1].erase("trafficHalt"); },
         "levels[3].rules[1].trafficHalt", "missing field"},
        {"sign releasing an unknown crossing",
         [](Json& rules) { rules[0]["zebraCrossing"] = "HighStreet"; },
         "levels[3].rules[0].zebraCrossing", "unknown crossing 'HighStreet'"},
        {"sign releasing something that is not a crossing",
         [](Json& rules) { rules[0]["zebraCrossing"] = "RoadworksAhead"; },
         "levels[3].rules[0].zebraCrossing", "no ZebraCrossingPeople"},
        {"name used twice", [](Json& rules) { rules[4]["name"] = "RoadworksAhead"; },
         "levels[3].rules[4].name", "duplicate name 'RoadworksAhead'"},
        {"rules not a list", [](Json& rules) { rules = Json::object(); }, "levels[3].rules",
         "expected an array"},
    };
    for (const BadRule& c : cases)
        expectRefused(c);
}

// Uses the same check as the rules, but each edit receives the traffic object. Where a name is
// repeated, as when lane 2 takes the name of lane 1, the later entry is the one reported.
TEST(RuleFurniture, BadTrafficFieldsAreRefusedNamingFieldAndReason) {
    const BadRule cases[] = {
        {"lane of one point", [](Json& t) { t["lanes"][3]["points"].erase(1); },
         "environments[0].traffic.lanes[3].points", "at least two"},
        {"unknown next lane", [](Json& t) { t["lanes"][0]["next"][0] = "Nowhere"; },
         "environments[0].traffic.lanes[0].next[0]", "unknown lane 'Nowhere'"},
        {"lane name used twice", [](Json& t) { t["lanes"][2]["name"] = t["lanes"][1]["name"]; },
         "environments[0].traffic.lanes[2].name", "duplicate name"},
        {"speed limit out of range", [](Json& t) { t["lanes"][5]["speedLimit"] = 500; },
         "environments[0].traffic.lanes[5].speedLimit", "out of range"},
        {"too many cars", [](Json& t) { t["carCount"] = 400; }, "environments[0].traffic.carCount",
         "out of range"},
        {"junction without radius", [](Json& t) { t["junctions"][4].erase("radius"); },
         "environments[0].traffic.junctions[4].radius", "missing field"},
        {"no lanes", [](Json& t) { t["lanes"] = Json::array(); }, "environments[0].traffic.lanes",
         "at least one lane"},
    };
    // The flag sends each edit to the traffic object; without it the edits would be applied to the
    // rules of level 3.
    for (const BadRule& c : cases)
        expectRefused(c, true);
}

} // namespace
