// Util: static helpers shared by the game: weighted random choice, layer and child searches,
// signed angles, clock and ordinal texts, and the status code of an HTTP response.
#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class HttpRequest;
class Transform;
}  // namespace engine

namespace game {

class Util {
 public:
  // r is drawn uniformly in [0, sum of weights] (both ends); the first choice whose running
  // total reaches r wins, the first choice when none does. A negative, NaN or infinite weight
  // counts as 0. Lists of different lengths (or empty ones) draw nothing and give the first
  // choice, or a default value when there is none.
  template <class T>
  static T WeightedChoice(const std::vector<float>& weights, const std::vector<T>& choices);

  static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
  // Degrees in [-180, 180] from a to b about the axis.
  static float AngleSigned(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& axis);
  // The first transform of that name in depth-first order, the start itself first; null if none.
  static engine::Transform* FindChildRecursive(engine::Transform* transform, std::string_view name);
  // Appends the hierarchy in post-order: every transform after its descendants, the start last.
  static void GetTransformList(engine::Transform* transform, std::vector<engine::Transform*>& tList);

  // "m:ss", or "h:mm:ss" with the hour; "0:00" for 0 or less (and for NaN).
  static std::string TimeToString(float time, bool includeHour);
  // 1st, 2nd, 3rd, 4th, 11th, 21st, ...; negative numbers take "th".
  static std::string OrdinalSuffix(int number);

  // The status of a finished request from its "STATUS" header, or 0 (with an error line).
  static int GetResponseCode(const engine::HttpRequest& request);
  // The second blank-separated part of "HTTP/1.1 200 OK" as a number, or 0 (with an error line).
  static int ParseResponseCode(std::string_view statusLine);

 private:
  static float UsableWeight(float w) { return std::isfinite(w) && w > 0 ? w : 0.0f; }
};

template <class T>
T Util::WeightedChoice(const std::vector<float>& weights, const std::vector<T>& choices) {
  // The walk runs over the weights, so extra choices are never reached; fewer would be read past.
  if (weights.size() > choices.size() || choices.empty()) {
    engine::Debug::LogError(
        engine::Str("WeightedChoice: ", weights.size(), " weights for ", choices.size(), " choices"));
    return choices.empty() ? T{} : choices.front();
  }
  float sum = 0;
  for (float w : weights) sum += UsableWeight(w);
  const float r = engine::Random::Range(0.0f, sum);
  float running = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    running += UsableWeight(weights[i]);
    if (running >= r) return choices[i];
  }
  return choices.front();
}

}  // namespace game
