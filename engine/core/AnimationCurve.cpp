// AnimationCurve evaluation and key editing.
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Evaluates a curve through keyframes and edits its key list. SetKeys, AddKey and MoveKey keep
// keys_ ordered by time alone, and Evaluate depends on that order for its binary search. The
// static builders go through the constructor and so through SetKeys. AddKey refuses a time already
// present, while SetKeys and MoveKey allow equal times.
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) {
    return 0.0f;
  }
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  // NaN must be caught here: it compares false with everything, so the search below would return
  // end().
  if (std::isnan(t) || t <= first.time) {
    return first.value;
  }
  if (t >= last.time) {
    return last.value;
  }
  // first.time < t < last.time, so both neighbours exist and k1.time > k0.time.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  // A step holds k0's value until k1's time, and infinity stays out of the polynomial.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
    return k0.value;
  }
  float dt = k1.time - k0.time;
  float s = (t - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the 0..1 span of s. From 0 to 1
  // with flat tangents, s = 0.25 gives 0.15625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  if (it != keys_.end() && it->time == key.time) {
    return -1;
  }
  auto index = it - keys_.begin();
  keys_.insert(it, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) {
    keys_.erase(keys_.begin() + index);
  }
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) {
    return -1;
  }
  keys_.erase(keys_.begin() + index);
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  auto newIndex = it - keys_.begin();
  keys_.insert(it, key);
  return static_cast<int>(newIndex);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would make the slope below divide by zero.
  if (t0 == t1) {
    return AnimationCurve({Keyframe(t0, v1)});
  }
  float slope = (v1 - v0) / (t1 - t0);
  // With both inner tangents equal to the slope, the cubic reduces to a straight line.
  return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) {
    return AnimationCurve({Keyframe(t0, v)});
  }
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) {
    return AnimationCurve({Keyframe(t0, v1)});
  }
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

}  // namespace engine
