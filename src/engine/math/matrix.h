#pragma once
/// A 4x4 float matrix, column-major, acting on column vectors: p' = M * p.

#include "engine/core/reflect_marks.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"

namespace eng {

struct REFLECTED Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< m[column * 4 + row]

    static Mat4 identity() { return Mat4(); }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

    float at(int row, int column) const { return m[column * 4 + row]; }
    float &at(int row, int column) { return m[column * 4 + row]; }

    /// The inverse; a singular matrix gives all zeros.
    Mat4 inverse() const;
    Vec3 MultiplyPoint(Vec3 p) const;  ///< With the projective divide.
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;

    Mat4 operator*(const Mat4 &o) const;
};

}  // namespace eng
