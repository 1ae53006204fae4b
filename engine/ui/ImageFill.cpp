#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Angles are worked out in a frame where each quadrant of the sweep is a unit square, so
// a quarter of a quadrant's fill always reaches its diagonal, whatever the image's aspect.
struct RadialFrame {
  Vector2 center;  // in the unit square
  Vector2 scale;   // unit square offsets times this give the angle frame
  float start;     // degrees, where a clockwise sweep begins
  float total;     // degrees of a full fill
};

RadialFrame FrameFor(FillMethod method, int origin) {
  origin &= 3;
  switch (method) {
    case FillMethod::Radial90: {
      const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      return {corners[origin], {1, 1}, 90.0f - 90.0f * origin, 90.0f};
    }
    case FillMethod::Radial180: {
      const Vector2 sides[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const Vector2 scales[4] = {{2, 1}, {1, 2}, {2, 1}, {1, 2}};
      return {sides[origin], scales[origin], 180.0f - 90.0f * origin, 180.0f};
    }
    default: return {{0.5f, 0.5f}, {2, 2}, -90.0f + 90.0f * origin, 360.0f};
  }
}

// Where a ray from the frame's origin at `deg` leaves the box [lo, hi].
Vector2 Exit(float deg, const Vector2& lo, const Vector2& hi) {
  float a = deg * Mathf::Deg2Rad;
  Vector2 d(std::cos(a), std::sin(a));
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, hi.x / d.x);
  if (d.x < -1e-6f) t = std::min(t, lo.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, hi.y / d.y);
  if (d.y < -1e-6f) t = std::min(t, lo.y / d.y);
  if (t > 1e8f || t < 0) t = 0;
  return d * t;
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

std::vector<std::vector<Vector2>> FillOutlines(FillMethod method, int origin, float amount, bool clockwise) {
  if (!(amount > 0)) return {};
  amount = std::min(amount, 1.0f);
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    const bool far = (origin & 1) != 0;
    float lo = far ? 1 - amount : 0, hi = far ? 1 : amount;
    if (method == FillMethod::Horizontal) return {{{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}}};
    return {{{0, lo}, {1, lo}, {1, hi}, {0, hi}}};
  }
  RadialFrame f = FrameFor(method, origin);
  const Vector2 lo((0 - f.center.x) * f.scale.x, (0 - f.center.y) * f.scale.y);
  const Vector2 hi((1 - f.center.x) * f.scale.x, (1 - f.center.y) * f.scale.y);
  // The sweep runs counter-clockwise (increasing angle) from `from` over `sweep` degrees.
  const float sweep = amount * f.total;
  float from;
  if (clockwise) from = f.start - sweep;
  else from = f.total < 360 ? f.start - f.total : f.start;
  std::vector<float> angles{from};
  const Vector2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  std::vector<float> inner;
  for (const Vector2& c : corners) {
    if (c.sqrMagnitude() < 1e-12f) continue;  // the fan's own corner
    float rel = Wrap360(std::atan2(c.y, c.x) * Mathf::Rad2Deg - from);
    if (rel > 1e-4f && rel < sweep - 1e-4f) inner.push_back(rel);
  }
  std::sort(inner.begin(), inner.end());
  for (float r : inner) angles.push_back(from + r);
  angles.push_back(from + sweep);
  std::vector<Vector2> outline{f.center};
  for (float a : angles) {
    Vector2 e = Exit(a, lo, hi);
    outline.push_back(Vector2(f.center.x + e.x / f.scale.x, f.center.y + e.y / f.scale.y));
  }
  return {outline};
}

}  // namespace engine
