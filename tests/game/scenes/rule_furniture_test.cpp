// The rule furniture of the lesson town: every checker kind is placed by the level file and
// built with its fields wired, the crossings' pedestrians never meet a checker, and bad
// furniture is refused with its field path and reason.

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
#include "rules/indicator_buttons.h"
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
#include "vehicle/player_vehicle.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace kb;
using Json = nlohmann::json;

namespace {

std::string dayText() {
    std::ifstream in(dataDirectory() / "levels/day.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A volume that judges the car: a trigger box of the given size whose base is the ground.
void expectTriggerVolume(const GameObject& o, Vec3 size) {
    const auto* box = o.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << o.path();
    EXPECT_TRUE(box->isTrigger) << o.path();
    EXPECT_EQ(box->size, size) << o.path();
    EXPECT_FLOAT_EQ(box->center.y, size.y * 0.5f) << o.path();
}

bool glows(MeshRenderer* lamp) {
    return lamp && lamp->materials.size() == 2 && lamp->materials[1].isKeywordEnabled("_EMISSION");
}

struct Furniture {
    int level;
    const char* path; // under Missions/Level<k>/Rules
    std::function<void(GameObject&)> wired;
};

struct DayRules : test::SceneRun {
    GameObject& rule(int level, const char* name) {
        GameObject* o =
            engine.activeScene()->find("Missions/Level" + std::to_string(level) + "/Rules/" + name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

TEST_F(DayRules, EachKindIsBuiltWithItsFieldsWired) {
    const Furniture cases[] = {
        {0, "SpeedLimit80",
         [](GameObject& o) {
             expectTriggerVolume(o, {5, 3, 8});
             ASSERT_NE(o.getComponent<SpeedLimitSign>(), nullptr);
             EXPECT_EQ(o.getComponent<SpeedLimitSign>()->speedLimit, 80);
             EXPECT_EQ(o.transform.position(), (Vec3{2.5f, 0, 10}));
         }},
        {0, "StopAtCrossing",
         [](GameObject& o) {
             expectTriggerVolume(o, {5, 3, 6});
             ASSERT_NE(o.getComponent<StopSign>(), nullptr);
             EXPECT_EQ(o.getComponent<StopSign>()->zebraCrossing, nullptr);
             EXPECT_EQ(o.find("Sign")->getComponent<MeshRenderer>()->material().texture,
                       "sign_stop");
         }},
        {0, "PedestrianSignal",
         [](GameObject& o) {
             expectTriggerVolume(o, {5, 3, 4});
             auto* light = o.getComponent<TrafficLightManager>();
             ASSERT_NE(light, nullptr);
             ASSERT_NE(light->halt, nullptr);
             EXPECT_EQ(light->halt->tag, "Halt");
             EXPECT_FALSE(light->halt->activeSelf()); // the light starts on green
             EXPECT_EQ(light->halt->transform.position(), (Vec3{0, 0, 27}));
             // Ticked once on activation: green glows through its second material.
             EXPECT_TRUE(glows(light->greenLight));
             ASSERT_NE(light->yellowLight, nullptr);
             ASSERT_NE(light->redLight, nullptr);
             EXPECT_EQ(light->redLight->materials.size(), 2u);
             EXPECT_FALSE(glows(light->yellowLight));
             EXPECT_FALSE(glows(light->redLight));
             EXPECT_EQ(o.find("Lamps")->transform.position(), (Vec3{6, 0, 27}));
         }},
        {1, "SignalRight",
         [](GameObject& o) {
             expectTriggerVolume(o, {5, 3, 14});
             ASSERT_NE(o.getComponent<IndicatorChecker>(), nullptr);
             EXPECT_EQ(o.getComponent<IndicatorChecker>()->currentIndicatorType,
                       IndicatorType::RightTurn);
         }},
        {2, "SignalLeft",
         [](GameObject& o) {
             ASSERT_NE(o.getComponent<IndicatorChecker>(), nullptr);
             EXPECT_EQ(o.getComponent<IndicatorChecker>()->currentIndicatorType,
                       IndicatorType::LeftTurn);
         }},
        {1, "KeepCrossingClear",
         [](GameObject& o) {
             expectTriggerVolume(o, {10, 3, 10});
             EXPECT_NE(o.getComponent<DonotBlock>(), nullptr);
         }},
        {1, "NoEntryWest",
         [](GameObject& o) { EXPECT_NE(o.getComponent<DonotEnterSign>(), nullptr); }},
        {1, "NoParkingEast",
         [](GameObject& o) {
             EXPECT_NE(o.getComponent<NoParkingSign>(), nullptr);
             EXPECT_NEAR(o.transform.rotation().yawDegrees(), 90, 1e-3);
         }},
        {1, "NoUTurnEast",
         [](GameObject& o) {
             auto* detector = o.getComponent<U_Turn>();
             ASSERT_NE(detector, nullptr);
             EXPECT_EQ(o.getComponent<BoxCollider>(), nullptr); // the boundary child has it
             GameObject* boundary = o.find("Boundary");
             ASSERT_NE(boundary, nullptr);
             EXPECT_NE(boundary->getComponent<UturnBoundary>(), nullptr);
             expectTriggerVolume(*boundary, {10, 3, 12});
             ASSERT_EQ(detector->allColliders.size(), 2u);
             for (GameObject* gate : detector->allColliders) {
                 ASSERT_NE(gate, nullptr);
                 EXPECT_EQ(gate->parent(), &o); // direct children of the detector
                 EXPECT_NE(gate->getComponent<U_Turn_Collider>(), nullptr);
                 expectTriggerVolume(*gate, {5, 3, 2});
             }
             // Reset on activation: only gate 0 is open.
             EXPECT_TRUE(detector->allColliders[0]->activeSelf());
             EXPECT_FALSE(detector->allColliders[1]->activeSelf());
         }},
        {2, "CentreLine", [](GameObject& o) { EXPECT_NE(o.getComponent<DoubleLine>(), nullptr); }},
        {2, "CurveAhead",
         [](GameObject& o) {
             ASSERT_NE(o.getComponent<CurveAdvisorySpeed>(), nullptr);
             EXPECT_EQ(o.getComponent<CurveAdvisorySpeed>()->curveSpeedLimit, 40);
         }},
        {2, "SchoolZone",
         [](GameObject& o) {
             ASSERT_NE(o.getComponent<SchoolSpeedLimit>(), nullptr);
             EXPECT_EQ(o.getComponent<SchoolSpeedLimit>()->schoolSpeedLimit, 20);
         }},
        {3, "YieldAtCrossing",
         [](GameObject& o) {
             auto* sign = o.getComponent<YieldSign>();
             ASSERT_NE(sign, nullptr);
             ASSERT_NE(sign->zebraCrossing, nullptr);
             EXPECT_EQ(sign->zebraCrossing->gameObject().name, "SchoolCrossing");
         }},
        {3, "SchoolCrossing",
         [](GameObject& o) {
             auto* crossing = o.getComponent<ZebraCrossingPeople>();
             ASSERT_NE(crossing, nullptr);
             ASSERT_NE(crossing->people, nullptr);
             EXPECT_EQ(crossing->peopleCount, 2);
             for (int i = 0; i < crossing->people->childCount(); ++i) {
                 GameObject& p = *crossing->people->child(i);
                 EXPECT_EQ(p.tag, "Car");
                 ASSERT_NE(p.getComponent<ConstantMotion>(), nullptr);
                 EXPECT_FALSE(p.getComponent<ConstantMotion>()->enabled()); // until released
                 EXPECT_GT(p.getComponent<ConstantMotion>()->velocity.z, 0);
                 EXPECT_NE(p.getComponent<Animator>(), nullptr);
             }
             ASSERT_NE(crossing->peopleHalt, nullptr);
             ASSERT_NE(crossing->peopleHalt->getComponent<PeopleHalt>(), nullptr);
             EXPECT_EQ(crossing->peopleHalt->getComponent<PeopleHalt>()->zebraCrossing, crossing);
             ASSERT_NE(crossing->trafficHalt, nullptr);
             EXPECT_EQ(crossing->trafficHalt->tag, "Halt");
             EXPECT_FALSE(crossing->trafficHalt->activeSelf());
         }},
        {3, "RoadworksAhead",
         [](GameObject& o) {
             EXPECT_NE(o.getComponent<RoadBlocker>(), nullptr);
             EXPECT_NE(o.getComponent<Animator>(), nullptr);
         }},
        {3, "NoPassingRoadworks",
         [](GameObject& o) { EXPECT_NE(o.getComponent<DonotPassSign>(), nullptr); }},
        {3, "BikeLaneWest",
         [](GameObject& o) { EXPECT_NE(o.getComponent<BikePathOnly>(), nullptr); }},
    };
    for (int level = 0; level < 4; ++level) {
        play("Day", 0, level);
        frame();
        for (const Furniture& c : cases) {
            if (c.level != level) continue;
            SCOPED_TRACE(c.path);
            c.wired(rule(level, c.path));
        }
    }
}

// The crossing released by its yield sign: the pedestrians walk over into the far-side
// volume, the traffic halt lifts, and no checker took a pedestrian for the player's car.
TEST_F(DayRules, ReleasedPedestriansReachTheFarSideWithoutBeingJudged) {
    play("Day", 0, 3);
    frame();
    auto& crossing = *rule(3, "SchoolCrossing").getComponent<ZebraCrossingPeople>();
    crossing.startMoving();
    EXPECT_TRUE(crossing.trafficHalt->activeSelf());
    ASSERT_TRUE(runUntil([&] { return !crossing.trafficHalt->activeSelf(); }, 20)) << log.text();
    for (int i = 0; i < crossing.people->childCount(); ++i)
        EXPECT_FALSE(crossing.people->child(i)->activeSelf());
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesFollowed, 0);
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, 0);
    EXPECT_EQ(sceneName(), "Day"); // nothing failed the level
}

// The U-turn gates are the detector's children: the car through gate 0 and then gate 1
// inside the boundary is one U-turn.
TEST_F(DayRules, TurningInsideTheUTurnBanIsReported) {
    play("Day", 0, 1);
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
    move({24, 0, -2.5f}, 90); // into the boundary, short of gate 0 (x 29 to 31)
    const int before = PelmoraNotification::instance->noOfRulesUnFollowed;
    move({33, 0, -2.5f}, 90); // through gate 0
    move({33, 0, 2.5f}, -90); // across, still inside
    move({24, 0, 2.5f}, -90); // back west through gate 1
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, before + 1);
    EXPECT_TRUE(rule(1, "NoUTurnEast").getComponent<U_Turn>()->isTrigger);
}

// The town's traffic is the lesson scene's spawner: the manager starts it, and its cars
// drive the lanes of the level file.
TEST_F(DayRules, LessonTrafficDrivesTheTownsLanes) {
    play("Day", 0, 0);
    frame();
    ASSERT_NE(GamePlayManager::instance->trafficSpawner, nullptr);
    GameObject& o = *GamePlayManager::instance->trafficSpawner;
    EXPECT_TRUE(o.activeSelf());
    auto& spawner = *o.getComponent<TrafficSpawner>();
    EXPECT_TRUE(spawner.network.finalized());
    EXPECT_EQ(spawner.network.junctions().size(), 9u);
    ASSERT_EQ(spawner.cars().size(), 6u);
    std::vector<Vec3> before;
    for (const auto& car : spawner.cars())
        before.push_back(car->transform().position());
    seconds(5);
    EXPECT_EQ(spawner.drivingCount(), 6);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved += distance(before[i], spawner.cars()[i]->transform().position()) > 5 ? 1 : 0;
    EXPECT_GE(moved, 3) << log.text();
}

struct IndicatorScene {
    const char* scene;
    float mode;
};

class EveryGameplaySceneIndicators : public test::SceneRun,
                                     public ::testing::WithParamInterface<IndicatorScene> {};

TEST_P(EveryGameplaySceneIndicators, IndicatorButtonsSitBesideTheDashboardAndLightUp) {
    play(GetParam().scene, GetParam().mode, 0);
    frame();
    ASSERT_TRUE(IndicatorButtons::instance);
    ASSERT_TRUE(Dashboard::instance);
    IndicatorButtons& buttons = *IndicatorButtons::instance;
    Dashboard& dash = *Dashboard::instance;
    EXPECT_EQ(&buttons.gameObject(), &dash.gameObject());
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
                             std::string name = info.param.scene;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(DayMissions, TogetherMeetEveryCheckerKindAndMissionOneKeepsItsLesson) {
    const LevelFileResult day = parseLevelFile(dayText(), "day.json");
    ASSERT_TRUE(day.file) << day.error.message();
    std::set<RuleKind> met;
    for (const LevelSpec& level : day.file->levels)
        for (const RuleSpec& rule : level.rules)
            met.insert(rule.kind);
    for (int k = 0; k < kRuleKindCount; ++k)
        EXPECT_TRUE(met.count(RuleKind(k))) << ruleKindName(RuleKind(k)) << " is in no mission";

    std::set<RuleKind> first;
    for (const RuleSpec& rule : day.file->levels.front().rules)
        first.insert(rule.kind);
    EXPECT_TRUE(first.count(RuleKind::StopSign));
    EXPECT_TRUE(first.count(RuleKind::SpeedLimitSign));
    EXPECT_TRUE(first.count(RuleKind::TrafficLightManager));
}

// A level of the shipped town with one piece of furniture added or changed.
struct BadRule {
    const char* name;
    std::function<void(Json& rules)> edit; // the rules of level 3 (the crossing's level)
    const char* field;
    const char* reason; // fragments the reason must hold
    const char* reason2 = "";
};

void expectRefused(const BadRule& c, bool traffic = false) {
    SCOPED_TRACE(c.name);
    Json j = Json::parse(dayText(), nullptr, true, true);
    c.edit(traffic ? j["environments"][0]["traffic"] : j["levels"][3]["rules"]);
    const LevelFileResult r = parseLevelFile(j.dump(), "day.json");
    ASSERT_FALSE(r.file);
    EXPECT_EQ(r.error.file, "day.json");
    EXPECT_EQ(r.error.field, c.field);
    EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    EXPECT_NE(r.error.reason.find(c.reason2), std::string::npos) << r.error.message();
}

// The crossing is rules[1] of level 3, its pedestrians walk along z -31.5 and -30.5 from
// x -53 to -67, and its far side is x -70.5 to -66.5, z -33 to -29.
TEST(RuleFurniture, PedestriansOverlappingACheckerAreRefusedNamingBoth) {
    const BadRule cases[] = {
        {"a stop sign across the walk",
         [](Json& rules) {
             rules.push_back({{"kind", "StopSign"},
                              {"name", "LateStop"},
                              {"position", {-57.5, 0, -32}},
                              {"size", {5, 3, 4}}});
         },
         "levels[3].rules[1].pedestrians[0].path", "StopSign 'LateStop' (levels[3].rules[5])",
         "tag \"Car\""},
        {"a speed limit over the far side",
         [](Json& rules) {
             rules.push_back(
                 {{"kind", "SpeedLimitSign"}, {"position", {-69, 0, -31}}, {"size", {2, 3, 2}}});
         },
         "levels[3].rules[1].peopleHalt", "SpeedLimitSign 'SpeedLimitSign5' (levels[3].rules[5])",
         "tag \"Car\""},
        {"a U-turn gate on the walk's start",
         [](Json& rules) {
             rules.push_back({{"kind", "U_Turn"},
                              {"name", "Ban"},
                              {"position", {-50, 0, -31}},
                              {"size", {10, 3, 10}},
                              {"gates", {{{"position", {-53, 0, -31}}, {"size", {2, 3, 2}}}}}});
         },
         "levels[3].rules[1].pedestrians[0].path", "U_Turn 'Ban'", ""},
        {"the yield sign moved onto the crossing",
         [](Json& rules) {
             rules[0]["position"] = {-57.5, 0, -31};
         },
         "levels[3].rules[1].pedestrians[0].path", "YieldSign 'YieldAtCrossing'", ""},
    };
    for (const BadRule& c : cases)
        expectRefused(c);
}

TEST(RuleFurniture, BadFieldsAreRefusedNamingFieldAndReason) {
    const BadRule cases[] = {
        {"unknown kind", [](Json& rules) { rules[2]["kind"] = "StopLight"; },
         "levels[3].rules[2].kind", "unknown rule kind 'StopLight'", "TrafficLightManager"},
        {"missing size", [](Json& rules) { rules[2].erase("size"); }, "levels[3].rules[2].size",
         "missing field"},
        {"speed limit out of range",
         [](Json& rules) {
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
             rules.push_back({{"kind", "U_Turn"},
                              {"position", {-57.5, 0, 10}},
                              {"size", {5, 3, 5}},
                              {"gates", Json::array()}});
         },
         "levels[3].rules[5].gates", "at least one gate"},
        {"U-turn gate outside its boundary",
         [](Json& rules) {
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
             rules[1]["pedestrians"][1]["path"].push_back({-70, 0, -30});
         },
         "levels[3].rules[1].pedestrians[1].path", "two points"},
        {"pedestrian path point not a point",
         [](Json& rules) { rules[1]["pedestrians"][0]["path"][1] = "kerb"; },
         "levels[3].rules[1].pedestrians[0].path[1]", "expected [x, y, z]"},
        {"pedestrian path short of the far side",
         [](Json& rules) {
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
    for (const BadRule& c : cases)
        expectRefused(c, true);
}

} // namespace
