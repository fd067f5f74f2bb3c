#pragma once
// A model file: a binary glTF 2.0 (.glb) file read into one mesh of the mesh library.
// Every node's meshes are placed by the node's transform and merged, one sub-mesh per
// glTF material in the file's order (sub-mesh i draws with material i), so a model keeps
// its few materials as a few draws. A material named "lamp..." is a lamp sub-mesh,
// glowing with its emissive colour at night. Named nodes are the model's fitting points.
// Only the renderer reads these files (the library loads a model on its first use).

#include "render/material.h"
#include "render/mesh_library.h"

#include <optional>
#include <string>
#include <vector>

namespace kb {

struct ModelPoint {
    std::string name;
    Vec3 position; // in model space
};

struct Model {
    MeshData mesh;
    std::vector<Material> materials; // one per sub-mesh, from the file's materials
    std::vector<ModelPoint> points;  // every named node
};

struct ModelLoad {
    std::optional<Model> model;
    std::string error; // why the file was refused; empty when it loaded
};

// Reads `path`. Nodes named "wheel..." (with their children) are left out unless
// `withWheels`: a car's own wheels turn as objects of their own.
ModelLoad loadModelFile(const std::string& path, bool withWheels = true);
// The same from bytes in memory; `name` only labels the errors.
ModelLoad loadModelBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                         bool withWheels = true);

} // namespace kb
