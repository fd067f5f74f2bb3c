// Model files: every committed model loads as closed, outward-facing triangles with no
// slivers; bad files are refused with the file and the reason and draw as the placeholder;
// the library reads a model on its first use only, leaves a car's wheels out unless asked.

#include "core/core.h"
#include "render/gltf_model.h"
#include "render/mesh_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kb;

namespace {

// Reads the whole file as raw bytes. A file that can't be opened gives an empty vector rather than
// an error, so a caller that goes on to index the bytes has to check the size first.
std::vector<unsigned char> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A .glb of `json` and a binary chunk `bin`.
std::vector<unsigned char> glb(std::string json, const std::vector<unsigned char>& bin) {
    // Chunks in a glb are four-byte aligned. Text is padded with spaces because they are plain
    // whitespace to a JSON parser, so the padding changes nothing in the parsed document.
    while (json.size() % 4)
        json += ' ';
    std::vector<unsigned char> b = bin;
    // Binary data is padded with zeros instead, and the chunk length written below counts them:
    // the default triangle's 42 bytes (36 of positions, 6 of indices) go out as 44.
    while (b.size() % 4)
        b.push_back(0);
    std::vector<unsigned char> out;
    // Writes the low byte first whatever the host's byte order, since glb fields are
    // little-endian.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    u32(0x46546C67);
    u32(2);
    // The total covers the 12-byte file header, then 8 bytes of chunk header plus the padded data
    // for each chunk. With 400 bytes of JSON and 44 of binary that is 12 + 8 + 400 + 8 + 44 = 472.
    // Both paddings must be done before this point or the total would disagree with the bytes that
    // follow.
    u32(std::uint32_t(12 + 8 + json.size() + (b.empty() ? 0 : 8 + b.size())));
    u32(std::uint32_t(json.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    // With no binary data the chunk is left out entirely, header included, and the total above
    // leaves out its 8 bytes to match. The external-data case below is built this way.
    if (!b.empty()) {
        u32(std::uint32_t(b.size()));
        u32(0x004E4942);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// One triangle: three float positions then three 16-bit indices, as a glb whose
// accessors, views and primitive are spliced from the arguments.
std::vector<unsigned char> triangle(const std::string& indices = "0,1,2",
                                    const std::string& primitiveExtra = "",
                                    const std::string& buffer = "0",
                                    std::uint32_t vertexCount = 3) {
    // Twelve bytes per vertex, three floats each. Only the first 36 bytes are filled in below, so
    // vertexCount must be at least 3; further vertices stay at the origin and serve only to raise
    // the count.
    std::vector<unsigned char> bin(vertexCount * 12, 0);
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bin.data(), p, sizeof p);
    std::vector<std::uint16_t> idx;
    std::size_t start = 0;
    // Splits the list at its commas. On the last number find returns npos, and substr clamps the
    // huge length to the end of the string, so that number is still read before the break. An
    // empty string gives no indices at all.
    while (start < indices.size()) {
        const std::size_t comma = indices.find(',', start);
        idx.push_back(std::uint16_t(std::stoi(indices.substr(start, comma - start))));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The indices start right after the positions, at byte 36 for three vertices. This offset also
    // serves as the byte length of the position view in the JSON.
    const std::size_t indexAt = bin.size();
    for (std::uint16_t i : idx) {
        bin.push_back(std::uint8_t(i & 0xff));
        bin.push_back(std::uint8_t(i >> 8));
    }
    // primitiveExtra lands directly after "indices":1, so it must bring its own leading comma. The
    // buffer argument changes only the position view; the index view stays on buffer 0. The
    // buffer's byteLength is the size before glb pads the chunk, which the format allows to be up
    // to three bytes shorter than the chunk.
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1)" +
        primitiveExtra + R"(}]}],"accessors":[{"bufferView":0,"componentType":5126,"count":)" +
        std::to_string(vertexCount) +
        R"(,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5123,"count":)" +
        std::to_string(idx.size()) + R"(,"type":"SCALAR"}],"bufferViews":[{"buffer":)" + buffer +
        R"(,"byteOffset":0,"byteLength":)" + std::to_string(indexAt) +
        R"(},{"buffer":0,"byteOffset":)" + std::to_string(indexAt) + R"(,"byteLength":)" +
        std::to_string(idx.size() * 2) + R"(}],"buffers":[{"byteLength":)" +
        std::to_string(bin.size()) + "}]}";
    return glb(json, bin);
}

} // namespace

TEST(GltfModel, EveryModelFileLoadsAsClosedOutwardTrianglesWithoutSlivers) {
    const std::filesystem::path dir = MeshLibrary::defaultModelDirectory();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const ModelLoad load = loadModelFile(entry.path().string());
        ASSERT_TRUE(load.model) << load.error;
        const MeshData& m = load.model->mesh;
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.subMeshes.size(), load.model->materials.size());
        double volume = 0;
        int slivers = 0, turned = 0;
        // Writing the bound as i + 2 < size avoids subtracting from an unsigned size, which would
        // wrap on a short list.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise, and its length is twice the triangle's area.
            const Vec3 face = cross(b.position - a.position, c.position - a.position);
            if (face.length() < 1e-7f) ++slivers;
            for (const MeshVertex* v : {&a, &b, &c}) {
                EXPECT_NEAR(v->normal.length(), 1, 1e-3f);
                // Zero counts as turned too, so a triangle with no area at all shows up in both
                // tallies.
                if (dot(face, v->normal) <= 0) ++turned;
            }
            // Adds the signed volume of the tetrahedron between the origin and this triangle.
            // Corners (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6.
            // Over a closed mesh the parts outside the surface cancel, leaving the enclosed volume
            // wherever the origin lies.
            volume += dot(a.position, cross(b.position, c.position)) / 6.0;
        }
        EXPECT_EQ(slivers, 0) << "triangles with no area";
        EXPECT_EQ(turned, 0) << "corners whose normal disagrees with the winding";
        // Counter-clockwise seen from outside everywhere: the enclosed volume is positive.
        EXPECT_GT(volume, 0);
    }
    // Without this count a directory holding no models would pass, as the loop would check
    // nothing.
    EXPECT_GE(files, 8) << "the models are missing from " << dir;
}

TEST(GltfModel, RefusedFilesNameTheFileAndTheReason) {
    const std::vector<unsigned char> car =
        readFile(MeshLibrary::defaultModelDirectory() / "car_sedan.glb");
    // readFile returns nothing for a missing file, so this must stop the test before the first
    // byte is overwritten below.
    ASSERT_GT(car.size(), 1000u);
    std::vector<unsigned char> badMagic = car;
    badMagic[0] = 'x';
    // The first half keeps the header intact, so the file still announces its full length while
    // half the bytes are gone.
    const std::vector<unsigned char> cutOff(car.begin(),
                                            car.begin() + std::ptrdiff_t(car.size() / 2));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"bad magic", badMagic, "bad magic"},
        {"cut off", cutOff, "cut off"},
        {"empty", {}, "bad magic"},
        {"missing buffer", triangle("0,1,2", "", "4"), "missing buffer"},
        {"index out of range", triangle("0,1,7"), "index 7 is out of range"},
        {"lines", triangle("0,1,2", R"(,"mode":1)"), "not made of triangles"},
        {"missing material", triangle("0,1,2", R"(,"material":3)"), "material 3"},
        {"too many vertices", triangle("0,1,2", "", "0", 70000), "65,535"},
        {"external data",
         glb(R"({"asset":{"version":"2.0"},"buffers":[{"uri":"elsewhere.bin","byteLength":12}]})",
             {}),
         "names an external file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelLoad load = loadModelBytes(c.bytes, std::string("bad/") + c.name + ".glb");
        EXPECT_FALSE(load.model);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the file's name.
        EXPECT_EQ(load.error.rfind(std::string("bad/") + c.name + ".glb: ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
    }
    // The well-formed triangle loads, with its one default sub-mesh.
    const ModelLoad good = loadModelBytes(triangle(), "good.glb");
    ASSERT_TRUE(good.model) << good.error;
    EXPECT_EQ(good.model->mesh.indices.size(), 3u);
}

TEST(GltfModel, TheLibraryReadsAModelOnFirstUseAndDrawsARefusedOneAsThePlaceholder) {
    LogCapture log;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kb_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(MeshLibrary::defaultModelDirectory() / "car_coupe.glb",
                               dir / "car_coupe.glb",
                               std::filesystem::copy_options::overwrite_existing);
    {
        // The inner scope closes the stream, so the bytes are on disk before the library looks for
        // the file.
        std::ofstream bad(dir / "broken.glb", std::ios::binary);
        bad << "not a model";
    }
    MeshLibrary lib;
    lib.setModelDirectory(dir);
    // The counter is shared by every library in the process, so only the difference from here on
    // says anything about this one.
    const int before = MeshLibrary::modelFilesRead();

    const MeshData* broken = lib.find("broken");
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(broken->subMeshes.size(), 1u);
    EXPECT_TRUE(broken->subMeshes[0].lamp); // the bright placeholder
    ASSERT_EQ(lib.modelErrors().size(), 1u);
    EXPECT_NE(lib.modelErrors()[0].find((dir / "broken.glb").string()), std::string::npos);
    EXPECT_NE(lib.modelErrors()[0].find("bad magic"), std::string::npos);
    EXPECT_NE(log.text().find("bad magic"), std::string::npos);
    // A name with no file and no built-in shape gives null, unlike a file that exists but is
    // refused. It adds nothing to the read count checked below.
    EXPECT_EQ(lib.find("no_such_model"), nullptr);

    const MeshData* body = lib.find("car_coupe");
    // The suffix asks for a second mesh from the same file, which is read again for it. The body
    // pointer must stay valid through this lookup, as both are compared below.
    const MeshData* whole = lib.find("car_coupe+wheels");
    ASSERT_TRUE(body && whole);
    EXPECT_EQ(MeshLibrary::modelFilesRead() - before, 3); // broken, body, whole; once each
    lib.find("car_coupe");
    EXPECT_EQ(MeshLibrary::modelFilesRead() - before, 3);
    EXPECT_GT(whole->vertices.size(), body->vertices.size()); // the wheels
    EXPECT_TRUE(body->groundShadow);
    // The car's slots; the lamps glow; the whole car draws its brake lamps with its tail.
    ASSERT_EQ(body->materials.size(), 7u);
    EXPECT_EQ(body->materials[0].name, "paint");
    EXPECT_GT(body->materials[0].clearcoat, 0.5f);
    EXPECT_GT(body->materials[3].metallic, 0.5f);
    EXPECT_TRUE(body->subMeshes[4].lamp && body->subMeshes[5].lamp);
    EXPECT_FALSE(body->subMeshes[6].lamp);
    EXPECT_GT(body->subMeshes[6].indexCount, 0);
    // The slot stays in the list but is empty, so slot numbers mean the same in both meshes. Its
    // indices move to slot 5: a body with 60 there and 24 in slot 6 would give a whole car with 84
    // and 0.
    EXPECT_EQ(whole->subMeshes[6].indexCount, 0);
    EXPECT_EQ(whole->subMeshes[5].indexCount,
              body->subMeshes[5].indexCount + body->subMeshes[6].indexCount);
    std::filesystem::remove_all(dir);
}

TEST(GltfModel, ACarNamesItsFittingPointsAndLeavesItsWheelsOutUnlessAsked) {
    const std::string path = (MeshLibrary::defaultModelDirectory() / "car_suv.glb").string();
    const ModelLoad body = loadModelFile(path, false);
    ASSERT_TRUE(body.model) << body.error;
    std::vector<std::string> names;
    for (const ModelPoint& p : body.model->points)
        names.push_back(p.name);
    for (const char* want : {"spoiler_mount", "roof", "bumper_front", "bumper_rear", "skirt_left",
                             "skirt_right", "hub_fl", "hub_fr", "hub_rl", "hub_rr", "neon_strip"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    // The hubs above are still named, so the places for the wheels are known even when the wheels
    // are left out.
    EXPECT_EQ(std::find(names.begin(), names.end(), "wheel_fl"), names.end());
    // The body alone stands clear of the ground (it rests on the wheels).
    float low = 1e9f;
    for (const MeshVertex& v : body.model->mesh.vertices)
        low = std::min(low, v.position.y);
    EXPECT_GT(low, 0.1f);
}

TEST(GltfModel, TheRoadFurnitureKeepsItsSlotsAndPicturesAndHasACodeMadeStandIn) {
    // Each modelled piece of road furniture: how many slots the scenes fill, and whether
    // it stays in the unit box its object's scale sizes (poles, feet and arms reach out).
    struct Case {
        const char* name;
        std::size_t slots;
        bool inUnitBox;
    };
    const Case cases[] = {
        {"sign", 1, true},        {"sign_post", 2, false},    {"lamp", 2, false},
        {"arrow", 1, true},       {"chevron", 1, true},       {"pointer", 1, true},
        {"park_here", 1, true},   {"traffic_pole", 1, false}, {"street_pole", 1, false},
        {"street_arm", 1, false}, {"street_head", 1, true}};
    MeshLibrary lib;
    const int before = MeshLibrary::modelFilesRead();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData* m = lib.find(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(lib.modelErrors().empty());
        ASSERT_EQ(m->subMeshes.size(), c.slots);
        EXPECT_FALSE(m->groundShadow);
        for (const SubMesh& sub : m->subMeshes) {
            EXPECT_GT(sub.indexCount, 0);
            // The scenes' own materials glow where they switch them on, never the file's.
            EXPECT_FALSE(sub.lamp);
        }
        if (!c.inUnitBox) continue;
        for (const MeshVertex& v : m->vertices)
            for (float p : {v.position.x, v.position.y, v.position.z})
                EXPECT_LE(std::abs(p), 0.5f + 1e-4f);
    }
    EXPECT_EQ(MeshLibrary::modelFilesRead() - before, int(std::size(cases)));

    // The sign's picture reads upright on its -z face and mirrored on the back, filling
    // the face edge to edge; the rim samples the picture's edge.
    const MeshData& plate = *lib.find("sign");
    int front = 0, back = 0;
    for (const MeshVertex& v : plate.vertices) {
        // At the same x the two faces sample opposite columns: x = -0.3 gives u = 0.2 on the front
        // and 0.8 on the back.
        const float u = v.position.z <= 0 ? v.position.x + 0.5f : 0.5f - v.position.x;
        EXPECT_NEAR(v.uv.x, u, 1e-4f);
        EXPECT_NEAR(v.uv.y, v.position.y + 0.5f, 1e-4f);
        // Only vertices facing almost straight along z are counted, so those of the rim fall in
        // neither tally. Each face needs at least four, the corners of a rectangle.
        front += v.normal.z < -0.99f;
        back += v.normal.z > 0.99f;
    }
    EXPECT_GT(front, 3);
    EXPECT_GT(back, 3);
    // The traffic lamp: its lens (slot 1) faces +z in front of the housing's face, under
    // the housing's visor that reaches past it.
    const MeshData& lamp = *lib.find("lamp");
    float lensFront = -1e9f, housingFront = -1e9f;
    for (int s = 0; s < 2; ++s) {
        const SubMesh& sub = lamp.subMeshes[std::size_t(s)];
        // Each sub-mesh is a run of the shared index list, so its vertices are reached through the
        // indices rather than by a vertex range.
        for (int i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
            const MeshVertex& v = lamp.vertices[lamp.indices[std::size_t(i)]];
            float& front = s == 1 ? lensFront : housingFront;
            front = std::max(front, v.position.z);
            if (s == 1) {
                // Every lens vertex lies at z = 0.3 or beyond and within 0.4 of the z axis.
                EXPECT_GE(v.position.z, 0.3f);
                EXPECT_LE(std::hypot(v.position.x, v.position.y), 0.4f);
            }
        }
    }
    EXPECT_GT(housingFront, lensFront); // the visor shades the lens

    // Without its model file each piece draws as the code-made shape of the same slots.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("kb_no_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    MeshLibrary bare;
    bare.setModelDirectory(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData* m = bare.find(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_LE(std::max<std::size_t>(m->subMeshes.size(), 1), c.slots);
    }
    // The loop above would accept a lamp with a single slot, but the lens needs one apart from the
    // housing.
    EXPECT_EQ(bare.find("lamp")->subMeshes.size(), 2u);
    // A missing file is not an error, whereas a broken one is recorded as such.
    EXPECT_TRUE(bare.modelErrors().empty());
    std::filesystem::remove_all(empty);
}
