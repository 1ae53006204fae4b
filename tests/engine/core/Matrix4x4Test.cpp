// Matrix4x4: TRS and inversion, decomposition, point/vector transforms and projections.
#include "engine/core/Matrix4x4.h"

#include "tests/engine/core/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

// Runs a small table of position, Euler angles and scale through the matrix code and compares the
// results with the same work done by quaternion and vector. The transform tests loop over the
// table, so a new row is picked up by inversion, point mapping and decomposition alike. Rows need
// a non-zero scale on every axis, because those tests invert the matrix. The remaining tests use
// fixed matrices for storage order, projections and aiming.
struct Trs {
  Vector3 pos;
  Vector3 euler;
  Vector3 scale;
};

const Trs kTransforms[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {2, 3, 4}},
    {{-50, 0.5f, 7}, {-80, 170, 5}, {0.1f, 0.1f, 0.1f}},
    {{3, -4, 5}, {0, 45, 0}, {-1, 2, 1}},  // a mirror
};

// Goes through the raw storage, which is column-major, so i % 4 is the row and i / 4 the column: i
// = 13 prints as 1,3.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << "element " << i % 4 << "," << i / 4;
  }
}

void ExpectIdentity(const Matrix4x4& m) { ExpectNear(m, Matrix4x4::identity); }

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
  for (const Trs& t : kTransforms) {
    Matrix4x4 m = Matrix4x4::TRS(t.pos, Quaternion::Euler(t.euler), t.scale);
    ExpectIdentity(m * m.inverse());
    ExpectIdentity(m.inverse() * m);
  }
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
  for (const Trs& t : kTransforms) {
    Quaternion q = Quaternion::Euler(t.euler);
    Matrix4x4 m = Matrix4x4::TRS(t.pos, q, t.scale);
    const Vector3 p(0.3f, -1.5f, 2.0f);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t.pos + q * Vector3::Scale(t.scale, p)));
    // MultiplyPoint also divides by w, which stays 1 for such a matrix, so both must agree.
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
    // A vector is a direction and ignores the translation.
    EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(t.scale, p)));
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
    EXPECT_TRUE(Near(m.GetPosition(), t.pos));
    ExpectNear(m, Matrix4x4::Translate(t.pos) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(t.scale));
  }
}

TEST(Matrix4x4, DecomposesRotationAndScale) {
  for (const Trs& t : kTransforms) {
    Quaternion q = Quaternion::Euler(t.euler);
    Matrix4x4 m = Matrix4x4::TRS(t.pos, q, t.scale);
    Vector3 s = m.lossyScale();
    // A matrix can't tell which axis was mirrored, since a flip of another axis plus a rotation
    // gives the same numbers. So x is compared by size alone, and y and z must come back positive.
    EXPECT_NEAR(std::fabs(s.x), std::fabs(t.scale.x), 1e-4f);
    EXPECT_NEAR(s.y, t.scale.y, 1e-4f);
    EXPECT_NEAR(s.z, t.scale.z, 1e-4f);
    if (t.scale.x > 0) {
      EXPECT_TRUE(SameRotation(m.rotation(), q)) << t.euler;
    }
    // Rotation contributes a factor of 1, so just the scales remain: 2 * 3 * 4 = 24, and -2 for
    // the mirror.
    EXPECT_NEAR(m.determinant(), t.scale.x * t.scale.y * t.scale.z, 1e-3f);
  }
}

TEST(Matrix4x4, SingularInverseIsZero) {
  Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
  // Squashing y loses information, so there is no inverse; callers get exactly zero rather than
  // infinities.
  EXPECT_EQ(flat.inverse(), Matrix4x4::zero);
  EXPECT_EQ(flat.determinant(), 0.0f);
}

TEST(Matrix4x4, ColumnsRowsAndTranspose) {
  Matrix4x4 m = Matrix4x4::identity;
  // Column 3 is the translation and starts at index 3 * 4 = 12; the call operator takes row, then
  // column.
  m.SetColumn(3, Vector4(5, 6, 7, 1));
  EXPECT_EQ(m.m[12], 5.0f);  // column-major storage
  EXPECT_EQ(m(1, 3), 6.0f);
  EXPECT_EQ(m.GetColumn(3), Vector4(5, 6, 7, 1));
  EXPECT_EQ(m.GetRow(2), Vector4(0, 0, 1, 7));
  Matrix4x4 t = m.transpose();
  EXPECT_EQ(t(3, 1), 6.0f);
  EXPECT_EQ(t.transpose(), m);
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToClipDepth) {
  Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
  // The camera looks down -z: depth 1 lands on -1 and depth 100 on 1, after the divide by w.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -100)), Vector3(0, 0, 1), 1e-3f));
  // The top of the 90 degree frustum at depth 1, and its right edge at twice that for aspect 2.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(2, 1, -1)), Vector3(1, 1, -1)));
  // A zero aspect has no valid projection and falls back to identity.
  EXPECT_EQ(Matrix4x4::Perspective(60.0f, 0.0f, 1.0f, 10.0f), Matrix4x4::identity);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheCube) {
  // Near and far are distances, so the box spans z = -0.5 to -10.5.
  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4, -2, -0.5f)), Vector3(-1, -1, -1)));
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(4, 2, -10.5f)), Vector3(1, 1, 1)));
  EXPECT_EQ(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), Matrix4x4::identity);
}

TEST(Matrix4x4, LookAtPlacesAndAims) {
  const Vector3 eye(1, 2, 3);
  const Vector3 target(4, 2, 3);
  Matrix4x4 m = Matrix4x4::LookAt(eye, target);
  EXPECT_TRUE(Near(m.GetPosition(), eye));
  // This matrix places an object rather than making a view: its +z axis points at the target, here
  // along +x.
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), Vector3::right));
  // In local space the target is straight ahead, 3 units away.
  EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(target), Vector3(0, 0, 3)));
}

}  // namespace
}  // namespace engine
