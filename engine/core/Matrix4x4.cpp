// Matrix construction (TRS, projections), inversion and decomposition.
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <utility>

namespace engine {

// Builds transforms and projections and takes them apart again. The array m is used as four
// columns of four: the first three hold the scaled axes and m[12] to m[14] the translation. TRS
// composes from Rotate, and rotation() and lossyScale() recover its parts from the column
// directions and lengths. Inversion and determinant work in double and narrow to float at the end.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& rot) {
  // The formulas below hold for unit quaternions only; another length would add scaling.
  Quaternion q = rot.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity;
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(0, 1) = 2.0f * (xy - wz);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 0) = 2.0f * (xy + wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 0) = 2.0f * (xz - wy);
  r(2, 1) = 2.0f * (yz + wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r = identity;
  r.m[12] = v.x;
  r.m[13] = v.y;
  r.m[14] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r = identity;
  r.m[0] = v.x;
  r.m[5] = v.y;
  r.m[10] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  Matrix4x4 r = Rotate(rot);
  // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
  // rotation.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r.m[12] = pos.x;
  r.m[13] = pos.y;
  r.m[14] = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  float t = std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  // These inputs would divide by zero below, so they yield identity.
  if (aspect == 0.0f || zNear == zFar || t == 0.0f) {
    return identity;
  }
  float f = 1.0f / t;
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With the -1 in the last row, w becomes -z, and depth maps to [-1, 1] after the divide. For
  // near 1 and far 3 the two terms are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  if (left == right || bottom == top || zNear == zFar) {
    return identity;
  }
  Matrix4x4 r = identity;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  // Negative because the view looks down -z: z = -zNear maps to -1 and z = -zFar to 1.
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  // This places an object at from; a view matrix would be the inverse of the result.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting, in double for headroom.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      a[row][col] = (*this)(row, col);
      a[row][col + 4] = row == col ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    // The largest remaining entry becomes the pivot, which avoids a zero divisor and limits
    // rounding error.
    int pivot = col;
    for (int row = col + 1; row < 4; ++row) {
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) {
        pivot = row;
      }
    }
    if (std::fabs(a[pivot][col]) < 1e-30) {
      // No usable pivot means the matrix is singular, reported as the zero matrix.
      return zero;
    }
    if (pivot != col) {
      for (int k = 0; k < 8; ++k) {
        std::swap(a[pivot][k], a[col][k]);
      }
    }
    double inv = 1.0 / a[col][col];
    for (int k = 0; k < 8; ++k) {
      a[col][k] *= inv;
    }
    // Clears the column above and below the pivot, so no back substitution is needed.
    for (int row = 0; row < 4; ++row) {
      if (row != col && a[row][col] != 0.0) {
        // Copied first, as the loop overwrites this entry.
        double f = a[row][col];
        for (int k = 0; k < 8; ++k) {
          a[row][k] -= f * a[col][k];
        }
      }
    }
  }
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r(row, col) = static_cast<float>(a[row][col + 4]);
    }
  }
  return r;
}

float Matrix4x4::determinant() const {
  auto e = [this](int row, int col) { return static_cast<double>((*this)(row, col)); };
  // Expansion by 2x2 minors of the top two rows against the bottom two.
  double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
  double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
  double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
  double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
  double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
  double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
  double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
  double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
  double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
  double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
  double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
  double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4{p, 1.0f};
  // With w = 0 there is no finite point, so the undivided coordinates are returned.
  if (r.w == 0.0f) {
    return {r.x, r.y, r.z};
  }
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Quaternion Matrix4x4::rotation() const {
  Vector3 c1{m[4], m[5], m[6]};
  Vector3 c2{m[8], m[9], m[10]};
  Vector3 f = c2.normalized();
  // Removing the part along f makes the axes perpendicular even under skew. The x column is
  // ignored and rebuilt by the cross product, so mirroring does not reach the quaternion.
  Vector3 u = (c1 - Vector3::Project(c1, f)).normalized();
  if (f.sqrMagnitude() == 0.0f || u.sqrMagnitude() == 0.0f) {
    return Quaternion::identity;
  }
  return Quaternion::FromAxes(Vector3::Cross(u, f), u, f);
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 s{Vector3{m[0], m[1], m[2]}.magnitude(), Vector3{m[4], m[5], m[6]}.magnitude(),
            Vector3{m[8], m[9], m[10]}.magnitude()};
  // Lengths lose their signs, and a negative determinant shows only that there is a mirroring, not
  // on which axis. It is put on x: a scale of (1, -1, 1) comes back as (-1, 1, 1).
  if (determinant() < 0.0f) {
    s.x = -s.x;
  }
  return s;
}

}  // namespace engine
