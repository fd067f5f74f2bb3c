#pragma once
// Meshes the game's objects name in MeshRenderer::mesh. A few are made by code (a unit
// box, a cylinder, a ground plane, markers), some by makers the scenes register (geometry
// built from level data), and the rest are model files: "NAME" is assets/models/NAME.glb
// (gltf_model.h), read on its first use, so only a run that draws reads one. A car model's
// wheels are left out under its plain name (the car turns its own) and kept under
// "NAME+wheels", the still car of traffic and car parks, whose brake lamps draw with its
// tail lamps. A mesh is plain CPU data here; the GL backend uploads each one once.

#include "core/math.h"
#include "render/material.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct MeshVertex {
    Vec3 position;
    Vec3 normal; // unit length, outward
    Vec2 uv;
};

// A run of a mesh's indices drawn with one material.
struct SubMesh {
    int firstIndex = 0;
    int indexCount = 0;
    // A lamp built into the mesh (a car's head and tail lamps): drawn in lampColor
    // rather than the material's, and glowing with it where the scene's light turns
    // lamps on (at night).
    bool lamp = false;
    Color lampColor = Color::white();
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices; // triangles, counter-clockwise seen from outside
    // Sub-mesh i is drawn with material i (the first material where the renderer has
    // fewer). Empty: the whole mesh is one sub-mesh.
    std::vector<SubMesh> subMeshes;
    // Things that move on the ground (cars, people) get a soft shadow under their
    // footprint; buildings and road paint do not.
    bool groundShadow = false;
    // What a model file says each sub-mesh looks like (empty for meshes made by code);
    // the scenes' renderers hold their own materials in the same slots.
    std::vector<Material> materials;
};

class MeshLibrary;
// Makes a mesh on its first use; it may look up other meshes of the library (to merge
// copies of a model, say).
using MeshMaker = std::function<MeshData(const MeshLibrary&)>;

class MeshLibrary {
public:
    // Holds "box" (also "cube"), "cylinder", "plane", "quad", "car" and "person". The road
    // furniture ("arrow", "chevron", "pointer", "park_here", "sign", "sign_post", "lamp",
    // "traffic_pole", "street_pole", "street_arm", "street_head") is modelled: read from
    // its model file on first use, or made by the code below where that file is missing.
    MeshLibrary();

    // A 1 x 1 x 1 box: 4 vertices per face so each face has its own normal.
    static MeshData box();
    // Height 1 (y -0.5..0.5), radius 0.5, with `segments` sides (at least 3) and caps.
    static MeshData cylinder(int segments = 24);
    // A 10 x 10 plane in x and z facing +y, as a ground tile.
    static MeshData plane();
    // Shapes of the game's props (the stand-ins of the modelled ones), each inside the
    // unit box so the object's scale sizes it: "car" (a body with a cabin, nose toward +z, with
    // head and tail lamps as lamp sub-meshes 1 and 2), "arrow" (flat in y, pointing +z), "chevron"
    // (a V in x and y, thin in z). "cube" is the box.
    static MeshData car();
    static MeshData arrow();
    static MeshData chevron();
    // A 1 x 1 square in x and z facing +y (decals, shadows).
    static MeshData quad();
    // A standing figure (legs, body, head) in the unit box, face toward +z.
    static MeshData person();
    // A downward-pointing marker: a shaft over a pyramid tip.
    static MeshData pointer();
    // A flat "P" mark on a square pad, for the park-here decal (1 x 1 in x and z).
    static MeshData parkHere();
    // A sign plate: its picture reads right way up on the -z face (the face a driver
    // travelling along +z sees) and mirrored on the back.
    static MeshData sign();
    // A traffic-lamp housing (sub-mesh 0) with a round lens on its +z face (sub-mesh 1).
    static MeshData lamp();

    // A bright box in the lamp colour magenta: what a refused model file draws as.
    static MeshData placeholder();

    // Adds or replaces a mesh. An empty name or a mesh whose indices run past its
    // vertices is refused with a log line.
    bool add(std::string name, MeshData mesh);
    // The mesh by name: one added, else one a maker makes, else the model file of that
    // name (read now, once), else the code-made stand-in of a piece of road furniture,
    // else null. A model file that is refused logs its file and reason and gives the
    // placeholder.
    const MeshData* find(std::string_view name) const;

    // A mesh made by code on its first use (geometry from level data, which the scenes
    // know). Registering a name again replaces its maker for libraries that have not
    // made it yet, so a name should stand for one content (name it after its level).
    static void addMaker(std::string name, MeshMaker maker);
    // Where model files are read from: assets/models of the source tree, or of the
    // folder KERBSIDE_ASSETS names.
    static std::filesystem::path defaultModelDirectory();
    void setModelDirectory(std::filesystem::path dir) { modelDirectory_ = std::move(dir); }
    // The model files refused so far, each "file: reason".
    const std::vector<std::string>& modelErrors() const { return modelErrors_; }
    // How many model files all libraries have read, for the check that a run which
    // draws nothing reads none.
    static int modelFilesRead() { return filesRead_.load(); }

private:
    mutable std::map<std::string, MeshData, std::less<>> meshes_;
    mutable std::vector<std::string> modelErrors_;
    std::filesystem::path modelDirectory_ = defaultModelDirectory();
    static inline std::atomic<int> filesRead_{0};
};

} // namespace kb
