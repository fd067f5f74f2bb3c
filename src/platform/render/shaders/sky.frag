#version 300 es
// The sky, in display colours: a gradient from a pale haze at the horizon to a deeper
// zenith, a darker band below the horizon; by day the sun's disc with its glow and soft
// clouds (a tiling noise texture on a plane above, thinning toward the
// horizon), by night stars and the moon's disc where the moonlight comes from. NIGHT
// (0 or 1) is defined ahead of this file by the program's variant.
precision highp float;
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunToward; // toward the sun (or moon), unit length
uniform vec3 uSunTint;
uniform sampler2D uClouds;
out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec3 ray = normalize(vRay);
    float up = ray.y;
    vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(up, 0.0, 1.0)));
    if (up < 0.0) sky = mix(uHorizon, uHorizon * 0.7, clamp(-up * 4.0, 0.0, 1.0));
    float toward = max(dot(ray, uSunToward), 0.0);
    // Powers by squaring: pow costs far more in software.
    float t2 = toward * toward;
    float t8 = t2 * t2;
    t8 *= t8;
#if NIGHT == 0
    if (up > 0.0) {
        vec2 p = ray.xz / (up + 0.08) * 0.12;
        float n = texture(uClouds, p).r;
        float cover = smoothstep(0.4, 0.68, n) * smoothstep(0.0, 0.25, up);
        vec3 cloud = mix(vec3(0.93, 0.95, 0.98), uSunTint, 0.25) * (0.85 + 0.15 * n);
        sky = mix(sky, cloud, cover * 0.85);
    }
    float t64 = t8 * t8;
    t64 *= t64;
    t64 *= t64;
    sky += uSunTint * (t8 * 0.25 + t64 * 0.35);
    sky = mix(sky, vec3(1.0, 0.98, 0.92), smoothstep(0.9993, 0.9996, toward));
#else
    if (up > 0.0) {
        vec3 cell = floor(ray * 220.0);
        float h = hash(cell);
        if (h > 0.993) {
            vec3 jitter = vec3(hash(cell + 3.1), hash(cell + 5.7), hash(cell + 9.3)) - 0.5;
            float d = length(ray - normalize((cell + 0.5 + jitter * 0.6) / 220.0)) * 220.0;
            float twinkle = (h - 0.993) / 0.007;
            sky += vec3(0.75, 0.8, 1.0) * smoothstep(0.45, 0.0, d) * (0.35 + 0.65 * twinkle) *
                   smoothstep(0.0, 0.2, up);
        }
    }
    sky += uSunTint * (t8 * t8 * t8) * 0.12;
    float disc = smoothstep(0.99955, 0.99975, toward);
    vec3 moon = vec3(0.92, 0.93, 0.86) * (0.92 + 0.08 * hash(floor(ray * 3000.0)));
    sky = mix(sky, moon, disc);
#endif
    fragColor = vec4(sky, 1.0);
}
