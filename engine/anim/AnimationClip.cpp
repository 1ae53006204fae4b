// Reading clips and sending their events.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

namespace {

// Turns authored JSON into clips and sends a clip's events for a span of normalised time. Parse
// stops at the first bad entry, returning nothing and leaving the reason in the error text. It
// establishes what FireEvents relies on: event times within 0..1 and sorted. FireEvents keeps no
// playback position, so the caller passes the time before and after each step, and spans that join
// end to start send an event once.
bool Finite(const Json& v) { return v.IsNumber() && std::isfinite(v.AsFloat()); }

// Warns once per function name for the whole run, so a looping clip does not flood the log.
void WarnNoReceiver(const std::string& function, const GameObject& g) {
  static std::set<std::string> warned;
  if (warned.insert(function).second)
    Debug::LogWarning("animation event " + function + " on " + g.name + " has no receiver");
}

}  // namespace

int AnimationClip::FireEvents(GameObject& target, double from, double to, bool inclusiveFrom, bool looping) const {
  // The negated test also turns away NaN; time running backwards sends nothing.
  if (events.empty() || !(to >= from)) return 0;
  // A single run is cut to 0..1: a step from 0.9 to 1.3 covers (0.9, 1], and the next one,
  // starting at 1.3, returns here with nothing.
  if (!looping) {
    from = std::max(from, 0.0);
    to = std::min(to, 1.0);
    if (to < from) return 0;
  }
  const Ref<GameObject> alive(&target);
  int sent = 0;
  // Each whole number is one loop. From 0.8 to 2.1 with an event at 0.5, k runs 0 to 2 and gives
  // 0.5, 1.5 and 2.5; only 1.5 lies in the span.
  const long long first = static_cast<long long>(std::floor(from));
  const long long last = std::min(static_cast<long long>(std::floor(to)),
                                  first + 16);  // a huge step fires 16 loops at most
  for (long long k = first; k <= last; ++k) {
    for (const ClipEvent& e : events) {
      double at = static_cast<double>(k) + e.time;
      if (at > to || at < from || (at == from && !inclusiveFrom)) continue;
      if (!alive) return sent;  // an event destroyed its own object
      if (target.SendMessage(e.function, e.argument) == 0) WarnNoReceiver(e.function, target);
      // Counted even without a receiver, so the result is the number of events due, not of those
      // handled.
      ++sent;
    }
  }
  return sent;
}

std::optional<AnimationClip> AnimationClip::Parse(std::string name, const Json& j, std::string& error) {
  AnimationClip c;
  c.name = std::move(name);
  if (!j.IsObject()) return error = "a clip must be an object", std::nullopt;
  // Read before the events, since "seconds" is divided by it.
  if (j.Contains("length")) {
    if (!Finite(j["length"]) || j["length"].AsDouble() <= 0)
      return error = "\"length\" must be a number > 0", std::nullopt;
    c.length = j["length"].AsFloat();
  }
  if (j.Contains("loop")) {
    if (!j["loop"].IsBool()) return error = "\"loop\" must be true or false", std::nullopt;
    c.loop = j["loop"].AsBool();
  }
  if (j.Contains("curves")) {
    if (!j["curves"].IsArray()) return error = "\"curves\" must be a list", std::nullopt;
    for (const Json& cj : j["curves"].Items()) {
      if (!cj.IsObject() || !cj.Contains("property") || !cj["property"].IsString() || !cj.Contains("keys") ||
          !cj["keys"].IsArray() || cj["keys"].Empty())
        return error = "a curve needs \"property\" and a list of \"keys\"", std::nullopt;
      ClipCurve curve;
      curve.property = cj["property"].AsString();
      if (cj.Contains("path")) {
        if (!cj["path"].IsString()) return error = "a curve's \"path\" must be a text", std::nullopt;
        curve.path = cj["path"].AsString();
      }
      std::vector<Keyframe> keys;
      // Remembers which keys had two numbers; their tangents need both neighbours, so they wait
      // until all keys are read.
      std::vector<bool> linear;
      for (const Json& k : cj["keys"].Items()) {
        bool two = k.IsArray() && k.Size() == 2 && Finite(k[0]) && Finite(k[1]);
        bool four = k.IsArray() && k.Size() == 4 && Finite(k[0]) && Finite(k[1]) && Finite(k[2]) && Finite(k[3]);
        if (!two && !four) return error = "a key must be [seconds, value] or [seconds, value, in, out]", std::nullopt;
        keys.emplace_back(k[0].AsFloat(), k[1].AsFloat(), four ? k[2].AsFloat() : 0.0f, four ? k[3].AsFloat() : 0.0f);
        linear.push_back(two);
      }
      // Strictly increasing times also keep the slope divisions below from dividing by zero.
      for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i].time > keys[i - 1].time)) return error = "a curve's key times must increase", std::nullopt;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!linear[i]) continue;
        // For keys [0, 0], [0.5, 1], [1, 0] the middle one gets an in tangent of 2 and an out
        // tangent of -2. The outer sides of the first and last key stay 0.
        if (i > 0) keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
        if (i + 1 < keys.size())
          keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      }
      curve.curve = AnimationCurve(std::move(keys));
      c.curves.push_back(std::move(curve));
    }
  }
  if (j.Contains("events")) {
    if (!j["events"].IsArray()) return error = "\"events\" must be a list", std::nullopt;
    for (const Json& ej : j["events"].Items()) {
      if (!ej.IsObject() || !ej.Contains("function") || !ej["function"].IsString() || ej["function"].AsString().empty())
        return error = "an event needs a \"function\" name", std::nullopt;
      ClipEvent e;
      e.function = ej["function"].AsString();
      // A usable "time" wins over "seconds". In a clip of 0.8 s, 0.2 seconds becomes 0.25.
      if (ej.Contains("time") && Finite(ej["time"])) e.time = ej["time"].AsFloat();
      else if (ej.Contains("seconds") && Finite(ej["seconds"])) e.time = ej["seconds"].AsFloat() / c.length;
      else return error = "event " + e.function + " needs \"time\" (normalised) or \"seconds\"", std::nullopt;
      if (e.time < 0 || e.time > 1) return error = "event " + e.function + " lies outside the clip", std::nullopt;
      // The first key with a matching type gives the argument, in this order; with none it stays a
      // default Variant.
      if (ej.Contains("int") && ej["int"].IsInteger()) e.argument = static_cast<int>(ej["int"].AsInt());
      else if (ej.Contains("float") && Finite(ej["float"])) e.argument = ej["float"].AsFloat();
      else if (ej.Contains("string") && ej["string"].IsString()) e.argument = ej["string"].AsString();
      else if (ej.Contains("bool") && ej["bool"].IsBool()) e.argument = ej["bool"].AsBool();
      c.events.push_back(std::move(e));
    }
    // Stable, so events at the same time are sent in their authored order.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return c;
}

}  // namespace engine
