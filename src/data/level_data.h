#pragma once
// The level files of the gameplay scenes (data/levels/*.json), as plain values: what a
// scene editor would set. A file holds one mode's levels and the environments (town,
// car park, airport) those levels are played in; each environment is a scene.
//
// A level is a route of at least one checkpoint that ends in a parking zone holding its
// box or boxes, so the navigation arrow always has a target. A licence file (mode 3)
// holds no neon box: that box finishes lesson and parking levels only. Poses are world poses in
// metres, y up; yaw in degrees, 0 faces +z, 90 faces +x. A box's yaw is the heading of a
// car parked in it; a reverse box is entered backwards through its front edge.
//
// An environment may carry the lanes of its AI traffic; the lesson scene's gameplay
// manager starts it.
//
// Rule furniture ("rules" of a level) is validated the same way. Pedestrians carry the
// tag "Car" like the player's car, and every checker judges any "Car" it meets, so a
// pedestrian path or a crossing's far-side volume that overlaps a checker volume is
// refused.
//
// Files are validated completely into these values before anything is built: a bad
// file is refused with its file, field path and reason, never half-built. Every number is
// bounded (positions within 10000 m, sizes within 2000 m) and a key no reader knows is
// refused, since a misspelt optional key would otherwise be dropped without a word.

#include "core/math.h"
#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

// The tags a solid obstacle may carry; the player car tells its contacts apart by them.
inline constexpr std::string_view kObstacleTags[] = {"Untagged", "TrafficCar", "Barrier", "Car",
                                                     "Bcycle"};

struct Pose {
    Vec3 position{};
    float yaw = 0; // degrees
};

// A box of the scenery or an obstacle: drawn as a box, solid when `solid`.
struct BlockSpec {
    std::string name;
    Vec3 position{}; // centre of the box's footprint on the ground (y = its base)
    Vec3 size{1, 1, 1};
    float yaw = 0;
    bool solid = false;
    std::string tag = "Untagged";
    Color color{0.6f, 0.6f, 0.6f, 1};
};

struct CheckpointSpec {
    Vec3 position{};
    Vec3 size{10, 3, 2}; // across the road, height, along the road
    float yaw = 0;       // the heading the car passes it with
};

enum class BoxKind { Classic, Neon, Reverse };

struct ParkingBoxSpec {
    BoxKind kind = BoxKind::Classic;
    Vec3 position{};
    float yaw = 0;
    Vec3 size{3, 0.05f, 5.5f}; // painted outline: width, height, length
};

// A box-shaped volume on the ground: centre of its footprint (y = its base), size and yaw.
struct VolumeSpec {
    Vec3 position{};
    Vec3 size{1, 1, 1};
    float yaw = 0;
};

// The rule furniture of a level, named after the checker that judges it.
enum class RuleKind {
    StopSign,
    YieldSign,
    SpeedLimitSign,
    SchoolSpeedLimit,
    CurveAdvisorySpeed,
    NoParkingSign,
    DonotBlock,
    DonotEnterSign,
    DonotPassSign,
    DoubleLine,
    BikePathOnly,
    RoadBlocker,
    U_Turn,
    ZebraCrossingPeople,
    TrafficLightManager,
    IndicatorChecker,
};
inline constexpr int kRuleKindCount = 16;

// A pedestrian of a crossing: stands at `from` and, once released, walks straight on
// toward `to` (and past it, into the crossing's far-side volume, which puts it away).
struct PedestrianSpec {
    Vec3 from{};
    Vec3 to{};
    float speed = 1.4f; // metres per second
};

// One placed piece of rule furniture. `volume` is the judging volume; for a U_Turn it is
// the boundary, for a crossing the painted stripes (which judge nothing).
struct RuleSpec {
    RuleKind kind = RuleKind::StopSign;
    std::string name;
    VolumeSpec volume;
    std::optional<float> limit;         // speed-limit, school and curve signs: their limit
    std::string zebraCrossing;          // stop and yield signs: the crossing they release
    int zebraCrossingIndex = -1;        //   its index in the level's rules
    bool leftTurn = false;              // indicator checker: the side that must be signalled
    std::vector<VolumeSpec> gates;      // U_Turn: in driving order, at least one
    std::vector<PedestrianSpec> people; // crossing: at least one
    VolumeSpec peopleHalt;              // crossing: far-side volume the pedestrians reach
    VolumeSpec halt;                    // crossing and traffic light: where traffic waits
    std::optional<Vec3> lamps;          // traffic light: foot of the lamp post
};

// A plain sign post beside the road: a picture that teaches, judged by no checker (the
// rules that go with it are placed as rule furniture). Its yaw is the heading of the
// traffic it faces; the board stands at the post's foot.
struct SignPostSpec {
    std::string name;
    std::string picture; // texture name: lower-case letters, digits and '_'
    Vec3 position{};
    float yaw = 0;
};

// The level start options ("options" of a level): which buttons of the driving display
// the level hides, and its start prompts. Every flag is written out; exactly one of the
// two prompt flags is set.
struct LevelOptions {
    bool useGenericTraffic = false;   // the file's parked generic traffic is placed
    bool frontCam = false;            // hide the front-view button
    bool rearCam = false;             // hide the rear-view button
    bool rightIndicator = false;      // hide the right indicator button
    bool leftIndicator = false;       // hide the left indicator button
    bool engineThenSeatBelt = true;   // prompt for the engine, then for the belt
    bool onlySeatBeltAtStart = false; // the engine starts by itself; prompt for the belt
    bool hasParkingCutscene = false;  // the fly-over plays first and asks at its end
};

// The flags' names in a level file, in the order of LevelOptions.
inline constexpr const char* kLevelOptionNames[] = {
    "useGenericTraffic",   "frontCam",          "rearCam",
    "rightIndicator",      "leftIndicator",     "engineThenSeatBelt",
    "onlySeatBeltAtStart", "hasParkingCutscene"};

// A lesson's tutorial volume: the first pass of the player's car shows the sign guide of
// `kind` (a tutorial kind, 0 to 25).
struct TutorialSpec {
    int kind = 0;
    VolumeSpec volume;
};

struct LevelSpec {
    std::string description; // lesson text on the description panel
    Pose start;
    LevelOptions options;
    std::vector<CheckpointSpec> route;    // driven in order
    std::vector<ParkingBoxSpec> boxes;    // in driving order (order fields applied)
    std::vector<BlockSpec> obstacles;     // shown with the level only
    std::vector<RuleSpec> rules;          // the rule furniture, active with the level only
    std::vector<SignPostSpec> signs;      // rule-free sign posts, shown with the level only
    std::optional<TutorialSpec> tutorial; // lessons: the sign guide's volume ahead of a sign
};

struct ViewpointSpec {
    Vec3 position{};
    float yaw = 0;
    float pitch = 0;
};

// One one-way lane of the AI traffic: a polyline driven in point order.
struct TrafficLaneSpec {
    std::string name;
    std::vector<Vec3> points; // at least two
    float speedLimitKmh = 40;
    bool spawn = false;            // cars may enter the town here
    std::vector<std::string> next; // lanes a car may take at the end; none: it leaves
    std::vector<int> nextIndex;    //   their indices in `lanes`
};

struct TrafficJunctionSpec {
    Vec3 position{};
    float radius = 8;
};

// The AI traffic of an environment; without lanes there is none.
struct TrafficSpec {
    int carCount = 6;
    int seed = 1;
    std::vector<TrafficJunctionSpec> junctions;
    std::vector<TrafficLaneSpec> lanes;
};

struct EnvironmentSpec {
    std::string scene; // the scene this environment is
    Color sky{0.19f, 0.30f, 0.47f, 1};
    std::vector<BlockSpec> blocks;
    std::optional<TrafficSpec> traffic;
};

struct CameraSpec {
    std::vector<ViewpointSpec> viewpoints;    // the finish camera's own viewpoints (world)
    std::vector<ViewpointSpec> carViewpoints; // finish-scene viewpoints, relative to the car
    std::optional<ViewpointSpec> preview;     // camera behind the press-to-continue panel
    std::optional<ViewpointSpec> flyover;     // start of the parking fly-over
};

struct LevelFile {
    std::string file;
    int mode = 0; // the play mode these levels belong to
    std::vector<EnvironmentSpec> environments;
    CameraSpec cameras;
    // Parked cars (tagged "TrafficCar", no AI) placed in the levels whose options ask for
    // the generic traffic.
    std::vector<BlockSpec> genericTraffic;
    std::vector<LevelSpec> levels;

    const EnvironmentSpec* environment(std::string_view scene) const;
};

// The result of a load: the file's values, or why it was refused.
struct LevelFileResult {
    std::optional<LevelFile> file;
    DataError error;
};

LevelFileResult parseLevelFile(std::string_view jsonText, const std::string& fileName);
LevelFileResult loadLevelFile(const std::string& path);

const char* boxKindName(BoxKind kind);
// The checker's class name, which is also the "kind" of its entry in a level file.
const char* ruleKindName(RuleKind kind);

// Whether two volumes' footprints on the ground overlap (heights are ignored, as the
// physics world does).
bool footprintsOverlap(const VolumeSpec& a, const VolumeSpec& b);
// The ground a pedestrian covers from where it stands to where it is put away.
VolumeSpec pedestrianSweep(const PedestrianSpec& p);

} // namespace kb
