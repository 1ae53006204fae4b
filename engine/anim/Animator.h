// Animator: runs a state machine (AnimatorController.h) on its object, once per frame in
// FramePhase::PostRoutines, so what Update set (a trigger) takes effect in the same frame and
// the new state reads from the next Update on. Per layer: time advances by the frame's delta
// (unscaled with `unscaledTime`) x speed x the state's speed / its length; the clip's events in
// the span are sent (SendMessage on this object); then the first transition that holds fires
// (any-state transitions first, then the state's, in order), at most one per layer per frame.
// A fired transition consumes the triggers of its conditions; other triggers stay set until
// consumed or reset. The current state is the destination from the moment a transition fires;
// its `duration` only cross-fades the animated properties. An exit time e < 1 is met in the
// frame that crosses e in any loop (k + e); e >= 1 from the frame that reaches it on.
// Deactivating the object resets states and parameters when it comes back (unless
// keepStateOnDisable); disabling only the component pauses it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PropertyBinding.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

struct AnimatorStateInfo {
  std::string name;  // "" when there is no state (no controller, bad layer)
  std::string layer;
  float normalizedTime = 0;  // keeps growing past 1 (loops counted)
  float length = 0;          // seconds
  float speed = 1;
  bool loop = false;
  // "State" or "Layer.State".
  bool IsName(std::string_view n) const;
};

class Animator : public Behaviour {
 public:
  AnimatorControllerRef controller;
  float speed = 1;
  bool unscaledTime = false;
  bool keepStateOnDisable = false;
  bool writeDefaults = true;

  ~Animator() override;

  void SetController(AnimatorControllerRef c);

  // Unknown names (or the wrong type) do nothing and read as 0 / false.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being cross-faded from, while a transition's duration runs.
  AnimatorStateInfo GetPreviousAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, std::string_view state) const;
  int layerCount() const;
  std::string GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Jumps to the state now ("State" or "Layer.State"; layer -1 searches every layer).
  void Play(const std::string& state) { Play(state, -1, 0); }
  void Play(std::string_view state, int layer, float normalizedTime = 0);
  void CrossFade(std::string_view state, float seconds, int layer = -1);
  // States and parameters back to their defaults; nodes bound again.
  void Rebind();

  // Advances by `deltaTime` seconds (the frame does this with the frame's delta).
  void Step(float deltaTime);
  static void UpdateAll();

  // The last triggers set (most recent last, at most 64): what tests of game code look at.
  const std::vector<std::string>& triggerHistory() const { return triggerHistory_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder& t);

 private:
  struct LayerRun {
    int state = 0;
    double time = 0;  // normalised
    bool entered = true;
    int previous = -1;
    double previousTime = 0;
    float fade = 0, fadeDuration = 0;
    float weight = 1;
    // Every any-state transition of the layer waits on a trigger: with none set, none holds.
    bool anyNeedsTrigger = false;
    // No transition out of `quietState` can fire while the values stay as at `quietVersion`:
    // none held then and none waits on time.
    int quietState = -1;
    std::uint64_t quietVersion = 0;
    // While the animator is held (see held_): the state's speed and length as the time step
    // reads them, and whether its clip is blended (held at its end, so only while time >= 1).
    float heldSpeed = 1, heldLength = 1;
    bool heldAtEnd = false;
    const AnimationClip* heldEvents = nullptr;  // the held state's clip when it has events
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
    AnimatorParameterType type = AnimatorParameterType::Trigger;  // the parameter's, kept beside its value
  };
  void Reset();
  bool Holds(const AnimatorTransition& t, const LayerRun& run, double before) const;
  void Enter(LayerRun& run, int state, float offset, float duration);
  int Param(const std::string& name, AnimatorParameterType type) const;
  void SetTriggerValue(std::size_t parameter, bool value);
  template <class T>
  void Store(T& slot, T value);
  void Sample();
  // Whether the next frames, until something changes a state, a value or a weight, only move
  // time on, send the clips' events and write the same pose again: every layer quiet, not
  // fading, and blending a clip at its end or nothing.
  bool CanHold();
  void StepHeld(float dt);
  void StepHeldWithEvents(float dt);
  // The pose of a held frame: written again while every clip is at its end, else sampled.
  void EndHeldFrame(bool atEnd);
  void StepFull(float dt);
  // The layers from `first` on: time, events, transitions; then the pose. With `resumedState`
  // >= 0 the first one's time moved on from `resumedBefore` and its events were sent already.
  void RunLayers(double scaled, std::size_t first, int resumedState, double resumedBefore);

  friend struct AnimatorList;
  static constexpr std::size_t kUnlisted = ~std::size_t{0};
  void SetMayRun(bool value);
  // Asks for the memory the next steps read, a few animators ahead of the pass.
  void PrefetchObject() const;
  void PrefetchData() const;

  // What every frame reads comes first (a held pose touches few cache lines).
  AnimatorControllerRef running_;  // the controller the runs below belong to
  std::vector<LayerRun> layers_;
  int setTriggers_ = 0;  // how many triggers are set now
  std::uint64_t valuesVersion_ = 0;  // moves on with every change of a parameter's value
  bool held_ = false;
  bool heldEvents_ = false;  // some held layer's clip has events
  std::uint64_t heldVersion_ = 0;  // valuesVersion_ when held_ was found
  PropertyBinding binding_;
  std::vector<Value> values_;
  std::size_t listIndex_ = kUnlisted;  // place in the frame's list, from Awake on
  std::vector<PropertyBinding::BlendInput> blends_;  // this frame's, when too many for the stack
  bool resetOnEnable_ = false;
  std::vector<std::string> triggerHistory_;
};

}  // namespace engine
