#pragma once
// Meshes the game's objects name in MeshRenderer::mesh. They are made by code: a unit
// box, a cylinder, a ground plane and a few props, each centred on its object. A mesh is plain CPU
// data here; the GL backend uploads each one once, on first use.

#include "core/math.h"

#include <cstdint>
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

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices; // triangles, counter-clockwise seen from outside
};

class MeshLibrary {
public:
    // Holds "box" (also "cube"), "cylinder", "plane", "car", "arrow" and "chevron".
    MeshLibrary();

    // A 1 x 1 x 1 box: 4 vertices per face so each face has its own normal.
    static MeshData box();
    // Height 1 (y -0.5..0.5), radius 0.5, with `segments` sides (at least 3) and caps.
    static MeshData cylinder(int segments = 24);
    // A 10 x 10 plane in x and z facing +y, as a ground tile.
    static MeshData plane();
    // Shapes of the game's props, each inside the unit box so the object's scale sizes
    // it: "car" (a body with a cabin, nose toward +z), "arrow" (flat in y, pointing +z),
    // "chevron" (a V in x and y, thin in z). "cube" is the box.
    static MeshData car();
    static MeshData arrow();
    static MeshData chevron();

    // Adds or replaces a mesh. An empty name or a mesh whose indices run past its
    // vertices is refused with a log line.
    bool add(std::string name, MeshData mesh);
    // The mesh by name, or null.
    const MeshData* find(std::string_view name) const;

private:
    std::map<std::string, MeshData, std::less<>> meshes_;
};

} // namespace kb
