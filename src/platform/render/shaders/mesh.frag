#version 300 es
// The 3D pass's shading, physically based after glTF's metallic-roughness model: texture
// times colour is the base colour (authored in sRGB, lit in linear light); a dielectric
// reflects 4 % at normal incidence, a metal its base colour. The sun's highlight is GGX
// with a compact visibility-and-Fresnel term (one division, cheap where pixels are
// shaded in software); paint adds a clear coat, a second, smooth lacquer lobe over the
// base that also mirrors the sky at grazing angles. Lit by the sun (in the shadow map's
// shadow where something stands between), the sky's ambient term (a hemisphere with a
// sky reflection for glossy and metal surfaces) and up to 8 point lights falling off as
// (1 - d / range)^2. Then exposure and a filmic curve whose output is already sRGB
// encoded; emission and fog are added in display colours, so lamps burn in the colour
// they are painted and the horizon melts into the fog's colour. Diffuse is not divided
// by pi (specular is multiplied by it instead), so a light's colour is the colour it
// gives a white surface facing it.
// POINT_LIGHTS (0 or 8) and FOG (0 or 1) are defined ahead of this file by the program's
// variant.
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec3 vShadow;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec3 vSurface;
flat in vec3 vLinearColor; // the material colour in linear light
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDirection; // the way the light travels, unit length
uniform vec3 uSunColor;     // linear, already times the intensity
uniform vec3 uAmbient;      // linear
uniform vec3 uSkyReflect;   // linear: what a glossy surface mirrors above the horizon
uniform vec3 uGroundReflect; // ... and below it
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start); y 0: no fog
uniform vec3 uShadow; // strength (0: none), texel size, exposure
uniform int uLightCount;
uniform vec4 uLights[8];      // position xyz, range w
uniform vec3 uLightColors[8]; // linear colour times intensity
uniform vec4 uLightSpots[8];  // a spot's direction xyz, the cosine of its half angle w
                              // (-2: all round)
out vec4 fragColor;

const float PI = 3.14159265;

vec3 toLinear(vec3 c) { return c * c * (c * 0.305306 + 0.682171) + c * 0.012523; }

// A filmic curve with the sRGB encoding built in: a toe that keeps the darks, a shoulder
// that rolls highlights off instead of clipping them.
vec3 filmicDisplay(vec3 c) {
    vec3 x = max(c - 0.004, 0.0);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}

float fifth(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}

// GGX times a combined visibility and Fresnel fit: a2 / (4 pi d^2 vh^2 (r + 1/2)).
float lobe(float nh, float vh, float a2, float r) {
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (4.0 * d * d * max(vh * vh, 0.1) * (r + 0.5));
}

// Light arriving from `l` with `radiance`: diffuse plus the base's highlight, under the
// clear coat's where there is one.
vec3 shade(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffuse, vec3 f0, float a2, float r,
           float coat) {
    float nl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    vec3 lit = diffuse + f0 * lobe(nh, vh, a2, r);
    lit += coat * 0.04 * lobe(nh, vh, 0.0016, 0.2);
    return lit * (radiance * nl);
}

float sunVisible() {
    // Two filtered lookups half a texel either side, each comparing its four nearest
    // texels: soft edges at the map's 4 cm texels without a wide blur. Outside the map the
    // sun shines.
    vec3 p = clamp(vShadow, 0.0, 1.0);
    vec3 t = vec3(uShadow.y * 0.5, -uShadow.y * 0.5, 0.0);
    float lit = 0.5 * (texture(uShadowMap, p + t.xxz) + texture(uShadowMap, p + t.yyz));
    lit = p == vShadow ? lit : 1.0;
    return 1.0 - uShadow.x * (1.0 - lit);
}

void main() {
    vec4 tex = texture(uTexture, vUv);
    vec3 rgb;
    if (vEmission.w > 0.5) {
        rgb = tex.rgb * vColor.rgb; // unlit, as painted (ground shadows)
    } else {
        vec3 albedo = toLinear(tex.rgb) * vLinearColor;
        float metallic = vSurface.x;
        float rough = vSurface.y;
        float coat = vSurface.z;
        float a = rough * rough;
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uEye - vWorld);
        float nv = dot(n, v);
        if (nv < 0.0) { // the back of a mirrored or open mesh
            n = -n;
            nv = -nv;
        }
        vec3 diffuse = albedo * (1.0 - metallic);
        vec3 f0 = mix(vec3(0.04), albedo, metallic);

        vec3 light = shade(n, v, -uSunDirection, uSunColor * sunVisible(), diffuse, f0, a * a,
                           rough, coat);
        for (int i = 0; i < POINT_LIGHTS; ++i) {
            if (i >= uLightCount) break;
            vec3 d = uLights[i].xyz - vWorld;
            float dist = length(d);
            vec3 l = d / max(dist, 0.001);
            float fall = clamp(1.0 - dist / uLights[i].w, 0.0, 1.0);
            float rim = uLightSpots[i].w;
            fall *= smoothstep(rim, rim + (1.0 - rim) * 0.35, -dot(l, uLightSpots[i].xyz));
            light += shade(n, v, l, uLightColors[i] * fall * fall, diffuse, f0,
                           a * a, rough, coat);
        }
        // The sky's ambient light, brighter from above, and its reflection: Fresnel
        // toward grazing, less of it the rougher the surface; the coat's on top.
        vec3 r = reflect(-v, n);
        // A rough surface mirrors a blur of sky and ground: toward the ambient light.
        vec3 mirrored = mix(mix(uGroundReflect, uSkyReflect, clamp(r.y * 2.5 + 0.4, 0.0, 1.0)),
                            uAmbient, rough);
        float grazing = fifth(1.0 - nv);
        float smooth2 = (1.0 - rough) * (1.0 - rough);
        vec3 env = mix(f0, vec3(max(smooth2, 0.04)), grazing) * (1.0 - 0.8 * rough);
        float fc = coat * (0.04 + 0.96 * grazing);
        light += (uAmbient * (0.8 + 0.2 * n.y) * diffuse + mirrored * env) * (1.0 - fc) +
                 mirrored * fc;
        rgb = filmicDisplay(light * uShadow.z);
    }
    rgb += vEmission.rgb;
#if FOG
    float f = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
#endif
    fragColor = vec4(rgb, tex.a * vColor.a);
}
