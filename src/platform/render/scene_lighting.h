#pragma once
// The light a scene is drawn in: sky, sun, ambient light, distance fog and a lamp the
// view carries, as one plain value with a day and a night preset; a SceneLighting
// behaviour puts one into a scene, and PointLights add local pools of light (street
// lamps). A scene without a SceneLighting is drawn in the backend's default light,
// which is the day preset with each camera's own background colour as a flat sky.
//
//   applyNightLook(scene);                       // at night, lamps and neon stand out
//   addStreetLamp(scene, nullptr, {4, 0, 20});   // a post, a glowing head, a pool of light

#include "core/math.h"
#include "core/object.h"

namespace kb {

struct LightingSettings {
    bool overrideSky = false; // clear to skyColor instead of each camera's background
    Color skyColor{0.55f, 0.75f, 0.95f, 1};
    Vec3 sunDirection{0.35f, -1.0f, 0.45f}; // the way the light travels
    Color sunColor{0.85f, 0.85f, 0.8f, 1};
    float sunIntensity = 1;
    Color ambientColor{0.35f, 0.37f, 0.42f, 1};
    float fogStartMetres = 0; // fog from here ...
    float fogEndMetres = 0;   // ... to full here; end <= start: no fog
    Color fogColor{0.55f, 0.75f, 0.95f, 1};
    // A point light ahead of the drawing camera, standing in for the player car's
    // headlamps (the chase camera rides behind the car). Range 0: none.
    float viewLampAheadMetres = 0;
    float viewLampRangeMetres = 0;
    Color viewLampColor{1, 0.92f, 0.75f, 1};
    float emissionBoost = 1;  // emission multiplier: lamps burn brighter against a dark scene
    bool meshLampsOn = false; // the lamps built into meshes (car lamps) glow
    // The sky painted over what the meshes leave: a gradient from the sky colour at the
    // horizon to a deeper zenith, with the sun and clouds by day, stars and the moon by
    // night (night: sunIntensity below 0.5). Off: a flat clear in the sky colour.
    bool paintedSky = false;
    float exposure = 1.25f;      // linear light times this before the tone map
    float shadowStrength = 0.8f; // how much of the sun the shadow map takes away, 0..1

    static LightingSettings day();
    static LightingSettings night();
};

// The scene's light. The first enabled one in the scene is used; others are ignored.
class SceneLighting : public Behaviour {
    KB_BEHAVIOUR(SceneLighting)
public:
    static inline Handle<SceneLighting> instance;
    LightingSettings settings = LightingSettings::day();

    void useDay() { settings = LightingSettings::day(); }
    void useNight() { settings = LightingSettings::night(); }
    bool isNight() const { return settings.sunIntensity < 0.5f; }

    void awake() override;
};

// A light at its object's position that falls off to nothing at rangeMetres. The
// backend lights with the few nearest the camera (kMaxPointLights). With a spot angle it
// is a spotlight (a showroom's): a cone of that full angle along its object's forward
// (+z) axis, soft at its rim.
class PointLight : public Behaviour {
    KB_BEHAVIOUR(PointLight)
public:
    static constexpr int kMaxPointLights = 8;
    Color color{1, 0.85f, 0.6f, 1};
    float intensity = 2.2f;
    float rangeMetres = 12;
    float spotAngleDegrees = 0; // 0 (or 180 and more): all round
};

// Gives the scene the night preset: finds its SceneLighting (or adds one on a new root
// object "SceneLighting") and sets it to night. Calling it again changes nothing.
SceneLighting& applyNightLook(Scene& scene);
// The same with the day preset.
SceneLighting& applyDayLook(Scene& scene);

// A street lamp standing at `position` (its foot): a pole, an arm, a glowing head
// (emissive, so it stands out at night) and a PointLight under the head.
GameObject& addStreetLamp(Scene& scene, GameObject* parent, Vec3 position, float yawDegrees = 0);

} // namespace kb
