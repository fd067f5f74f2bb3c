#pragma once
// The GL backend's matrices: column-major 4 x 4, as GL reads them, and the three the
// 3D pass builds (an object's pose, a camera's view, a perspective projection).

#include "core/math.h"

namespace kb::gl {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
};

// Scale, then rotation, then translation; column c of the rotation is the rotated axis c.
Mat4 pose(Vec3 p, Quat q, Vec3 s);

// World to GL eye space for a camera that looks along its +z with +x to the right:
// the inverse of its pose, then z mirrored, since GL's eye looks down -z.
Mat4 viewOf(Vec3 p, Quat q);

// GL's symmetric perspective; the field of view is held to 1..179 degrees.
Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);

} // namespace kb::gl

namespace kb::gl {

// World to the clip space of a sun's shadow map: an orthographic box looking along
// `travel` (the way the light goes), 2 * halfExtent across and 2 * depthRange deep,
// centred on `centre` moved to a whole texel of a `texels`-wide map, so that the
// shadows' edges stand still while the box follows the camera.
Mat4 sunView(Vec3 travel, Vec3 centre, float halfExtent, float depthRange, int texels);

} // namespace kb::gl
