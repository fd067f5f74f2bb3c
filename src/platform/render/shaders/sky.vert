#version 300 es
// The sky: one triangle over the whole screen at the far plane (drawn after the opaque
// meshes, so it shades only what they left), with each corner's view ray.
uniform vec3 uForward; // the camera's axes in the world, right and up already scaled
uniform vec3 uRight;   // by the half-extent of the view at unit distance
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
