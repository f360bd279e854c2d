/*
 * Builds, inverts, multiplies and applies 4x4 transforms. Elements lie column by column as in glm,
 * so the inverse copies them across without transposing, and the translation sits in elements 12
 * to 14.
 */
#include "engine/math/matrix.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

// Expands the quaternion into rotation columns and scales each by one component of s, which
// applies scale before rotation. The quaternion must have unit length, or the columns are not a
// pure rotation.
Mat4 Mat4::TRS(Vec3 p, Quat q, Vec3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::inverse() const {
    glm::mat4 g = glm::make_mat4(m);
    float det = glm::determinant(g);
    Mat4 out;
    // Tested before inverting, since glm would divide by this determinant.
    if (det == 0 || !std::isfinite(det)) {
        for (float &v : out.m) v = 0;
        return out;
    }
    glm::mat4 inv = glm::inverse(g);
    const float *src = glm::value_ptr(inv);
    for (int i = 0; i < 16; ++i) out.m[i] = src[i];
    return out;
}

// For a TRS matrix w is 1 and the divide changes nothing. A w of 0 has no finite point, so the
// undivided result is returned.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    Vec3 r = MultiplyPoint3x4(p);
    return w != 0 ? r / w : r;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, so directions turn and scale but do not move.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Each result column is this matrix applied to that column of o, so (A * B) * p applies B first.
// The sum goes to a separate matrix because both operands are still being read.
Mat4 Mat4::operator*(const Mat4 &o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

}  // namespace eng
