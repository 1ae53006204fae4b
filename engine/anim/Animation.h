// Animation: the legacy clip player. Its clips come from an animator file's "clips" section
// (field "clips": "UI/SettingsToggle") or from code (AddClip). Play(name) stops the others and
// plays that clip (from where it is, if it already plays); CrossFade fades it in and the others
// out; PlayQueued starts it when the others are done (or at once, QueueMode::PlayNow).
// Updated in FramePhase::PostRoutines with the scaled frame time; events at normalised times
// call operations by name on this object's behaviours.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PropertyBinding.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class QueueMode { CompleteOthers, PlayNow };

class AnimationState {
 public:
  std::string name;
  AnimationClipRef clip;
  float time = 0;  // seconds
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's loop flag decides

  float length() const { return clip ? clip->length : 0; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  void SetNormalizedTime(float t) { time = t * length(); }

 private:
  friend class Animation;
  float fadeTarget = 1, fadeSpeed = 0;  // weight per second towards fadeTarget
  bool stopAtZero = false;
  bool fresh = false;      // started since the last step: events at its start time still fire
  bool finishing = false;  // reached its end this step: sampled once more, then stopped
};

class Animation : public Behaviour {
 public:
  AnimatorControllerRef clips;
  std::string clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  bool Play();
  bool Play(const std::string& name);
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  void PlayQueued(const std::string& name, QueueMode mode = QueueMode::CompleteOthers);
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // The clip's state (speed, time, length...), or nullptr.
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  int GetClipCount() const;
  void AddClip(AnimationClipRef c, std::string name);

  void Step(float deltaTime);
  static void UpdateAll();
  // "Play" for messages, buttons and events (operations called by name return nothing).
  void PlayByName(const std::string& name) { Play(name); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder& t);

 private:
  void EnsureStates();
  void Begin(AnimationState& s, float weight);
  WrapMode WrapOf(const AnimationState& s) const;
  void Sample();

  AnimatorControllerRef loaded_;
  std::vector<std::unique_ptr<AnimationState>> states_;  // stable addresses for GetState
  std::vector<std::pair<std::string, QueueMode>> queue_;
  std::vector<AnimationClipRef> extra_;
  PropertyBinding binding_;
};

}  // namespace engine
