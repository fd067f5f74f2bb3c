// The GL backend's matrices: a pose places a point, a view brings the camera's eye to
// GL's origin looking down -z, a projection maps the clip planes to depth -1 and 1, and
// products apply right to left. Without a GL context, so they run everywhere.

#include "render/gl_matrices.h"

#include <gtest/gtest.h>

using namespace kb;
using kb::gl::Mat4;

namespace {

// m × (v, 1), divided by w.
Vec3 apply(const Mat4& m, Vec3 v) {
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m.at(i, 0) * v.x + m.at(i, 1) * v.y + m.at(i, 2) * v.z + m.at(i, 3);
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(GlMatrices, APosePlacesScalesAndTurnsAPoint) {
    struct Case {
        Vec3 position;
        float yaw;
        Vec3 scale, point, expected;
    } cases[] = {
        {{1, 2, 3}, 0, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
        {{0, 0, 0}, 0, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        // A quarter turn to the right takes forward (+z) to +x.
        {{0, 0, 0}, 90, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        // Scale first, then the turn, then the move.
        {{5, 0, 0}, 90, {2, 1, 1}, {0, 0, 1}, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        expectNear(apply(gl::pose(c.position, Quat::yaw(c.yaw), c.scale), c.point), c.expected);
    }
}

TEST(GlMatrices, TheViewPutsTheEyeAtTheOriginLookingDownMinusZ) {
    const Vec3 eye{3, 1, -2};
    const Quat q = Quat::yaw(90); // looking along +x
    const Mat4 view = gl::viewOf(eye, q);
    expectNear(apply(view, eye), {0, 0, 0});
    expectNear(apply(view, eye + q.rotate({0, 0, 1}) * 5), {0, 0, -5});
    expectNear(apply(view, eye + q.rotate({1, 0, 0})), {1, 0, 0});
    expectNear(apply(view, eye + Vec3{0, 1, 0}), {0, 1, 0});
}

TEST(GlMatrices, TheProjectionMapsTheClipsToTheDepthRange) {
    const Mat4 p = gl::perspective(90, 2, 0.5f, 100);
    EXPECT_NEAR(apply(p, {0, 0, -0.5f}).z, -1, 1e-4f);
    EXPECT_NEAR(apply(p, {0, 0, -100}).z, 1, 1e-3f);
    // At 90 degrees a point as far up as it is ahead sits on the top edge; the aspect
    // narrows x.
    expectNear(apply(p, {0, 4, -4}), {0, 1, apply(p, {0, 0, -4}).z});
    EXPECT_NEAR(apply(p, {4, 0, -4}).x, 0.5f, 1e-4f);
}

TEST(GlMatrices, AProductAppliesTheRightHandMatrixFirst) {
    const Mat4 move = gl::pose({1, 0, 0}, Quat{}, {1, 1, 1});
    const Mat4 turn = gl::pose({0, 0, 0}, Quat::yaw(90), {1, 1, 1});
    expectNear(apply(move * turn, {0, 0, 1}), {2, 0, 0});
    expectNear(apply(turn * move, {0, 0, 1}), {1, 0, -1});
}
