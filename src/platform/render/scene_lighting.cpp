// Scene light: the day and night presets, and the helpers a scene builder calls.

#include "render/scene_lighting.h"

#include "core/engine.h"
#include "render/mesh_renderer.h"

namespace kb {

KB_REGISTER(SceneLighting, KB_OP(useDay), KB_OP(useNight), KB_INSTANCE(instance))
KB_REGISTER(PointLight, KB_FIELD(intensity), KB_FIELD(rangeMetres), KB_FIELD(spotAngleDegrees))

LightingSettings LightingSettings::day() {
    LightingSettings d;
    d.paintedSky = true;
    return d;
}

LightingSettings LightingSettings::night() {
    LightingSettings n;
    n.overrideSky = true;
    n.skyColor = {0.02f, 0.03f, 0.08f, 1};
    n.paintedSky = true;
    // The moon, low enough to be seen above the roofs; its shadows are faint.
    n.sunDirection = {-0.6f, -0.55f, 0.3f};
    n.shadowStrength = 0.5f;
    // Lit in linear light, so paler than the colours look: a blue moon, a dim blue sky.
    n.sunColor = {0.5f, 0.56f, 0.72f, 1};
    n.sunIntensity = 0.3f;
    n.ambientColor = {0.18f, 0.19f, 0.26f, 1};
    // The dark swallows the far city; the fog's colour is the sky's, so the horizon melts.
    n.fogStartMetres = 40;
    n.fogEndMetres = 140;
    n.fogColor = n.skyColor;
    n.viewLampAheadMetres = 9;
    n.viewLampRangeMetres = 22;
    n.viewLampColor = {1, 0.92f, 0.75f, 1};
    n.emissionBoost = 1.6f;
    n.meshLampsOn = true;
    return n;
}

void SceneLighting::awake() {
    // The first to wake keeps the handle; a later one leaves it alone while it is set.
    if (!instance) instance = this;
}

namespace {

SceneLighting& sceneLighting(Scene& scene) {
    // Looks at root objects only: a SceneLighting on a child is not found, and a further one is
    // added on a new root.
    for (GameObject* root : scene.roots())
        if (auto* l = root->getComponent<SceneLighting>()) return *l;
    return scene.createObject("SceneLighting").addComponent<SceneLighting>();
}

GameObject& part(Scene& scene, GameObject& parent, const char* name, const char* mesh, Vec3 at,
                 Vec3 size, Color color) {
    GameObject& o = scene.createObject(name, &parent);
    o.transform.setLocalPosition(at);
    o.transform.setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material() = Material(name, color);
    return o;
}

} // namespace

SceneLighting& applyNightLook(Scene& scene) {
    SceneLighting& l = sceneLighting(scene);
    l.useNight();
    return l;
}

SceneLighting& applyDayLook(Scene& scene) {
    SceneLighting& l = sceneLighting(scene);
    l.useDay();
    return l;
}

GameObject& addStreetLamp(Scene& scene, GameObject* parent, Vec3 position, float yawDegrees) {
    GameObject& lamp = scene.createObject("StreetLamp", parent);
    lamp.transform.setPosition(position);
    lamp.transform.setRotation(Quat::yaw(yawDegrees));
    const Color metal{0.25f, 0.26f, 0.28f, 1};
    part(scene, lamp, "Pole", "street_pole", {0, 2.5f, 0}, {0.18f, 5, 0.18f}, metal);
    part(scene, lamp, "Arm", "street_arm", {0, 4.95f, 0.6f}, {0.12f, 0.12f, 1.3f}, metal);
    GameObject& head = part(scene, lamp, "Head", "street_head", {0, 4.85f, 1.2f},
                            {0.5f, 0.15f, 0.7f}, {1, 0.9f, 0.7f, 1});
    Material& glass = head.getComponent<MeshRenderer>()->material();
    glass.emissionColor = {1, 0.85f, 0.55f, 1};
    glass.enableKeyword("_EMISSION");
    GameObject& light = scene.createObject("Light", &lamp);
    light.transform.setLocalPosition({0, 4.6f, 1.2f});
    light.addComponent<PointLight>();
    return lamp;
}

} // namespace kb
