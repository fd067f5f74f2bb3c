#version 300 es
// The UI pass's pixels: sprite (or a glyph's coverage, alpha only) times colour. Radial
// fills run clockwise from the top over the sprite's own 0..1 square.
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
uniform float uRadial;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    if (uRadial >= 0.0) {
        vec2 d = vUv - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > uRadial * 6.2831853) discard;
    }
    fragColor = t * vColor;
}
