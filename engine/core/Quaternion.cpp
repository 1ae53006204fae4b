// Quaternion construction, conversion to and from Euler angles, and interpolation.
#include "engine/core/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// A factor of -1 gives the same rotation with the opposite sign, which the interpolators use to
// take the shorter way.
Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

// Brings an angle into [0, 360): -90 becomes 270.
float WrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r == 0.0) {
    return 0.0f;
  }
  if (r < 0.0) {
    r += 360.0;
  }
  float f = static_cast<float>(r);
  // A tiny negative angle such as -1e-9 becomes just under 360 as a double but rounds to 360 as a
  // float, so it is returned as 0.
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Degrees to half the angle in radians, as quaternions store half angles: 90 gives about 0.785,
  // so Euler(0, 90, 0) is about (0, 0.707, 0, 0.707).
  auto half = [](float deg) { return static_cast<double>(deg) * (3.14159265358979323846 / 360.0); };
  double hx = half(xDeg), hy = half(yDeg), hz = half(zDeg);
  Quaternion qx{static_cast<float>(std::sin(hx)), 0.0f, 0.0f, static_cast<float>(std::cos(hx))};
  Quaternion qy{0.0f, static_cast<float>(std::sin(hy)), 0.0f, static_cast<float>(std::cos(hy))};
  Quaternion qz{0.0f, 0.0f, static_cast<float>(std::sin(hz)), static_cast<float>(std::cos(hz))};
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  // Matrix of Ry * Rx * Rz: m12 = -sin(x), m02/m22 give y, m10/m11 give z.
  double m12 = 2.0 * (qy * qz - qw * qx);
  double ex, ey, ez;
  // asin yields x within -90..90 only, so the angles may differ from those given to Euler while
  // the rotation is the same: (100, 0, 0) reads back as (80, 180, 180).
  if (std::fabs(m12) < 0.999999) {
    ex = std::asin(-m12);
    ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
    ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
  } else {
    // Gimbal lock: only y - z (or y + z) is defined, so z takes 0.
    ex = m12 < 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
    // The usual terms for y both carry a factor cos(x), which is near zero here, so y is read from
    // m20 and m00 instead.
    ey = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
    ez = 0.0;
  }
  constexpr double toDeg = 180.0 / 3.14159265358979323846;
  return {WrapDegrees(ex * toDeg), WrapDegrees(ey * toDeg), WrapDegrees(ez * toDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.normalized();
  // A zero axis names no direction, so there is no turn.
  if (n.sqrMagnitude() == 0.0f) {
    return identity;
  }
  double half = static_cast<double>(angleDeg) * (3.14159265358979323846 / 360.0);
  float s = static_cast<float>(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Rounding can push w slightly past 1, where acos and the square root below would give NaN.
  float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angleDeg = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
  float s = std::sqrt(1.0f - cw * cw);
  // `s` is the sine of the half angle. Near zero the axis is undefined and dividing by it would
  // blow up, so +X stands in.
  axis = s < 1e-6f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

// Expects orthonormal, right-handed axes. Each branch divides by four times a component that is
// large for that matrix, which avoids dividing by a value near zero.
Quaternion Quaternion::FromAxes(const Vector3& r, const Vector3& u, const Vector3& f) {
  // Columns r, u, f; m[row][col].
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    // Here `s` is 4w, since trace + 1 equals 4w² for a rotation matrix.
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // `s` is 4x here. A half turn about X has diagonal (1, -1, -1): the trace is -1, `s` is 4 and
    // the result is (1, 0, 0, 0).
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) {
    return identity;
  }
  // The order of both cross products matters: +Y x +Z gives +X, and swapping the operands would
  // point the axis the other way.
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() == 0.0f) {
    // Up is parallel to forward (or zero): the shortest turn from +Z is the best answer.
    return FromToRotation(Vector3::forward, f);
  }
  Vector3 u = Vector3::Cross(f, r);
  return FromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
    return identity;
  }
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) {
    return identity;
  }
  // The general formula below would normalize a vector close to zero here, so this case needs its
  // own axis.
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // `from` lies along X, so its cross product with +X vanishes and +Y is used instead.
    if (axis.sqrMagnitude() < 1e-6f) {
      axis = Vector3::Cross(Vector3::up, a);
    }
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
  // quaternion scaled by 2cos(angle / 2). Normalizing removes that factor without any
  // trigonometry.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// A `t` outside [0, 1] carries on along the same arc past either end.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion qa = Normalize(a);
  Quaternion qb = Normalize(b);
  double d = Dot(qa, qb);
  // q and -q are the same rotation, so flipping one end when the dot product is negative takes the
  // shorter arc.
  if (d < 0.0) {
    d = -d;
    qb = Scaled(qb, -1.0f);
  }
  double wa, wb;
  // With nearly equal ends sin(theta) approaches zero, so plain linear weights replace the
  // division. The normalization at the end restores unit length.
  if (d > 0.9995) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(d);
    double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  auto mix = [&](float p, float q) { return static_cast<float>(wa * p + wb * q); };
  return Normalize({mix(qa.x, qb.x), mix(qa.y, qb.y), mix(qa.z, qb.z), mix(qa.w, qb.w)});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // Same shorter-way flip as in SlerpUnclamped. The blend is a straight line normalized
  // afterwards, so the turning speed is not constant over `t`.
  Quaternion qb = Dot(a, b) < 0.0f ? Scaled(b, -1.0f) : b;
  return Normalize({a.x + (qb.x - a.x) * t, a.y + (qb.y - a.y) * t, a.z + (qb.z - a.z) * t, a.w + (qb.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Avoids dividing by zero below. Angle reports tiny differences as 0, so the last small step
  // lands exactly on `to`.
  if (angle == 0.0f) {
    return to;
  }
  // Ends 90 degrees apart with a step of 30 give t = 1/3. The cap at 1 prevents overshooting,
  // while a negative step turns away from `to`.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = Mathf::Min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // The absolute value makes q and -q count as equal. Close to 1 acos magnifies rounding noise, so
  // differences under roughly 0.16 degrees read as 0.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

// Dividing the conjugate by the squared length also inverts quaternions that are not unit length:
// (0, 0, 0, 2) gives (0, 0, 0, 0.5).
Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n < 1e-20f) {
    return identity;
  }
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float mag = std::sqrt(Dot(q, q));
  // A quaternion of almost no length holds no rotation, so identity is returned rather than
  // dividing by about zero.
  if (mag < 1e-10f) {
    return identity;
  }
  return Scaled(q, 1.0f / mag);
}

// Neither side is normalized here, so the threshold is meaningful only for unit quaternions.
bool Quaternion::operator==(const Quaternion& o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }

}  // namespace engine
