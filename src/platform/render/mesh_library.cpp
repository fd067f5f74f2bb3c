#include "render/mesh_library.h"

#include "core/log.h"
#include "render/gltf_model.h"
#include "render/render_module.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace kb {

MeshLibrary::MeshLibrary() {
    add("box", box());
    add("cylinder", cylinder());
    add("plane", plane());
    add("cube", box());
    add("car", car());
    add("quad", quad());
    add("person", person());
}

namespace {

// One quad of four vertices from a centre, two half-edge axes and the normal; the
// winding follows u x v = normal, so it is counter-clockwise seen from outside.
void addQuad(MeshData& m, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
    const auto base = std::uint16_t(m.vertices.size());
    m.vertices.push_back({centre - u - v, normal, {0, 0}});
    m.vertices.push_back({centre + u - v, normal, {1, 0}});
    m.vertices.push_back({centre + u + v, normal, {1, 1}});
    m.vertices.push_back({centre - u + v, normal, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        m.indices.push_back(std::uint16_t(base + i));
}

// A flat convex polygon with one normal, fanned from its first corner; each triangle's
// winding is set from the normal, so the corners may come in either order.
void addFace(MeshData& m, const std::vector<Vec3>& corners, Vec3 normal, Vec2 uvScale) {
    const auto base = std::uint16_t(m.vertices.size());
    for (const Vec3& c : corners) {
        // Planar uvs from the two axes across the normal.
        const Vec3 u = std::abs(normal.y) > 0.9f ? Vec3{1, 0, 0} : cross(Vec3{0, 1, 0}, normal);
        const Vec3 v = cross(normal, u);
        m.vertices.push_back(
            {c, normal, {dot(c, u) * uvScale.x + 0.5f, dot(c, v) * uvScale.y + 0.5f}});
    }
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        auto b = std::uint16_t(base + i), c = std::uint16_t(base + i + 1);
        if (dot(cross(corners[i] - corners[0], corners[i + 1] - corners[0]), normal) < 0)
            std::swap(b, c);
        m.indices.insert(m.indices.end(), {base, b, c});
    }
}

// A convex polygon in (x, z) extruded over y from y0 to y1.
void addPrismY(MeshData& m, const std::vector<Vec2>& outline, float y0, float y1) {
    std::vector<Vec3> top, bottom;
    Vec2 centre{};
    for (Vec2 p : outline) {
        top.push_back({p.x, y1, p.y});
        bottom.push_back({p.x, y0, p.y});
        centre += p / float(outline.size());
    }
    addFace(m, top, {0, 1, 0}, {1, 1});
    addFace(m, bottom, {0, -1, 0}, {1, 1});
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        Vec3 n = Vec3{b.y - a.y, 0, a.x - b.x}.normalized();
        if (dot(n, Vec3{a.x - centre.x, 0, a.y - centre.y}) < 0) n = -n;
        addFace(m, {{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}}, n, {1, 1});
    }
}

// The same in (x, y), extruded over z; built as the y prism turned about x.
void addPrismZ(MeshData& m, const std::vector<Vec2>& outline, float z0, float z1) {
    const std::size_t first = m.vertices.size();
    addPrismY(m, outline, z0, z1);
    // (x, y, z) -> (x, z, y) mirrors, so the windings flip back afterwards.
    for (std::size_t i = first; i < m.vertices.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        std::swap(v.position.y, v.position.z);
        std::swap(v.normal.y, v.normal.z);
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        if (m.indices[i] >= first) std::swap(m.indices[i + 1], m.indices[i + 2]);
}

void addBlock(MeshData& m, Vec3 lo, Vec3 hi) {
    addPrismY(m, {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, lo.y, hi.y);
}

} // namespace

MeshData MeshLibrary::car() {
    MeshData m;
    // The body stops short of the unit box's ends so the lamps end on them.
    addBlock(m, {-0.5f, -0.5f, -0.49f}, {0.5f, 0.05f, 0.49f}); // body
    addBlock(m, {-0.42f, 0.05f, -0.32f}, {0.42f, 0.5f, 0.2f}); // cabin, set back
    const int body = int(m.indices.size());
    for (float x : {-0.36f, 0.26f}) // head lamps on the nose
        addBlock(m, {x, -0.2f, 0.49f}, {x + 0.1f, -0.05f, 0.5f});
    const int head = int(m.indices.size());
    for (float x : {-0.4f, 0.28f}) // tail lamps on the back
        addBlock(m, {x, -0.18f, -0.5f}, {x + 0.12f, -0.04f, -0.49f});
    const int tail = int(m.indices.size());
    m.subMeshes = {{0, body},
                   {body, head - body, true, {1, 0.95f, 0.8f, 1}},
                   {head, tail - head, true, {0.9f, 0.05f, 0.05f, 1}}};
    m.groundShadow = true;
    return m;
}

MeshData MeshLibrary::quad() {
    MeshData m;
    addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
    return m;
}

MeshData MeshLibrary::person() {
    MeshData m;
    addBlock(m, {-0.4f, -0.5f, -0.3f}, {-0.05f, -0.05f, 0.3f}); // legs
    addBlock(m, {0.05f, -0.5f, -0.3f}, {0.4f, -0.05f, 0.3f});
    addBlock(m, {-0.5f, -0.05f, -0.45f}, {0.5f, 0.28f, 0.45f}); // body
    addBlock(m, {-0.3f, 0.3f, -0.35f}, {0.3f, 0.5f, 0.35f});    // head
    m.groundShadow = true;
    return m;
}

MeshData MeshLibrary::pointer() {
    MeshData m;
    addBlock(m, {-0.2f, 0.0f, -0.2f}, {0.2f, 0.5f, 0.2f}); // shaft
    // The tip: four triangles meeting at the bottom.
    const Vec3 tip{0, -0.5f, 0};
    const Vec3 c[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = c[i], b = c[(i + 1) % 4];
        Vec3 n = cross(b - a, tip - a).normalized();
        if (dot(n, (a + b) * 0.5f) < 0) n = -n;
        addFace(m, {a, b, tip}, n, {1, 1});
    }
    addFace(m, {c[0], c[1], c[2], c[3]}, {0, 1, 0}, {1, 1});
    return m;
}

MeshData MeshLibrary::parkHere() {
    MeshData m;
    const float y0 = -0.5f, y1 = 0.5f;
    // A ring of four bars round the pad, and the letter P inside it.
    addBlock(m, {-0.5f, y0, -0.5f}, {0.5f, y1, -0.42f});
    addBlock(m, {-0.5f, y0, 0.42f}, {0.5f, y1, 0.5f});
    addBlock(m, {-0.5f, y0, -0.42f}, {-0.42f, y1, 0.42f});
    addBlock(m, {0.42f, y0, -0.42f}, {0.5f, y1, 0.42f});
    addBlock(m, {-0.18f, y0, -0.3f}, {-0.06f, y1, 0.3f}); // the stem
    addBlock(m, {-0.06f, y0, 0.2f}, {0.2f, y1, 0.3f});    // the bowl
    addBlock(m, {-0.06f, y0, 0.0f}, {0.2f, y1, 0.1f});
    addBlock(m, {0.12f, y0, 0.1f}, {0.22f, y1, 0.2f});
    return m;
}

MeshData MeshLibrary::sign() {
    MeshData m = box();
    // Face order of box(): +x, -x, +y, -y, +z, -z, four vertices each. Pictures are stored
    // bottom row first (v = 0 at the bottom), so v runs up the plate; on the -z face +x is
    // the viewer's right.
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        const bool front = v.normal.z < -0.5f;
        const float u = front ? v.position.x + 0.5f : 0.5f - v.position.x;
        v.uv = {u, v.position.y + 0.5f};
    }
    return m;
}

MeshData MeshLibrary::lamp() {
    MeshData m = box();
    const int housing = int(m.indices.size());
    // The lens: a flat disc just in front of the +z face, facing +z.
    const int segments = 16;
    const auto centre = std::uint16_t(m.vertices.size());
    const Vec3 n{0, 0, 1};
    m.vertices.push_back({{0, 0, 0.51f}, n, {0.5f, 0.5f}});
    for (int i = 0; i < segments; ++i) {
        const float a = float(i) / float(segments) * 2 * kPi;
        const float x = std::cos(a) * 0.4f, y = std::sin(a) * 0.4f;
        m.vertices.push_back({{x, y, 0.51f}, n, {0.5f + x, 0.5f + y}});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = std::uint16_t(centre + 1 + i);
        const auto b = std::uint16_t(centre + 1 + (i + 1) % segments);
        m.indices.insert(m.indices.end(), {centre, a, b}); // counter-clockwise seen from +z
    }
    m.subMeshes = {{0, housing}, {housing, int(m.indices.size()) - housing}};
    return m;
}

MeshData MeshLibrary::arrow() {
    MeshData m;
    addPrismY(m, {{-0.5f, 0.05f}, {0.5f, 0.05f}, {0, 0.5f}}, -0.5f, 0.5f); // head
    addPrismY(m, {{-0.18f, -0.5f}, {0.18f, -0.5f}, {0.18f, 0.05f}, {-0.18f, 0.05f}}, -0.5f, 0.5f);
    return m;
}

MeshData MeshLibrary::chevron() {
    MeshData m;
    addPrismZ(m, {{-0.5f, 0.5f}, {-0.22f, 0.5f}, {0.14f, -0.5f}, {-0.14f, -0.5f}}, -0.5f, 0.5f);
    addPrismZ(m, {{0.22f, 0.5f}, {0.5f, 0.5f}, {0.14f, -0.5f}, {-0.14f, -0.5f}}, -0.5f, 0.5f);
    return m;
}

MeshData MeshLibrary::box() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
    addQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
    addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
    addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
    addQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
    addQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

MeshData MeshLibrary::cylinder(int segments) {
    if (segments < 3) segments = 3;
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    // The side: a ring of vertex pairs, the seam doubled so its uvs run 0..1.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments);
        const float a = t * 2 * kPi;
        const Vec3 n{std::sin(a), 0, std::cos(a)};
        m.vertices.push_back({{n.x * r, -h, n.z * r}, n, {t, 0}});
        m.vertices.push_back({{n.x * r, h, n.z * r}, n, {t, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = std::uint16_t(i * 2);
        for (int k : {0, 2, 1, 1, 2, 3})
            m.indices.push_back(std::uint16_t(b + k));
    }
    // The caps: a centre vertex and a ring each.
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n{0, side, 0};
        const auto centre = std::uint16_t(m.vertices.size());
        m.vertices.push_back({{0, side * h, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i < segments; ++i) {
            const float a = float(i) / float(segments) * 2 * kPi;
            const float s = std::sin(a), c = std::cos(a);
            m.vertices.push_back({{s * r, side * h, c * r}, n, {0.5f + s * 0.5f, 0.5f + c * 0.5f}});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = std::uint16_t(centre + 1 + i);
            const auto b = std::uint16_t(centre + 1 + (i + 1) % segments);
            // Going round in +angle is counter-clockwise seen from +y: the bottom cap swaps.
            if (side > 0) {
                m.indices.insert(m.indices.end(), {centre, a, b});
            } else {
                m.indices.insert(m.indices.end(), {centre, b, a});
            }
        }
    }
    return m;
}

MeshData MeshLibrary::plane() {
    MeshData m;
    addQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, -5}, {0, 1, 0});
    return m;
}

MeshData MeshLibrary::placeholder() {
    MeshData m = box();
    m.subMeshes = {{0, int(m.indices.size()), true, {1, 0, 1, 1}}};
    return m;
}

namespace {

struct Makers {
    std::mutex lock;
    std::map<std::string, MeshMaker, std::less<>> byName;
};

Makers& makers() {
    static Makers m;
    return m;
}

bool wellFormed(const std::string& name, const MeshData& mesh) {
    for (auto i : mesh.indices)
        if (i >= mesh.vertices.size()) {
            Log::error("mesh library: mesh '" + name + "' has an index past its vertices");
            return false;
        }
    for (const SubMesh& sub : mesh.subMeshes)
        if (sub.firstIndex < 0 || sub.indexCount < 0 ||
            std::size_t(sub.firstIndex) + std::size_t(sub.indexCount) > mesh.indices.size()) {
            Log::error("mesh library: mesh '" + name + "' has a sub-mesh past its indices");
            return false;
        }
    return true;
}

// A car that never brakes where it is drawn whole (parked, in traffic) draws its brake
// lamps with its tail lamps: one draw fewer. The two are neighbours in the car's slots.
void foldStillCarLamps(MeshData& mesh) {
    for (std::size_t i = 0; i + 1 < mesh.subMeshes.size() && i + 1 < mesh.materials.size(); ++i)
        if (mesh.materials[i].name == "lamp_tail" && mesh.materials[i + 1].name == "brake" &&
            mesh.subMeshes[i].firstIndex + mesh.subMeshes[i].indexCount ==
                mesh.subMeshes[i + 1].firstIndex) {
            mesh.subMeshes[i].indexCount += mesh.subMeshes[i + 1].indexCount;
            mesh.subMeshes[i + 1].indexCount = 0;
        }
}

// The road furniture is modelled (tools/models/furniture.py); these code-made shapes,
// with the same slots and uvs, stand in where its model file is missing.
MeshData (*codeMadeFurniture(std::string_view name))() {
    static const std::pair<std::string_view, MeshData (*)()> table[] = {
        {"arrow", &MeshLibrary::arrow},     {"chevron", &MeshLibrary::chevron},
        {"pointer", &MeshLibrary::pointer}, {"park_here", &MeshLibrary::parkHere},
        {"sign", &MeshLibrary::sign},       {"sign_post", &MeshLibrary::sign},
        {"lamp", &MeshLibrary::lamp},       {"traffic_pole", &MeshLibrary::box},
        {"street_pole", &MeshLibrary::box}, {"street_arm", &MeshLibrary::box},
        {"street_head", &MeshLibrary::box}};
    for (const auto& [n, make] : table)
        if (n == name) return make;
    return nullptr;
}

} // namespace

void MeshLibrary::addMaker(std::string name, MeshMaker maker) {
    Makers& m = makers();
    std::lock_guard guard(m.lock);
    m.byName[std::move(name)] = std::move(maker);
}

std::filesystem::path MeshLibrary::defaultModelDirectory() {
    std::filesystem::path dir = KERBSIDE_ASSET_DIR;
    if (const char* env = std::getenv("KERBSIDE_ASSETS"); env && *env) dir = env;
    return dir / "models";
}

bool MeshLibrary::add(std::string name, MeshData mesh) {
    if (name.empty()) {
        Log::error("mesh library: a mesh needs a name");
        return false;
    }
    if (!wellFormed(name, mesh)) return false;
    meshes_[std::move(name)] = std::move(mesh);
    return true;
}

const MeshData* MeshLibrary::find(std::string_view name) const {
    if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
    if (name.empty()) return nullptr;
    MeshMaker maker;
    {
        Makers& m = makers();
        std::lock_guard guard(m.lock);
        if (auto it = m.byName.find(name); it != m.byName.end()) maker = it->second;
    }
    if (maker) { // called unlocked: it may find other meshes
        MeshData made = maker(*this);
        if (made.indices.empty() || !wellFormed(std::string(name), made)) {
            Log::error("mesh library: the maker of '" + std::string(name) +
                       "' made no usable mesh; drawing the placeholder");
            made = placeholder();
        }
        return &meshes_.insert_or_assign(std::string(name), std::move(made)).first->second;
    }
    // A model file; "+wheels" keeps a car's own wheels.
    constexpr std::string_view kWheels = "+wheels";
    const bool withWheels = name.size() > kWheels.size() && name.ends_with(kWheels);
    const std::string_view file = withWheels ? name.substr(0, name.size() - kWheels.size()) : name;
    const std::filesystem::path path = modelDirectory_ / (std::string(file) + ".glb");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (auto make = codeMadeFurniture(name))
            return &meshes_.emplace(std::string(name), make()).first->second;
        return nullptr;
    }
    ++filesRead_;
    // The reader (tinygltf) lives in the render module with the renderer that asks.
    ModelLoad load = RenderModule::get().loadModelFile(path.string(), withWheels);
    MeshData mesh;
    if (load.model && wellFormed(path.string(), load.model->mesh)) {
        mesh = std::move(load.model->mesh);
        mesh.materials = std::move(load.model->materials);
        mesh.groundShadow = file.starts_with("car_");
        if (withWheels) foldStillCarLamps(mesh);
    } else {
        const std::string why = load.error.empty() ? path.string() + ": malformed" : load.error;
        Log::error("mesh library: model file refused, drawing a placeholder: " + why);
        modelErrors_.push_back(why);
        mesh = placeholder();
    }
    return &meshes_.emplace(std::string(name), std::move(mesh)).first->second;
}

} // namespace kb
