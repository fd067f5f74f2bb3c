#pragma once
// Draws a mesh with its materials, one material per sub-mesh in order. The renderer
// owns its materials: material() and materials are this renderer's copies (there is
// no asset shared between renderers), so tinting one car never tints another.

#include "core/object.h"
#include "render/material.h"

#include <string>
#include <vector>

namespace kb {

class MeshRenderer : public Behaviour {
    KB_BEHAVIOUR(MeshRenderer)
public:
    std::string mesh;                // mesh asset name
    std::vector<Material> materials; // one per sub-mesh

    // The first material; a renderer with none gets a white "Default" one first.
    Material& material();
    // Material `index`, or null with an error naming the object when there is none
    // (scene data that wired a lamp with too few materials).
    Material* materialAt(int index);
};

} // namespace kb
