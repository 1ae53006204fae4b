// 4x4 float matrix, column-major (element (row, col) is m[col * 4 + row]), column vectors.
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

#include <cassert>

namespace engine {

struct Matrix4x4 {
  float m[16] = {};

  static const Matrix4x4 identity, zero;

  constexpr float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  constexpr float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  // Flat index in column-major order, as the GPU expects.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 16);
    return m[i];
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 16);
    return m[i];
  }

  constexpr Vector4 GetColumn(int col) const {
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
  }
  constexpr Vector4 GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
  }
  constexpr void SetColumn(int col, const Vector4& v) {
    (*this)(0, col) = v.x;
    (*this)(1, col) = v.y;
    (*this)(2, col) = v.z;
    (*this)(3, col) = v.w;
  }
  constexpr void SetRow(int row, const Vector4& v) {
    (*this)(row, 0) = v.x;
    (*this)(row, 1) = v.y;
    (*this)(row, 2) = v.z;
    (*this)(row, 3) = v.w;
  }

  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& v);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& v);
  // OpenGL-style projections: view space looks down -Z, clip depth in [-1, 1].
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Object-to-world matrix of something at `from` whose +Z faces `to` (invert it for a view).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);

  // A singular matrix gives zero.
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        r(col, row) = (*this)(row, col);
      }
    }
    return r;
  }
  float determinant() const;
  bool isIdentity() const;

  // Full transform with the perspective divide (skipped when w is 0).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform: ignores the bottom row.
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction: the upper 3x3 only, no translation.
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // Rotation of the upper 3x3 with its scale removed.
  Quaternion rotation() const;
  // Lengths of the three basis columns (negative x when the matrix mirrors).
  Vector3 lossyScale() const;

  constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) {
          s += (*this)(row, k) * o(k, col);
        }
        r(row, col) = s;
      }
    }
    return r;
  }
  constexpr Vector4 operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
  }
  // Exact element-wise comparison.
  constexpr bool operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i) {
      if (m[i] != o.m[i]) {
        return false;
      }
    }
    return true;
  }
  constexpr bool operator!=(const Matrix4x4& o) const { return !(*this == o); }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace engine
