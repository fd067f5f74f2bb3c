// The meshes made by code: their sizes, closed outward-facing surfaces, the library's
// refusals, and a sign plate that shows its picture the right way up.

#include "core/core.h"
#include "render/mesh_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kb;

namespace {

// Every triangle's winding agrees with its vertices' normals, and every normal is unit.
void expectConsistent(const MeshData& m) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const MeshVertex& v : m.vertices)
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 face = cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(face.length(), 1e-6f) << "degenerate triangle " << i / 3;
        EXPECT_GT(dot(face, a.normal), 0) << "triangle " << i / 3 << " winds against its normal";
    }
}

TEST(MeshLibrary, BoxHasSixFlatFacesWithOutwardNormals) {
    const MeshData box = MeshLibrary::box();
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    expectConsistent(box);
    for (const MeshVertex& v : box.vertices) {
        // A unit box: every corner at +-0.5, the normal along the axis the face is on.
        EXPECT_FLOAT_EQ(std::abs(v.position.x), 0.5f);
        EXPECT_FLOAT_EQ(std::abs(v.position.y), 0.5f);
        EXPECT_FLOAT_EQ(std::abs(v.position.z), 0.5f);
        EXPECT_FLOAT_EQ(dot(v.normal, v.position), 0.5f);
    }
}

TEST(MeshLibrary, CylinderCountsFollowItsSegments) {
    struct Case {
        int segments, vertices, indices;
    };
    // Side: (n + 1) pairs and 2n triangles; caps: n + 1 vertices and n triangles each.
    for (const Case c : {Case{24, 50 + 50, 144 + 144}, Case{3, 8 + 8, 18 + 18},
                         Case{1, 8 + 8, 18 + 18}}) { // fewer than 3 sides: 3
        SCOPED_TRACE(c.segments);
        const MeshData m = MeshLibrary::cylinder(c.segments);
        EXPECT_EQ(int(m.vertices.size()), c.vertices);
        EXPECT_EQ(int(m.indices.size()), c.indices);
        expectConsistent(m);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_LE(std::hypot(v.position.x, v.position.z), 0.5f + 1e-5f);
            EXPECT_FLOAT_EQ(std::abs(v.position.y), 0.5f);
        }
    }
}

TEST(MeshLibrary, PlaneFacesUp) {
    const MeshData plane = MeshLibrary::plane();
    EXPECT_EQ(plane.vertices.size(), 4u);
    EXPECT_EQ(plane.indices.size(), 6u);
    expectConsistent(plane);
    for (const MeshVertex& v : plane.vertices) {
        EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
        EXPECT_FLOAT_EQ(std::abs(v.position.x), 5.0f);
    }
}

TEST(MeshLibrary, PropsAreClosedShapesInsideTheUnitBox) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 extent; // the shape's size along each axis
    };
    for (const Case& c : {Case{"car", MeshLibrary::car(), {1, 1, 1}},
                          Case{"arrow", MeshLibrary::arrow(), {1, 1, 1}},
                          Case{"chevron", MeshLibrary::chevron(), {1, 1, 1}},
                          Case{"person", MeshLibrary::person(), {1, 1, 0.9f}},
                          Case{"pointer", MeshLibrary::pointer(), {1, 1, 1}},
                          Case{"park_here", MeshLibrary::parkHere(), {1, 1, 1}},
                          Case{"sign", MeshLibrary::sign(), {1, 1, 1}},
                          Case{"lamp", MeshLibrary::lamp(), {1, 1, 1.01f}}}) {
        SCOPED_TRACE(c.name);
        expectConsistent(c.mesh);
        // Sub-meshes, where there are any, cover every index once, in order.
        int next = 0;
        for (const SubMesh& sub : c.mesh.subMeshes) {
            EXPECT_EQ(sub.firstIndex, next);
            next += sub.indexCount;
        }
        if (!c.mesh.subMeshes.empty()) {
            EXPECT_EQ(next, int(c.mesh.indices.size()));
        }
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : c.mesh.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                  std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                  std::max(hi.z, v.position.z)};
        }
        EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-5f);
        EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-5f);
        EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-5f);
        EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
        EXPECT_NEAR(lo.y, -0.5f, 1e-5f);
    }
    // The arrow's tip is at +z: only the head reaches past z = 0.4, and at the centre.
    for (const MeshVertex& v : MeshLibrary::arrow().vertices) {
        if (v.position.z > 0.4f) {
            EXPECT_NEAR(v.position.x, 0, 1e-5f);
        }
    }
}

TEST(MeshLibrary, NamesTheBuiltInsAndRefusesBadMeshes) {
    LogCapture log;
    MeshLibrary lib;
    for (const char* name : {"box", "cube", "cylinder", "plane", "quad", "car", "arrow", "chevron",
                             "person", "pointer", "park_here", "sign", "lamp"})
        EXPECT_NE(lib.find(name), nullptr) << name;
    // Movers stand on a shadow; the road furniture does not.
    EXPECT_TRUE(lib.find("car")->groundShadow);
    EXPECT_TRUE(lib.find("person")->groundShadow);
    EXPECT_FALSE(lib.find("lamp")->groundShadow);
    EXPECT_EQ(lib.find("Box"), nullptr); // names are exact

    MeshData broken = MeshLibrary::box();
    broken.indices.push_back(24);
    EXPECT_FALSE(lib.add("broken", broken));
    EXPECT_EQ(lib.find("broken"), nullptr);
    EXPECT_TRUE(log.contains("mesh 'broken' has an index past its vertices"));
    EXPECT_FALSE(lib.add("", MeshLibrary::box()));
    MeshData overrun = MeshLibrary::box();
    overrun.subMeshes = {{0, 30}, {30, 12}}; // 42 of 36 indices
    EXPECT_FALSE(lib.add("overrun", overrun));
    EXPECT_TRUE(log.contains("mesh 'overrun' has a sub-mesh past its indices"));

    // Replacing keeps one entry under the name.
    EXPECT_TRUE(lib.add("box", MeshLibrary::plane()));
    EXPECT_EQ(lib.find("box")->vertices.size(), 4u);
}

TEST(SignPlate, ThePictureStandsUpright) {
    // Pictures are stored bottom row first: the top of the plate samples v = 1.
    const MeshData plate = MeshLibrary::sign();
    int front = 0;
    for (const MeshVertex& v : plate.vertices) {
        if (v.normal.z > -0.5f) continue;
        ++front;
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
    }
    EXPECT_EQ(front, 4);
}

} // namespace
