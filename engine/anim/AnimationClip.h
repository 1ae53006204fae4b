// A clip: curves over its length that set properties of named nodes, and events at normalised
// times that call operations by name on the animated object's behaviours. Authored as
//   {"length": seconds, "loop": false,
//    "curves": [{"path": "Child/Node" ("" = the object itself), "property": "localPosition.x",
//                "keys": [[seconds, value] | [seconds, value, inTangent, outTangent], ...]}],
//    "events": [{"time": 0.5 (normalised) | "seconds": 0.2, "function": "End",
//                "int": 1 | "float": 0.5 | "string": "x" | "bool": true}]}
// Keys of two numbers get linear tangents (straight lines between keys).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Value.h"

#include "engine/core/AnimationCurve.h"
#include "engine/scene/Variant.h"

namespace engine {

class GameObject;

struct ClipCurve {
  std::string path;
  std::string property;
  AnimationCurve curve;
};

struct ClipEvent {
  float time = 0;  // normalised, 0..1
  std::string function;
  Variant argument;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // in time order

  // Sends the events whose normalised time lies in (from, to] ([from, to] when `inclusiveFrom`),
  // counting loops when `looping` (otherwise the events happen once, in 0..1), to `target`
  // through SendMessage. Returns how many were sent.
  int FireEvents(GameObject& target, double from, double to, bool inclusiveFrom, bool looping) const;

  static std::optional<AnimationClip> Parse(std::string name, const Json& j, std::string& error);
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
