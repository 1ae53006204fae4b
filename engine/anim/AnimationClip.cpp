// Reading clips and sending their events.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

void WarnNoReceiver(const std::string& function, const GameObject& g) {
  static std::set<std::string> warned;
  if (warned.insert(function).second)
    Debug::LogWarning("animation event " + function + " on " + g.name + " has no receiver");
}

}  // namespace

int AnimationClip::FireEvents(GameObject& target, double from, double to, bool inclusiveFrom, bool looping) const {
  if (events.empty() || !(to >= from)) return 0;
  if (!looping) {
    from = std::max(from, 0.0);
    to = std::min(to, 1.0);
    if (to < from) return 0;
  }
  const Ref<GameObject> alive(&target);
  int sent = 0;
  const long long first = static_cast<long long>(std::floor(from));
  const long long last = std::min(static_cast<long long>(std::floor(to)), first + 16);  // a huge step fires 16 loops at most
  for (long long k = first; k <= last; ++k) {
    for (const ClipEvent& e : events) {
      double at = static_cast<double>(k) + e.time;
      if (at > to || at < from || (at == from && !inclusiveFrom)) continue;
      if (!alive) return sent;  // an event destroyed its own object
      if (target.SendMessage(e.function, e.argument) == 0) WarnNoReceiver(e.function, target);
      ++sent;
    }
  }
  return sent;
}

std::optional<AnimationClip> AnimationClip::Parse(std::string name, const Json& j, std::string& error) {
  AnimationClip c;
  c.name = std::move(name);
  if (!j.is_object()) return error = "a clip must be an object", std::nullopt;
  if (j.contains("length")) {
    if (!Finite(j["length"]) || j["length"].get<double>() <= 0) return error = "\"length\" must be a number > 0", std::nullopt;
    c.length = j["length"].get<float>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return error = "\"loop\" must be true or false", std::nullopt;
    c.loop = j["loop"].get<bool>();
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return error = "\"curves\" must be a list", std::nullopt;
    for (const Json& cj : j["curves"]) {
      if (!cj.is_object() || !cj.contains("property") || !cj["property"].is_string() || !cj.contains("keys") ||
          !cj["keys"].is_array() || cj["keys"].empty())
        return error = "a curve needs \"property\" and a list of \"keys\"", std::nullopt;
      ClipCurve curve;
      curve.property = cj["property"].get<std::string>();
      if (cj.contains("path")) {
        if (!cj["path"].is_string()) return error = "a curve's \"path\" must be a text", std::nullopt;
        curve.path = cj["path"].get<std::string>();
      }
      std::vector<Keyframe> keys;
      std::vector<bool> linear;
      for (const Json& k : cj["keys"]) {
        bool two = k.is_array() && k.size() == 2 && Finite(k[0]) && Finite(k[1]);
        bool four = k.is_array() && k.size() == 4 && Finite(k[0]) && Finite(k[1]) && Finite(k[2]) && Finite(k[3]);
        if (!two && !four) return error = "a key must be [seconds, value] or [seconds, value, in, out]", std::nullopt;
        keys.emplace_back(k[0].get<float>(), k[1].get<float>(), four ? k[2].get<float>() : 0.0f, four ? k[3].get<float>() : 0.0f);
        linear.push_back(two);
      }
      for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i].time > keys[i - 1].time)) return error = "a curve's key times must increase", std::nullopt;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!linear[i]) continue;
        if (i > 0) keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
        if (i + 1 < keys.size()) keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      }
      curve.curve = AnimationCurve(std::move(keys));
      c.curves.push_back(std::move(curve));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return error = "\"events\" must be a list", std::nullopt;
    for (const Json& ej : j["events"]) {
      if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string() || ej["function"].get<std::string>().empty())
        return error = "an event needs a \"function\" name", std::nullopt;
      ClipEvent e;
      e.function = ej["function"].get<std::string>();
      if (ej.contains("time") && Finite(ej["time"])) e.time = ej["time"].get<float>();
      else if (ej.contains("seconds") && Finite(ej["seconds"])) e.time = ej["seconds"].get<float>() / c.length;
      else return error = "event " + e.function + " needs \"time\" (normalised) or \"seconds\"", std::nullopt;
      if (e.time < 0 || e.time > 1) return error = "event " + e.function + " lies outside the clip", std::nullopt;
      if (ej.contains("int") && ej["int"].is_number_integer()) e.argument = ej["int"].get<int>();
      else if (ej.contains("float") && Finite(ej["float"])) e.argument = ej["float"].get<float>();
      else if (ej.contains("string") && ej["string"].is_string()) e.argument = ej["string"].get<std::string>();
      else if (ej.contains("bool") && ej["bool"].is_boolean()) e.argument = ej["bool"].get<bool>();
      c.events.push_back(std::move(e));
    }
    std::stable_sort(c.events.begin(), c.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return c;
}

}  // namespace engine
