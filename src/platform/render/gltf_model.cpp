// Reading a model file (gltf_model.h) with tinygltf, then checking everything the game
// relies on before a byte of it is used: accessors inside their buffers, float positions,
// normals and uvs, indices inside the vertices, triangles only, and at most 65,535
// vertices in the merged mesh (the library's indices are 16-bit).

#include "render/gltf_model.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace kb {

namespace {

// A column-major 4x4 transform.
struct Mat {
    // A fresh Mat is the identity. run() passes one as the parent of root nodes, and localOf()
    // relies on it for whatever a node leaves out. Column c, row r is at m[c * 4 + r], so a
    // translation sits in m[12] to m[14].
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The product applies `o` first and this matrix second, so a parent stands on the left of its
    // child.
    Mat operator*(const Mat& o) const {
        Mat r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    // Treats the point as having w = 1, so the translation counts, and ignores the bottom row:
    // there is no perspective divide. The sums are done in double and narrowed to float at the
    // end.
    Vec3 point(Vec3 p) const {
        return {float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
                float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
                float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
    }
    // The determinant of the 3 x 3 part. A negative value means the transform mirrors: a scale of
    // (-1, 1, 1) gives -1. normal() and primitive() both use that sign to keep surfaces facing
    // outwards.
    double det3() const {
        return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
               m[8] * (m[1] * m[6] - m[5] * m[2]);
    }
    // Normals go through the inverse transpose of the 3 x 3 part: its cofactors.
    Vec3 normal(Vec3 n) const {
        const double c[9] = {
            m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
            m[2] * m[9] - m[1] * m[10], m[0] * m[10] - m[2] * m[8], m[1] * m[8] - m[0] * m[9],
            m[1] * m[6] - m[2] * m[5],  m[2] * m[4] - m[0] * m[6],  m[0] * m[5] - m[1] * m[4]};
        // The cofactors equal the inverse transpose times the determinant, so under a mirroring
        // transform they point the wrong way until negated. With scale (-1, 1, 1), c[0] is 1 and
        // the normal (1, 0, 0) would stay (1, 0, 0); the factor -1 turns it to (-1, 0, 0). The
        // determinant's size needs no division, because the result is normalised below.
        const double s = det3() < 0 ? -1 : 1;
        Vec3 r{float(s * (c[0] * n.x + c[3] * n.y + c[6] * n.z)),
               float(s * (c[1] * n.x + c[4] * n.y + c[7] * n.z)),
               float(s * (c[2] * n.x + c[5] * n.y + c[8] * n.z))};
        const float len = r.length();
        // A zero normal in the file, or a transform that flattens it to nothing, has no direction
        // to normalise; straight up stands in, which avoids dividing by zero.
        return len > 1e-12f ? r / len : Vec3{0, 1, 0};
    }
};

// A node's transform relative to its parent. A full 16-element matrix wins outright; otherwise
// translation, rotation and scale are combined, and a part whose array has an unexpected size
// stays the identity.
Mat localOf(const tinygltf::Node& n) {
    Mat r;
    if (n.matrix.size() == 16) {
        // glTF stores matrices column by column as Mat does, so the elements copy straight across
        // without a transpose.
        for (int i = 0; i < 16; ++i)
            r.m[i] = n.matrix[std::size_t(i)];
        return r;
    }
    Mat t, q, s;
    if (n.translation.size() == 3)
        for (int i = 0; i < 3; ++i)
            t.m[12 + i] = n.translation[std::size_t(i)];
    if (n.rotation.size() == 4) {
        // The quaternion comes as x, y, z, w, and the formula expects unit length; nothing here
        // normalises it. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives a first column of
        // about (0, 1, 0), so the x axis turns onto y.
        const double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
        const double e[16] = {1 - 2 * (y * y + z * z),
                              2 * (x * y + z * w),
                              2 * (x * z - y * w),
                              0,
                              2 * (x * y - z * w),
                              1 - 2 * (x * x + z * z),
                              2 * (y * z + x * w),
                              0,
                              2 * (x * z + y * w),
                              2 * (y * z - x * w),
                              1 - 2 * (x * x + y * y),
                              0,
                              0,
                              0,
                              0,
                              1};
        std::memcpy(q.m, e, sizeof e);
    }
    // Elements 0, 5 and 10 are the diagonal.
    if (n.scale.size() == 3)
        for (int i = 0; i < 3; ++i)
            s.m[i * 5] = n.scale[std::size_t(i)];
    // Scale acts first, then rotation, then translation. With scale 2 and translation (5, 0, 0),
    // the point (1, 0, 0) lands at (7, 0, 0); in the reverse order the offset would be scaled too.
    return t * q * s;
}

// Turns a parsed glTF model into a Model. run() walks the node tree, node() places each mesh,
// primitive() checks its data and gathers it into one Part per material, and assemble() joins the
// parts into a single mesh. The first failure sets `error` and passes false back up through the
// callers. An object serves one run(), since `out` and vertexTotal_ keep growing, and `out` may be
// half filled after a failure.
class Reader {
public:
    Reader(const tinygltf::Model& g, bool withWheels) : g_(g), withWheels_(withWheels) {}

    std::string error;
    Model out;

    bool run() {
        // Slot i belongs to the file's material i. The extra slot means parts_ is never empty,
        // even for a file without materials.
        const std::size_t slots = g_.materials.size() + 1; // the last: primitives with none
        parts_.assign(slots, {});
        // A negative defaultScene means the file names none, so the first scene is used.
        const int sceneIndex = g_.defaultScene >= 0 ? g_.defaultScene : 0;
        if (g_.scenes.empty()) {
            for (std::size_t i = 0; i < g_.nodes.size(); ++i)
                if (!node(int(i), Mat{}, 0)) return false;
        } else {
            if (sceneIndex >= int(g_.scenes.size())) return fail("the scene index is out of range");
            for (int n : g_.scenes[std::size_t(sceneIndex)].nodes)
                if (!node(n, Mat{}, 0)) return false;
        }
        return assemble();
    }

private:
    // Geometry gathered for one material, already in model space. The indices count from the start
    // of this part's own vertices and stay 32-bit until assemble() shifts them into the merged
    // mesh.
    struct Part {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    // A reference, so the tinygltf model must outlive the Reader.
    const tinygltf::Model& g_;
    bool withWheels_;
    std::vector<Part> parts_;
    // Vertices over all parts together. A mesh placed by two nodes counts twice, because each
    // placement stores its own transformed copy.
    std::size_t vertexTotal_ = 0;

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    bool node(int index, const Mat& parent, int depth) {
        if (index < 0 || index >= int(g_.nodes.size()))
            return fail("node " + std::to_string(index) + " is out of range");
        // The limit ends the recursion when a node is its own descendant, which would otherwise
        // never stop. Roots are at depth 0, so depth 64 is still accepted.
        if (depth > 64) return fail("the node tree is deeper than 64 (a loop?)");
        const tinygltf::Node& n = g_.nodes[std::size_t(index)];
        // Returning here, before the point is recorded and the children are visited, drops the
        // whole subtree without an error. The test is a case-sensitive prefix: "wheel_fl" matches,
        // "Wheel" and "car_wheel" do not.
        if (!withWheels_ && n.name.rfind("wheel", 0) == 0) return true;
        const Mat world = parent * localOf(n);
        // The node's origin in model space. A node without a mesh is recorded too, so an empty
        // named node can serve purely as a marker.
        if (!n.name.empty()) out.points.push_back({n.name, world.point({0, 0, 0})});
        if (n.mesh >= 0) {
            if (n.mesh >= int(g_.meshes.size()))
                return fail("node \"" + n.name + "\" names mesh " + std::to_string(n.mesh) +
                            ", which is out of range");
            for (const tinygltf::Primitive& p : g_.meshes[std::size_t(n.mesh)].primitives)
                if (!primitive(p, world)) return false;
        }
        for (int c : n.children)
            if (!node(c, world, depth + 1)) return false;
        return true;
    }

    // The bytes of accessor `a`, checked to lie inside its buffer: (data, stride, count).
    bool view(int a, int wantComponent, int wantType, const unsigned char*& data,
              std::size_t& stride, std::size_t& count, const char* what) {
        // A negative `wantType` or `wantComponent` skips that check. The message below can speak
        // of 32-bit floats because the callers that ask for a component type ask for float;
        // indices pass -1 and have their type checked in primitive().
        if (a < 0 || a >= int(g_.accessors.size()))
            return fail(std::string(what) + " accessor " + std::to_string(a) + " is out of range");
        const tinygltf::Accessor& acc = g_.accessors[std::size_t(a)];
        if (wantType >= 0 && acc.type != wantType)
            return fail(std::string(what) + " accessor " + std::to_string(a) +
                        " has the wrong type");
        if (wantComponent >= 0 && acc.componentType != wantComponent)
            return fail(std::string(what) + " accessor " + std::to_string(a) +
                        " is not of 32-bit floats");
        if (acc.bufferView < 0 || acc.bufferView >= int(g_.bufferViews.size()))
            return fail(std::string(what) + " accessor " + std::to_string(a) +
                        " has no buffer view");
        const tinygltf::BufferView& v = g_.bufferViews[std::size_t(acc.bufferView)];
        if (v.buffer < 0 || v.buffer >= int(g_.buffers.size()))
            return fail("buffer view " + std::to_string(acc.bufferView) +
                        " names a missing buffer");
        const tinygltf::Buffer& b = g_.buffers[std::size_t(v.buffer)];
        const int comp = tinygltf::GetComponentSizeInBytes(std::uint32_t(acc.componentType));
        const int comps = tinygltf::GetNumComponentsInType(std::uint32_t(acc.type));
        if (comp <= 0 || comps <= 0)
            return fail(std::string(what) + " accessor " + std::to_string(a) +
                        " has an unknown component type");
        const std::size_t element = std::size_t(comp) * std::size_t(comps);
        // A stride of 0 in the file means the elements are tightly packed, so the step is the
        // element's own size.
        stride = v.byteStride ? v.byteStride : element;
        count = acc.count;
        const std::size_t start = v.byteOffset + acc.byteOffset;
        // Measured from the start of the buffer view. The last element needs its own bytes but not
        // a full stride: three 12-byte positions at stride 32 and offset 0 need 32 * 2 + 12 = 76
        // bytes, not 96. The zero case is split off because count - 1 would wrap round.
        const std::size_t need = count == 0 ? 0 : acc.byteOffset + stride * (count - 1) + element;
        if (need > v.byteLength || v.byteOffset + v.byteLength > b.data.size())
            return fail(std::string(what) + " accessor " + std::to_string(a) +
                        " runs past the end of its buffer (missing or cut-off data)");
        data = b.data.data() + start;
        return true;
    }

    bool primitive(const tinygltf::Primitive& p, const Mat& world) {
        // A mode of -1 is tinygltf's unset value and is taken as triangles, glTF's default.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
            return fail("a primitive is not made of triangles (mode " + std::to_string(p.mode) +
                        ")");
        const auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return fail("a primitive has no POSITION");
        const unsigned char *pd = nullptr, *nd = nullptr, *td = nullptr;
        std::size_t ps = 0, pc = 0, ns = 0, nc = 0, ts = 0, tc = 0;
        if (!view(pos->second, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, pd, ps, pc,
                  "POSITION"))
            return false;
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
            if (!view(n->second, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, nd, ns, nc,
                      "NORMAL"))
                return false;
            // Positions, normals and uvs are read with the same vertex number below, so their
            // counts must agree.
            if (nc != pc) return fail("a primitive has more or fewer normals than positions");
        }
        if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            if (!view(t->second, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, td, ts, tc,
                      "TEXCOORD_0"))
                return false;
            if (tc != pc) return fail("a primitive has more or fewer uvs than positions");
        }
        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            const unsigned char* id = nullptr;
            std::size_t is = 0, ic = 0;
            if (!view(p.indices, -1, TINYGLTF_TYPE_SCALAR, id, is, ic, "index")) return false;
            // Indices may be 8, 16 or 32 bits wide; each is widened to 32. The values are copied
            // with memcpy because the address in the byte buffer need not be aligned for the type.
            const int type = g_.accessors[std::size_t(p.indices)].componentType;
            indices.resize(ic);
            for (std::size_t i = 0; i < ic; ++i) {
                const unsigned char* at = id + i * is;
                if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    indices[i] = *at;
                } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    std::uint16_t v;
                    std::memcpy(&v, at, 2);
                    indices[i] = v;
                } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                    std::memcpy(&indices[i], at, 4);
                } else {
                    return fail("indices are not unsigned integers");
                }
                // Checked against this primitive's own vertices, before any shift, since a shifted
                // index could land on another primitive's vertex and go unnoticed.
                if (indices[i] >= pc)
                    return fail("index " + std::to_string(indices[i]) + " is out of range (" +
                                std::to_string(pc) + " vertices)");
            }
        } else {
            // Without an index list the vertices are used in order, three to a triangle.
            indices.resize(pc);
            for (std::size_t i = 0; i < pc; ++i)
                indices[i] = std::uint32_t(i);
        }
        if (indices.size() % 3) return fail("a primitive's index count is not a multiple of 3");
        // Counts the vertices stored, whether or not an index uses them. With at most 65,535 in
        // total the highest index is 65,534, so the narrowing to 16 bits in assemble() loses
        // nothing.
        vertexTotal_ += pc;
        if (vertexTotal_ > 65535)
            return fail("more than 65,535 vertices (the mesh library's indices are 16-bit)");

        // A primitive without a material goes to the last slot. An index past the materials would
        // fall there too, but the next check refuses it before the slot is used.
        const std::size_t slot = p.material >= 0 && p.material < int(g_.materials.size())
                                     ? std::size_t(p.material)
                                     : g_.materials.size();
        if (p.material >= int(g_.materials.size()))
            return fail("a primitive names material " + std::to_string(p.material) +
                        ", which is out of range");
        Part& part = parts_[slot];
        // Taken before this primitive's vertices are added, so it is the number of its first
        // vertex in the part. If the part already holds 24, index 2 becomes 26.
        const auto base = std::uint32_t(part.vertices.size());
        const bool mirrored = world.det3() < 0;
        for (std::size_t i = 0; i < pc; ++i) {
            float f[3];
            std::memcpy(f, pd + i * ps, sizeof f);
            // The upward normal and the zero uv stay when the file has no such attribute; a
            // missing normal is then replaced below where the triangle has an area.
            MeshVertex v{world.point({f[0], f[1], f[2]}), {0, 1, 0}, {0, 0}};
            if (nd) {
                std::memcpy(f, nd + i * ns, sizeof f);
                v.normal = world.normal({f[0], f[1], f[2]});
            }
            if (td) {
                float uv[2];
                std::memcpy(uv, td + i * ts, sizeof uv);
                v.uv = {uv[0], uv[1]};
            }
            part.vertices.push_back(v);
        }
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // A mirroring transform reverses the winding as seen from outside; swapping two
            // corners restores it.
            if (mirrored) std::swap(b, c);
            part.indices.insert(part.indices.end(), {base + a, base + b, base + c});
        }
        if (!nd) // no normals in the file: each triangle's own
            for (std::size_t i = 0; i < indices.size(); i += 3) {
                MeshVertex* t[3] = {&part.vertices[base + indices[i]],
                                    &part.vertices[base + indices[i + 1]],
                                    &part.vertices[base + indices[i + 2]]};
                // This uses the file's corner order, not the swapped one, on positions already
                // transformed, so a mirrored normal has to be negated to agree with the winding
                // stored above.
                Vec3 n = cross(t[1]->position - t[0]->position, t[2]->position - t[0]->position);
                if (mirrored) n = -n;
                // A triangle without area has no direction and leaves its vertices as they are.
                // Where triangles share a vertex, the last one with an area sets its normal.
                if (n.length() > 1e-12f)
                    for (MeshVertex* v : t)
                        v->normal = n.normalized();
            }
        return true;
    }

    // Fewer than three components give the fallback; three, as in an emissive factor, get alpha 1.
    static Color colorOf(const std::vector<double>& c, Color fallback) {
        if (c.size() < 3) return fallback;
        return {float(c[0]), float(c[1]), float(c[2]), c.size() > 3 ? float(c[3]) : 1.0f};
    }

    bool assemble() {
        MeshData& m = out.mesh;
        for (std::size_t slot = 0; slot < parts_.size(); ++slot) {
            const bool fileMaterial = slot < g_.materials.size();
            // A file material keeps its sub-mesh even when nothing uses it, so that sub-mesh i
            // still matches material i: with three materials and the second unused, the second
            // sub-mesh has an index count of 0. The slot for primitives without a material is
            // dropped when empty, which shifts nothing because it is last.
            if (!fileMaterial && parts_[slot].indices.empty()) continue;
            const Part& part = parts_[slot];
            const auto base = std::uint32_t(m.vertices.size());
            // The first index must be read before this part's indices are appended.
            SubMesh sub{int(m.indices.size()), int(part.indices.size())};
            m.vertices.insert(m.vertices.end(), part.vertices.begin(), part.vertices.end());
            // The second shift, from the part to the merged mesh: after a first part of 100
            // vertices, index 5 of the next becomes 105.
            for (std::uint32_t i : part.indices)
                m.indices.push_back(std::uint16_t(base + i));
            Material mat("Default");
            if (fileMaterial) {
                const tinygltf::Material& g = g_.materials[slot];
                mat.name = g.name.empty() ? "Material" + std::to_string(slot) : g.name;
                const auto& pbr = g.pbrMetallicRoughness;
                mat.color = colorOf(pbr.baseColorFactor, Color::white());
                mat.metallic = float(pbr.metallicFactor);
                mat.roughness = float(pbr.roughnessFactor);
                // The clearcoat strength comes from an optional glTF extension; without it the
                // material keeps its default of 0.
                if (auto e = g.extensions.find("KHR_materials_clearcoat");
                    e != g.extensions.end() && e->second.Has("clearcoatFactor"))
                    mat.clearcoat = float(e->second.Get("clearcoatFactor").GetNumberAsDouble());
                mat.emissionColor = colorOf(g.emissiveFactor, Color::black());
                if (mat.name.rfind("lamp", 0) == 0) {
                    sub.lamp = true;
                    const Color e = mat.emissionColor;
                    // A lamp whose emissive colour is black would glow with nothing, so its base
                    // colour is used instead.
                    sub.lampColor = e.r + e.g + e.b > 0 ? Color{e.r, e.g, e.b, 1} : mat.color;
                }
            }
            m.subMeshes.push_back(sub);
            out.materials.push_back(std::move(mat));
        }
        if (m.indices.empty()) return fail("the file holds no triangles");
        return true;
    }
};

} // namespace

// Checks the header, lets tinygltf parse the bytes, then runs a Reader over the result. On failure
// `model` stays empty and `error` holds the label and the reason.
ModelLoad loadModelBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                         bool withWheels) {
    ModelLoad result;
    auto refuse = [&](const std::string& why) {
        result.error = name + ": " + why;
        return result;
    };
    // A .glb opens with a 12-byte header: the magic, the version and the total length, four bytes
    // each. The size test comes first so that both reads stay inside the bytes.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        return refuse("not a binary glTF file (bad magic)");
    std::uint32_t declared = 0;
    std::memcpy(&declared, bytes.data() + 8, 4);
    // Catches a truncated file early with a clear message; bytes beyond the declared length are
    // not refused here.
    if (declared > bytes.size())
        return refuse("cut off: the header says " + std::to_string(declared) +
                      " bytes, the file has " + std::to_string(bytes.size()));
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    // No external files: a model is one self-contained .glb.
    tinygltf::FsCallbacks fs{};
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* e, const std::string& p,
                          void*) {
        if (e) *e = "external file \"" + p + "\" (a model must be one self-contained .glb)";
        return false;
    };
    fs.WriteWholeFile = nullptr;
    loader.SetFsCallbacks(fs);
    // Accepts images without decoding them. Reader uses no image data, and the build leaves out
    // tinygltf's own decoder.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), unsigned(bytes.size()), "")) {
        if (err.find("File not found") != std::string::npos)
            return refuse("names an external file (a model must be one self-contained .glb): " +
                          err);
        return refuse(err.empty() ? "tinygltf refused it" : err);
    }
    Reader reader(g, withWheels);
    if (!reader.run()) return refuse(reader.error);
    // Moved out only after run() succeeds, so a half-built model never reaches the caller.
    result.model = std::move(reader.out);
    return result;
}

// Reads the whole file into memory and hands it on, with the path as the label for errors. An
// empty file opens normally and is then refused by the header check.
ModelLoad loadModelFile(const std::string& path, bool withWheels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ModelLoad r;
        r.error = path + ": cannot open the file";
        return r;
    }
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    return loadModelBytes(bytes, path, withWheels);
}

} // namespace kb
