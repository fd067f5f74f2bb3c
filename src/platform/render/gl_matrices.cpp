// The GL backend's matrices (gl_matrices.h).

#include "render/gl_matrices.h"

#include <algorithm>
#include <cmath>

namespace kb::gl {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Row i of this matrix meets column j of `o`, so in a * b the matrix b acts on a point
            // first.
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(i, k) * o.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

Mat4 pose(Vec3 p, Quat q, Vec3 s) {
    Mat4 r;
    const Vec3 axes[3] = {q.rotate({1, 0, 0}) * s.x, q.rotate({0, 1, 0}) * s.y,
                          q.rotate({0, 0, 1}) * s.z};
    // Each rotated axis is already multiplied by its own scale, so the scale acts along the
    // object's axes and not the world's.
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = p.x;
    r.at(1, 3) = p.y;
    r.at(2, 3) = p.z;
    return r;
}

Mat4 viewOf(Vec3 p, Quat q) {
    Mat4 v;
    const Vec3 axes[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
    for (int r = 0; r < 3; ++r) {
        // Only the third row is mirrored. For an unrotated camera at z = 2, a point at z = 5 gets
        // -5 + 2 = -3, which is 3 in front of GL's eye.
        const float sign = r == 2 ? -1.0f : 1.0f;
        v.at(r, 0) = axes[r].x * sign;
        v.at(r, 1) = axes[r].y * sign;
        v.at(r, 2) = axes[r].z * sign;
        v.at(r, 3) = -dot(axes[r], p) * sign;
    }
    return v;
}

Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    Mat4 m;
    // The clamp keeps the tangent away from 0 and from its pole at 90 degrees. A 90 degree view
    // gives f = 1.
    const float f = 1.0f / std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * kDegToRad * 0.5f);
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    // With near 1 and far 3 these two terms are -2 and -3: z = -1 lands at depth -1, and z = -3
    // gives 3 / 3 = 1 after the divide by w.
    m.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    m.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    m.at(3, 2) = -1;
    m.at(3, 3) = 0;
    return m;
}

} // namespace kb::gl

namespace kb::gl {

Mat4 sunView(Vec3 travel, Vec3 centre, float halfExtent, float depthRange, int texels) {
    const Vec3 f = travel.normalized();
    // Light that is almost vertical would be nearly parallel to +y and the cross product would
    // shrink towards zero, so +z stands in.
    const Vec3 up = std::abs(f.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 r = cross(up, f).normalized();
    const Vec3 u = cross(f, r);
    const float texel = 2 * halfExtent / float(std::max(texels, 1));
    // With a texel of 0.1, a centre at 12.37 snaps down to 12.3. Depth below needs no snapping,
    // since it does not move the texel grid.
    const float cx = std::floor(dot(r, centre) / texel) * texel;
    const float cy = std::floor(dot(u, centre) / texel) * texel;
    const float cz = dot(f, centre);
    Mat4 m;
    const Vec3 rows[3] = {r * (1 / halfExtent), u * (1 / halfExtent), f * (1 / depthRange)};
    const float shift[3] = {-cx / halfExtent, -cy / halfExtent, -cz / depthRange};
    for (int i = 0; i < 3; ++i) {
        m.at(i, 0) = rows[i].x;
        m.at(i, 1) = rows[i].y;
        m.at(i, 2) = rows[i].z;
        m.at(i, 3) = shift[i];
    }
    return m;
}

} // namespace kb::gl
