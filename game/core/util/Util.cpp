/*
 * Implements stateless helpers for walking transform hierarchies, measuring signed angles,
 * formatting times and ordinals, and reading an HTTP status. The hierarchy functions recurse
 * through children and accept a null start. The status functions form a chain: the header is found
 * first, its line is then parsed, and failures on either step are logged and reported as 0.
 */
#include "game/core/util/Util.h"

#include <charconv>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/http/HttpRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

using namespace engine;

void Util::SetLayerRecursively(GameObject* obj, int newLayer) {
  if (!obj) return;
  obj->SetLayer(newLayer);
  for (Transform* child : obj->transform().children()) SetLayerRecursively(&child->gameObject(), newLayer);
}

float Util::AngleSigned(const Vector3& a, const Vector3& b, const Vector3& axis) {
  // The axis should have unit length, as it scales only the sine part; the lengths of a and b
  // cancel out. From x to y about z the terms are 1 and 0, giving 90 degrees, and about -z they
  // give -90.
  return std::atan2(Vector3::Dot(axis, Vector3::Cross(a, b)), Vector3::Dot(a, b)) * 57.29578f;
}

Transform* Util::FindChildRecursive(Transform* transform, std::string_view name) {
  if (!transform) return nullptr;
  if (transform->gameObject().name == name) return transform;
  // A whole branch is searched before the next sibling, so a deep match under the first child
  // beats a direct child that comes later.
  for (Transform* child : transform->children()) {
    if (child->gameObject().name == name) return child;
    if (child->childCount() > 0)
      if (Transform* hit = FindChildRecursive(child, name)) return hit;
  }
  return nullptr;
}

void Util::GetTransformList(Transform* transform, std::vector<Transform*>& tList) {
  if (!transform) return;
  // For a root with children A and B, where A holds C, the order is C, A, B, root.
  for (Transform* child : transform->children()) GetTransformList(child, tList);
  tList.push_back(transform);
}

namespace {
std::string TwoDigits(long long v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}
}  // namespace

std::string Util::TimeToString(float time, bool includeHour) {
  if (!(time > 0)) return "0:00";
  // Far beyond any clock the game shows; keeps the conversion to an integer defined.
  constexpr double kLongest = 1e15;
  const long long whole = static_cast<long long>(std::floor(std::min(static_cast<double>(time), kLongest)));
  // 3725 seconds give "1:02:05" with the hour and "62:05" without it. Fractions are floored, so
  // 59.9 shows as "0:59".
  if (includeHour) {
    const long long hours = whole / 3600;
    return std::to_string(hours) + ":" + TwoDigits(whole % 3600 / 60) + ":" + TwoDigits(whole % 60);
  }
  return std::to_string(whole / 60) + ":" + TwoDigits(whole % 60);
}

std::string Util::OrdinalSuffix(int number) {
  const int tens = number % 100;
  const int ones = number % 10;
  const char* suffix = "th";
  // The last two digits decide the exceptions: 111 leaves 11 and takes "th", while 121 leaves 21
  // and takes "st". Negative remainders match no case.
  if (ones == 1 && tens != 11) {
    suffix = "st";
  } else if (ones == 2 && tens != 12) {
    suffix = "nd";
  } else if (ones == 3 && tens != 13) {
    suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

int Util::GetResponseCode(const HttpRequest& request) {
  if (request.responseHeaders().empty()) {
    Debug::LogError("no response headers.");
    return 0;
  }
  const std::optional<std::string> status = FindHttpHeader(request.responseHeaders(), "STATUS");
  if (!status) {
    Debug::LogError("response headers has no STATUS.");
    return 0;
  }
  return ParseResponseCode(*status);
}

int Util::ParseResponseCode(std::string_view statusLine) {
  const std::vector<std::string> parts = StringUtil::Split(statusLine, ' ');
  // A reason phrase is required: "HTTP/1.1 200" has only two parts and gives 0.
  if (parts.size() < 3) {
    Debug::LogError("invalid response status: " + std::string(statusLine));
    return 0;
  }
  const std::string& code = parts[1];
  int value = 0;
  const char* first = code.data();
  const char* last = code.data() + code.size();
  // from_chars rejects a plus sign, so one is skipped, except before a minus, where "+-5" must
  // stay invalid.
  if (first != last && *first == '+' && first + 1 != last && first[1] != '-') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // The whole part must be consumed, so "200x" is refused instead of being read as 200.
  if (ec != std::errc() || end != last || first == last) {
    Debug::LogError("invalid response code: " + code);
    return 0;
  }
  return value;
}

}  // namespace game
