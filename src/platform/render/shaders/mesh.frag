#version 300 es
// The 3D pass's shading: texture times colour, lit by the sun (lambert), an ambient
// term and up to 8 point lights, plus emission, then distance fog. Point lights fall off
// as (1 - d / range)^2 and light faces turned toward them; fog blends toward its colour
// between the start and end distances from the eye.
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDirection; // the way the light travels, unit length
uniform vec3 uSunColor;     // already times the intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start); y 0: no fog
uniform int uLightCount;
uniform vec4 uLights[8];      // position xyz, range w
uniform vec3 uLightColors[8]; // colour times intensity
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLights[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uLights[i].w, 0.0, 1.0);
        light += uLightColors[i] * fall * fall * max(dot(n, d / max(dist, 0.001)), 0.0);
    }
    vec3 rgb = base.rgb * light + uEmission;
    if (uFog.y > 0.0) {
        float f = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, base.a);
}
