// How the environment's blocks look: roads in code-made asphalt, pavements in tiles with
// bevelled kerbs, buildings, fences, lamps and parked cars as models, painted parking bays
// and apron markings, and the environment's props (town_props.h).
//
// [SECTION] Textures     asphalt, pavement and grass, painted by code on first use
// [SECTION] Geometry     kerbs and markings built from the blocks (mesh makers)
// [SECTION] Blocks       the look of each block
// [SECTION] Dressing     kerbs, markings and props of an environment

#include "scenes/car_look.h"
#include "scenes/gameplay_parts.h"

#include "data/town_props.h"
#include "render/mesh_library.h"
#include "render/mesh_renderer.h"
#include "render/sprite_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace kb::gameplay_parts {

namespace {

// =====================================================================================
// [SECTION] Textures
// =====================================================================================

// A small repeatable value noise: the same everywhere it tiles.
float noise(int x, int y, int period, std::uint32_t seed) {
    auto hash = [&](int i, int j) {
        std::uint32_t h = std::uint32_t((i % period + period) % period) * 73856093u ^
                          std::uint32_t((j % period + period) % period) * 19349663u ^ seed;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return float(h & 0xffff) / 65535.0f;
    };
    return hash(x, y);
}

float smoothNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = noise(x0, y0, period, seed), b = noise(x0 + 1, y0, period, seed);
    const float c = noise(x0, y0 + 1, period, seed), d = noise(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

SpriteImage paint(int n, auto&& colourAt) {
    SpriteImage img{n, n, std::vector<std::uint8_t>(std::size_t(n * n * 4), 255)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Color c = colourAt(x, y);
            std::uint8_t* p = &img.rgba[std::size_t(y * n + x) * 4];
            p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
            p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
            p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
        }
    return img;
}

// Asphalt over one 10 m tile: fine grain, darker patches, and (lane != 0) a worn dashed
// centre line running along v (lane 1) or u (lane 2). Drawn white-ish so the block's
// colour tints it.
SpriteImage asphalt(int lane) {
    const int n = 256;
    return paint(n, [&](int x, int y) {
        const float grain = noise(x, y, n, 11) * 0.18f;
        const float patch = smoothNoise(float(x) / 32, float(y) / 32, n / 32, 5);
        const float wear = smoothNoise(float(x) / 8, float(y) / 8, n / 8, 9);
        // Repaired patches a little darker, the grain faint: strong contrast would shimmer
        // at a distance.
        float v = 0.8f + grain * 0.6f - (patch > 0.72f ? 0.06f : 0.0f) + (wear - 0.5f) * 0.05f;
        Color c{v, v, v * 1.02f, 1};
        const int across = lane == 1 ? x : y, along = lane == 1 ? y : x;
        const bool dash = std::abs(across - n / 2) <= 2 && (along % 128) < 72;
        if (lane && dash && wear > 0.22f) c = {2.6f, 2.6f, 2.4f, 1}; // worn white paint
        return c;
    });
}

// Pavement slabs 0.5 m square (4 by 4 per 2 m tile) with dark joints.
SpriteImage pavement() {
    const int n = 128;
    return paint(n, [&](int x, int y) {
        const bool joint = x % 32 < 2 || y % 32 < 2;
        const float slab = noise(x / 32, y / 32, 4, 3) * 0.08f;
        const float v = joint ? 0.62f : 0.9f - slab + noise(x, y, n, 7) * 0.06f;
        return Color{v, v, v * 0.97f, 1};
    });
}

SpriteImage grass() {
    const int n = 128;
    return paint(n, [&](int x, int y) {
        const float v = 0.8f + noise(x, y, n, 21) * 0.25f +
                        (smoothNoise(float(x) / 16, float(y) / 16, n / 16, 4) - 0.5f) * 0.2f;
        return Color{v * 0.95f, v, v * 0.9f, 1};
    });
}

void registerTextures() {
    static const bool once = [] {
        SpriteLibrary::addPainter("asphalt_ns", [] { return asphalt(1); });
        SpriteLibrary::addPainter("asphalt_ew", [] { return asphalt(2); });
        SpriteLibrary::addPainter("asphalt", [] { return asphalt(0); });
        SpriteLibrary::addPainter("pavement", pavement);
        SpriteLibrary::addPainter("grass", grass);
        return true;
    }();
    (void)once;
}

// =====================================================================================
// [SECTION] Geometry
// =====================================================================================

void quadUp(MeshData& m, Vec3 centre, Vec3 halfAlong, Vec3 halfAcross) {
    const auto base = std::uint16_t(m.vertices.size());
    const Vec3 up{0, 1, 0};
    m.vertices.push_back({centre - halfAlong - halfAcross, up, {0, 0}});
    m.vertices.push_back({centre + halfAlong - halfAcross, up, {1, 0}});
    m.vertices.push_back({centre + halfAlong + halfAcross, up, {1, 1}});
    m.vertices.push_back({centre - halfAlong + halfAcross, up, {0, 1}});
    // Counter-clockwise seen from above whichever way the axes run.
    const bool ccw = cross(halfAlong, halfAcross).y > 0;
    static constexpr int kCcw[] = {0, 2, 1, 0, 3, 2}, kCw[] = {0, 1, 2, 0, 2, 3};
    for (int i : ccw ? kCcw : kCw)
        m.indices.push_back(std::uint16_t(base + i));
}

// A kerb along one edge, from a to b on the ground, `out` the unit direction toward the
// road: a vertical face, a bevel, the top, and the inner side, closed at both ends.
void kerb(MeshData& m, Vec3 a, Vec3 b, Vec3 out, float height) {
    // The section, from the road side round to the pavement side: (outward, up).
    const float s[6][2] = {{0.02f, 0},
                           {0.02f, height - 0.05f},
                           {-0.03f, height + 0.01f},
                           {-0.3f, height + 0.01f},
                           {-0.3f, 0},
                           {0.02f, 0}};
    for (int i = 0; i < 5; ++i) {
        const Vec3 p0 = out * s[i][0] + Vec3{0, s[i][1], 0};
        const Vec3 p1 = out * s[i + 1][0] + Vec3{0, s[i + 1][1], 0};
        // The strip's outward normal in the section, away from the section's middle.
        const float eo = s[i + 1][0] - s[i][0], eu = s[i + 1][1] - s[i][1];
        float no = eu, nu = -eo;
        const float mo = 0.5f * (s[i][0] + s[i + 1][0]) + 0.14f;
        const float mu = 0.5f * (s[i][1] + s[i + 1][1]) - 0.5f * height;
        if (no * mo + nu * mu < 0) {
            no = -no;
            nu = -nu;
        }
        const Vec3 n = (out * no + Vec3{0, nu, 0}).normalized();
        const auto base = std::uint16_t(m.vertices.size());
        m.vertices.push_back({a + p0, n, {0, 0}});
        m.vertices.push_back({b + p0, n, {1, 0}});
        m.vertices.push_back({b + p1, n, {1, 1}});
        m.vertices.push_back({a + p1, n, {0, 1}});
        const Vec3 face = cross(m.vertices[base + 1].position - m.vertices[base].position,
                                m.vertices[base + 2].position - m.vertices[base].position);
        const bool ccw = dot(face, n) > 0;
        static constexpr int kCcw[] = {0, 1, 2, 0, 2, 3}, kCw[] = {0, 2, 1, 0, 3, 2};
        for (int i2 : ccw ? kCcw : kCw)
            m.indices.push_back(std::uint16_t(base + i2));
    }
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

MeshData kerbsOf(const std::vector<BlockSpec>& walks) {
    MeshData m;
    for (const BlockSpec& w : walks) {
        const float hx = 0.5f * w.size.x, hz = 0.5f * w.size.z;
        const Vec3 c{w.position.x, w.position.y, w.position.z};
        const float h = w.size.y;
        kerb(m, c + Vec3{-hx, 0, hz}, c + Vec3{hx, 0, hz}, {0, 0, 1}, h);
        kerb(m, c + Vec3{-hx, 0, -hz}, c + Vec3{hx, 0, -hz}, {0, 0, -1}, h);
        kerb(m, c + Vec3{hx, 0, -hz}, c + Vec3{hx, 0, hz}, {1, 0, 0}, h);
        kerb(m, c + Vec3{-hx, 0, -hz}, c + Vec3{-hx, 0, hz}, {-1, 0, 0}, h);
    }
    return m;
}

// Bays round each parked car's place and two more either side along the row.
MeshData baysOf(const std::vector<BlockSpec>& cars, float y) {
    MeshData m;
    const float line = 0.06f; // half the line's width
    for (const BlockSpec& car : cars) {
        const float yaw = car.yaw * kDegToRad;
        const Vec3 along{std::sin(yaw), 0, std::cos(yaw)}; // the car's length
        const Vec3 across{along.z, 0, -along.x};
        const float bayW = 2.7f, bayL = 5.4f;
        const Vec3 c{car.position.x, y, car.position.z};
        for (int k = -2; k <= 3; ++k) { // the separators
            const Vec3 at = c + across * ((float(k) - 0.5f) * bayW);
            quadUp(m, at, along * (0.5f * bayL), across * line);
        }
        // The back line, on the side away from the aisle: the lot's edge side.
        const Vec3 back = c + along * (0.5f * bayL);
        quadUp(m, back, across * (3 * bayW), along * line);
        const Vec3 front = c - along * (0.5f * bayL);
        quadUp(m, front, across * (3 * bayW), along * line);
    }
    return m;
}

// The apron's yellow edge lines and the taxiway's centre dashes.
MeshData apronLinesOf(const std::vector<BlockSpec>& paved, float y) {
    MeshData m;
    for (const BlockSpec& b : paved) {
        const Vec3 c{b.position.x, y, b.position.z};
        const float hx = 0.5f * b.size.x - 1.2f, hz = 0.5f * b.size.z - 1.2f;
        if (b.name == "Apron") {
            quadUp(m, c + Vec3{0, 0, hz}, {hx, 0, 0}, {0, 0, 0.1f});
            quadUp(m, c + Vec3{0, 0, -hz}, {hx, 0, 0}, {0, 0, 0.1f});
            quadUp(m, c + Vec3{hx, 0, 0}, {0, 0, hz}, {0.1f, 0, 0});
            quadUp(m, c + Vec3{-hx, 0, 0}, {0, 0, hz}, {0.1f, 0, 0});
        } else {
            for (float z = -hz; z < hz; z += 12)
                quadUp(m, c + Vec3{0, 0, z + 3}, {0, 0, 3}, {0.15f, 0, 0});
        }
    }
    return m;
}

MeshData runwayLinesOf(const std::vector<BlockSpec>& runways, float y) {
    MeshData m;
    for (const BlockSpec& b : runways) {
        const Vec3 c{b.position.x, y, b.position.z};
        const float hz = 0.5f * b.size.z;
        for (float z = -hz + 40; z < hz - 40; z += 30)
            quadUp(m, c + Vec3{0, 0, z + 7.5f}, {0, 0, 7.5f}, {0.45f, 0, 0});
        for (float end : {-1.0f, 1.0f}) // threshold bars
            for (int k = -4; k <= 4; ++k)
                quadUp(m, c + Vec3{float(k) * 2.2f, 0, end * (hz - 12)}, {0, 0, 10}, {0.7f, 0, 0});
    }
    return m;
}

// =====================================================================================
// [SECTION] Blocks
// =====================================================================================

Material plainMaterial(const char* name, Color c, float roughness, float metallic = 0) {
    Material m(name, c);
    m.roughness = roughness;
    m.metallic = metallic;
    return m;
}

std::vector<Material> buildingMaterials(Color wall, int index) {
    static constexpr Color kAwnings[] = {
        {0.7f, 0.15f, 0.12f, 1}, {0.12f, 0.35f, 0.55f, 1}, {0.2f, 0.45f, 0.2f, 1}};
    // Keep in step with BUILDING_MATERIALS in tools/models/town.py.
    return {plainMaterial("wall", wall, 0.85f),
            plainMaterial("glass", {0.12f, 0.16f, 0.2f, 1}, 0.1f, 0.1f),
            plainMaterial("lamp_window", {0.95f, 0.82f, 0.55f, 1}, 0.3f),
            plainMaterial("trim", {0.25f, 0.25f, 0.27f, 1}, 0.7f),
            plainMaterial("lamp_shop", {0.98f, 0.93f, 0.78f, 1}, 0.3f),
            plainMaterial("awning", kAwnings[std::size_t(index) % std::size(kAwnings)], 0.8f)};
}

// A look object under the block, at its base: `scale` in the block's own (scaled) space.
GameObject& lookIn(Scene& s, GameObject& block, const std::string& mesh,
                   std::vector<Material> materials, Vec3 scale, float yaw = 0) {
    GameObject& o = s.createObject("Look", &block);
    o.transform.setLocalPosition({0, -0.5f, 0});
    o.transform.setLocalRotation(Quat::yaw(yaw));
    o.transform.setLocalScale(scale);
    if (!mesh.empty()) {
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.materials = std::move(materials);
    }
    return o;
}

Vec3 inverse(Vec3 v) {
    return {1 / std::max(v.x, 1e-3f), 1 / std::max(v.y, 1e-3f), 1 / std::max(v.z, 1e-3f)};
}

// Copies of a model at ground places (turned by their yaw), merged into one mesh with the
// model's sub-meshes; copies that would pass 16-bit indices are left out.
MeshData copiesOf(const MeshData& model, const std::vector<VolumeSpec>& places) {
    MeshData out;
    out.materials = model.materials;
    std::vector<SubMesh> subs = model.subMeshes;
    if (subs.empty()) subs.push_back({0, int(model.indices.size())});
    const std::size_t room = 65535 / std::max<std::size_t>(model.vertices.size(), 1);
    const std::size_t count = std::min(places.size(), room);
    for (const SubMesh& sub : subs) {
        SubMesh merged = sub;
        merged.firstIndex = int(out.indices.size());
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t base = k * model.vertices.size();
            for (int i = 0; i < sub.indexCount; ++i)
                out.indices.push_back(
                    std::uint16_t(base + model.indices[std::size_t(sub.firstIndex + i)]));
        }
        merged.indexCount = int(out.indices.size()) - merged.firstIndex;
        out.subMeshes.push_back(merged);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const Quat q = Quat::yaw(places[k].yaw);
        const Vec3 at{places[k].position.x, places[k].position.y, places[k].position.z};
        for (const MeshVertex& v : model.vertices)
            out.vertices.push_back({at + q.rotate(v.position), q.rotate(v.normal), v.uv});
    }
    return out;
}

std::vector<Material> propMaterials(const std::string& model) {
    if (model == "tree")
        return {plainMaterial("bark", {0.3f, 0.2f, 0.12f, 1}, 0.9f),
                plainMaterial("leaves", {0.18f, 0.38f, 0.14f, 1}, 0.85f)};
    if (model == "hedge") return {plainMaterial("leaves", {0.16f, 0.34f, 0.13f, 1}, 0.85f)};
    if (model == "bench")
        return {plainMaterial("wood", {0.55f, 0.36f, 0.2f, 1}, 0.7f),
                plainMaterial("metal", {0.2f, 0.21f, 0.22f, 1}, 0.4f, 0.8f)};
    return {plainMaterial("bin", {0.12f, 0.32f, 0.2f, 1}, 0.6f),
            plainMaterial("metal", {0.2f, 0.21f, 0.22f, 1}, 0.4f, 0.8f)};
}

constexpr std::size_t kPropsPerMesh = 60;

} // namespace

// Whether the block is drawn by a model or texture of its own; sets up its look. The block
// object keeps its collider and transform; a modelled one loses its plain box.
void dressBlock(Scene& s, GameObject& block, const BlockSpec& b, const std::vector<CarEntry>& cars,
                int& variety) {
    registerTextures();
    auto* box = block.getComponent<MeshRenderer>();
    const std::string& n = b.name;
    auto textured = [&](const char* texture, Vec2 tileMetres) {
        if (!box) return;
        Material& m = box->material();
        m.texture = texture;
        m.textureScale = {b.size.x / tileMetres.x, b.size.z / tileMetres.y};
        m.roughness = 0.9f;
    };
    auto modelled = [&]() {
        if (box) box->setEnabled(false);
    };
    GameObject* parent = block.parent();
    if (n == "Ground") {
        textured("grass", {6, 6});
    } else if (startsWith(n, "StreetNS")) {
        textured("asphalt_ns", {10, 10});
    } else if (startsWith(n, "StreetEW")) {
        textured("asphalt_ew", {10, 10});
    } else if (n == "Lot" || n == "Apron" || n == "Runway" || n == "Taxiway") {
        textured("asphalt", {10, 10});
    } else if (startsWith(n, "Sidewalk")) {
        textured("pavement", {2, 2});
    } else if (startsWith(n, "Building") || startsWith(n, "Office") || n == "Mall") {
        const char* model = n == "Mall"        ? "mall"
                            : b.size.y < 17.0f ? "building_4f"
                            : b.size.y < 26.0f ? "building_6f"
                                               : "building_8f";
        lookIn(s, block, model, buildingMaterials(b.color, variety++), {1, 1, 1});
        modelled();
    } else if (n == "Terminal" || startsWith(n, "Hangar") || n == "ControlTower") {
        const char* model = n == "Terminal" ? "terminal" : n == "ControlTower" ? "tower" : "hangar";
        lookIn(s, block, model, buildingMaterials(b.color, variety++), {1, 1, 1});
        modelled();
    } else if (b.tag == "Barrier" && (startsWith(n, "Fence") || startsWith(n, "Wall"))) {
        // A fence: the model runs along its x; a block longer in z gets a turned one of
        // its own beside it (a turn inside a stretched block would shear it).
        const bool alongX = b.size.x >= b.size.z;
        std::vector<Material> metal{plainMaterial("metal", {0.3f, 0.32f, 0.34f, 1}, 0.4f, 0.8f)};
        if (alongX) {
            lookIn(s, block, "fence", std::move(metal), {1, 1, 1});
        } else {
            GameObject& o = s.createObject(b.name + "Look", parent);
            o.transform.setPosition(b.position);
            o.transform.setRotation(Quat::yaw(b.yaw + 90));
            o.transform.setLocalScale({b.size.z, b.size.y, b.size.x});
            auto& r = o.addComponent<MeshRenderer>();
            r.mesh = "fence";
            r.materials = std::move(metal);
        }
        modelled();
    } else if (startsWith(n, "Lamp") && b.size.y >= 4) {
        // A lamp post of the car park, its arm over the lot's middle; in metres.
        const float toMiddle = b.position.x > 0 ? -90.0f : 90.0f;
        const Vec3 metres = inverse(b.size);
        lookIn(s, block, "lamp_post",
               {plainMaterial("metal", {0.25f, 0.26f, 0.28f, 1}, 0.4f, 0.8f),
                plainMaterial("lamp_head", {1, 0.9f, 0.7f, 1}, 0.3f)},
               {metres.x, metres.y * b.size.y / 6.0f, metres.z}, toMiddle);
        modelled();
    } else if (b.tag == "Car" && !cars.empty()) {
        static constexpr Color kParked[] = {{0.55f, 0.57f, 0.6f, 1},
                                            {0.1f, 0.12f, 0.2f, 1},
                                            {0.6f, 0.1f, 0.08f, 1},
                                            {0.85f, 0.85f, 0.82f, 1},
                                            {0.15f, 0.3f, 0.2f, 1}};
        const int k = variety++;
        // A long block gets the longest body; the rest take the styles in turn.
        const CarEntry* car = &cars[std::size_t(k) % cars.size()];
        if (b.size.z >= 4.9f)
            for (const CarEntry& c : cars)
                if (c.figures.name == "SUV") car = &c;
        GameObject& look = lookIn(s, block, "", {}, inverse(b.size));
        addStillCarLook(s, look, *car, kParked[std::size_t(k) % std::size(kParked)],
                        {b.size.x, b.size.z});
        modelled();
    }
}

// =====================================================================================
// [SECTION] Dressing
// =====================================================================================

void dressEnvironment(Scene& s, GameObject& root, const EnvironmentSpec& env,
                      const LevelFile& levels) {
    std::vector<BlockSpec> walks, cars, apron, runways;
    float lotTop = 0.02f;
    for (const BlockSpec& b : env.blocks) {
        if (startsWith(b.name, "Sidewalk")) walks.push_back(b);
        if (b.tag == "Car" && b.size.z < 4.9f) cars.push_back(b);
        if (b.name == "Apron" || b.name == "Taxiway") apron.push_back(b);
        if (b.name == "Runway") runways.push_back(b);
        if (b.name == "Lot" || b.name == "Apron") lotTop = b.position.y + b.size.y;
    }
    auto drawn = [&](const std::string& mesh, std::function<MeshData()> maker, Material m) {
        MeshLibrary::addMaker(mesh, [maker](const MeshLibrary&) { return maker(); });
        GameObject& o = s.createObject(mesh.substr(0, mesh.find(':')), &root);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.materials = {std::move(m)};
    };
    const std::string key = ":" + env.scene;
    if (!walks.empty())
        drawn(
            "Kerbs" + key, [walks] { return kerbsOf(walks); },
            plainMaterial("kerb", {0.72f, 0.72f, 0.7f, 1}, 0.8f));
    if (!cars.empty() && apron.empty())
        drawn(
            "Bays" + key, [cars, lotTop] { return baysOf(cars, lotTop + 0.004f); },
            plainMaterial("paint", {0.92f, 0.92f, 0.9f, 1}, 0.6f));
    if (!apron.empty())
        drawn(
            "ApronLines" + key, [apron, lotTop] { return apronLinesOf(apron, lotTop + 0.004f); },
            plainMaterial("paint", {0.95f, 0.75f, 0.1f, 1}, 0.6f));
    if (!runways.empty())
        drawn(
            "RunwayLines" + key,
            [runways, lotTop] { return runwayLinesOf(runways, lotTop + 0.004f); },
            plainMaterial("paint", {0.92f, 0.92f, 0.9f, 1}, 0.6f));

    // The props, merged per model into a few meshes (a draw per material each): a town's
    // hundred trees cost what one costs.
    GameObject& props = s.createObject("Props", &root);
    std::map<std::string, std::vector<VolumeSpec>> byModel;
    for (const PropSpec& p : townProps(env, levelFootprints(levels)))
        byModel[p.model].push_back(p.volume);
    for (auto& entry : byModel) {
        const std::string& model = entry.first;
        const std::vector<VolumeSpec>& places = entry.second;
        for (std::size_t first = 0; first < places.size(); first += kPropsPerMesh) {
            const std::vector<VolumeSpec> chunk(
                places.begin() + std::ptrdiff_t(first),
                places.begin() + std::ptrdiff_t(std::min(places.size(), first + kPropsPerMesh)));
            const std::string mesh =
                "Props:" + env.scene + ":" + model + ":" + std::to_string(first / kPropsPerMesh);
            MeshLibrary::addMaker(mesh, [model, chunk](const MeshLibrary& lib) {
                const MeshData* one = lib.find(model);
                return one ? copiesOf(*one, chunk) : MeshData{};
            });
            GameObject& o = s.createObject(model + std::to_string(first / kPropsPerMesh), &props);
            auto& r = o.addComponent<MeshRenderer>();
            r.mesh = mesh;
            r.materials = propMaterials(model);
        }
    }
}

} // namespace kb::gameplay_parts
