// An animator's state machine, read from data/animators/<name>.json:
//   {"parameters": {"On": "trigger", "Active": {"type": "bool", "default": true},
//                   "Count": "int", "Speed": {"type": "float", "default": 1}},
//    "clips": {"<clip name>": <clip, see AnimationClip.h>, ...},
//    "layers": [{"name": "Base Layer", "weight": 1, "default": "<state>",
//                "states": {"<state>": {"clip": "<clip name>" | inline "length"/"loop"/"curves"/"events",
//                                       "speed": 1, "transitions": [<transition>...]}, ...},
//                "any": [<transition>...]}]}
//   <transition>: {"to": "<state>", "when": [<condition>...], "exitTime": 0.9 (normalised;
//                  absent = no exit time), "duration": seconds, "offset": normalised,
//                  "self": true (any-state only: may re-enter the current state, consuming its
//                  trigger; set false for any-state transitions on a bool, or they re-enter
//                  every frame)}
//   <condition>: {"param": "On"} (a trigger, or a bool being true), {"param": "Active", "is": false},
//                {"param": "Count", "op": "==" | "!=" | ">" | "<", "value": 2}
// A state without clip lasts 1 s and doesn't loop. The first layer's weight is always 1.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Value.h"

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int destination = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;               // seconds of cross-fade
  float offset = 0;                 // normalised time the destination starts at
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;  // may be null
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  float length() const { return clip ? clip->length : 1.0f; }
  bool loop() const { return clip && clip->loop; }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;
  int FindState(std::string_view name) const;
};

class AnimatorController;
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClipRef> clips;  // named clips and the states' inline ones

  int FindParameter(std::string_view name) const;
  AnimationClipRef FindClip(std::string_view name) const;

  // Builds a controller; nullptr with the reasons in `errors` when any part is malformed.
  static AnimatorControllerRef Parse(std::string name, const Json& j, std::vector<std::string>& errors);
  // data/animators/<name>.json, loaded once; nullptr (with a log line) when missing or invalid.
  static AnimatorControllerRef Load(std::string_view name);
  // Replaces (or adds) the controller of that name (tests, code-built controllers).
  static void Register(AnimatorControllerRef controller);
  static void ClearCache();
  // Every controller name under data/animators.
  static std::vector<std::string> ListFiles();
};

}  // namespace engine
