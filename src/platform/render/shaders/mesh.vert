#version 300 es
// The 3D pass's vertices, drawn instanced: each instance carries its object's pose, its
// normal matrix (whose w column holds metallic, roughness and clear coat), its material
// colour, emission and texture tiling. Outputs the world position for the lights and
// fog, and the position in the sun's shadow map, nudged along the normal so that a
// surface does not shadow itself.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0; // w: metallic
layout(location = 8) in vec4 aNormal1; // w: roughness
layout(location = 9) in vec4 aNormal2; // w: clear coat
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission; // rgb; w 1: unlit (colour as painted)
layout(location = 12) in vec4 aUvTransform; // scale xy, offset zw
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix; // world to the shadow map's clip space
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec3 vShadow;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec3 vSurface; // metallic, roughness, clear coat
flat out vec3 vLinearColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec4 shadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
    vShadow = shadow.xyz * 0.5 + 0.5;
    vColor = aColor;
    vLinearColor = aColor.rgb * aColor.rgb * (aColor.rgb * 0.305306 + 0.682171) + aColor.rgb * 0.012523;
    vEmission = aEmission;
    vSurface = vec3(aNormal0.w, aNormal1.w, aNormal2.w);
    gl_Position = uViewProjection * world;
}
