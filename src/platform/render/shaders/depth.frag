#version 300 es
// The sun's shadow map keeps depth only.
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
