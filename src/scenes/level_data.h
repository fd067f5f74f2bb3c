#pragma once
// The level files of the gameplay scenes (data/levels/*.json), as plain values: what a
// scene editor would set. A file holds one mode's levels and the environments (town,
// car park, airport) those levels are played in; each environment is a scene.
//
// A level is a route of at least one checkpoint that ends in a parking zone holding its
// box or boxes, so the navigation arrow always has a target. Poses are world poses in
// metres, y up; yaw in degrees, 0 faces +z, 90 faces +x. A box's yaw is the heading of a
// car parked in it; a reverse box is entered backwards through its front edge.
//
// Files are validated completely into these values before anything is built: a bad
// file is refused with its file, field path and reason, never half-built.

#include "core/math.h"
#include "scenes/data_error.h"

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

struct LevelSpec {
    std::string description; // lesson text on the description panel
    Pose start;
    std::vector<CheckpointSpec> route; // driven in order
    std::vector<ParkingBoxSpec> boxes; // in driving order (order fields applied)
    std::vector<BlockSpec> obstacles;  // shown with the level only
};

struct ViewpointSpec {
    Vec3 position{};
    float yaw = 0;
    float pitch = 0;
};

struct EnvironmentSpec {
    std::string scene; // the scene this environment is
    Color sky{0.19f, 0.30f, 0.47f, 1};
    std::vector<BlockSpec> blocks;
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

} // namespace kb
