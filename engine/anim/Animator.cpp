// The animator's per-frame run: time, events, transitions, then the animated properties.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorControllerField.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// Advances the awoken animators once a frame from one global list. For each layer a full step
// moves the normalised time, sends clip events and takes at most one transition; then the blended
// clips are written to the nodes. When no layer can change by itself and the visible clips rest at
// their ends, the animator is held, and later steps only move time, send events and repeat the
// last writes. Parameter changes raise a version number, which ends both the hold and the
// per-layer note that no transition can fire. Events may destroy the animator or swap its
// controller, so code after them checks both.
MF_COMPONENT(Animator);

// Every awoken animator in waking order. `mayRun` is false only from an OnDisable to the next
// OnEnable, while the animator cannot be active and enabled, so the frame passes it unread.
// A destroyed animator leaves a hole, closed at the start of the next frame's pass.
struct AnimatorList {
  struct Entry {
    Animator* animator = nullptr;
    bool mayRun = true;
  };
  // Never freed: animators held by statics may go after the list would have.
  static std::vector<Entry>& entries() {
    static auto* e = new std::vector<Entry>();
    return *e;
  }
  static bool& holes() {
    static bool h = false;
    return h;
  }
  // Moves live entries down in waking order and gives each animator its new place: with a hole at
  // 1, the entry at 2 moves to 1. This shifts places, so it must not run during a pass.
  static void Close() {
    auto& e = entries();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (!e[i].animator) continue;
      e[kept] = e[i];
      e[kept].animator->listIndex_ = kept;
      ++kept;
    }
    e.resize(kept);
    holes() = false;
  }
};

namespace {

double ClipSeconds(const AnimatorState& s, double normalized) {
  // Looping wraps and the rest clamps: at 2.25 in a 2 s clip, a loop samples 0.5 s and a single
  // run 2 s.
  double n = s.loop() ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
  return n * s.length();
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view n) const {
  // The info returned for a bad layer has no name and so matches nothing, not even an empty one.
  if (name.empty()) return false;
  if (n == name) return true;
  // Accepts the full form too: layer "Base" and state "Run" match "Base.Run", 4 + 1 + 3
  // characters. Comparing in place avoids building a string.
  return n.size() == layer.size() + 1 + name.size() && n.substr(0, layer.size()) == layer && n[layer.size()] == '.' &&
         n.substr(layer.size() + 1) == name;
}

void Animator::Describe(TypeBuilder& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .Field("writeDefaults", &Animator::writeDefaults)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

Animator::~Animator() {
  if (listIndex_ == kUnlisted) return;
  // The entry is emptied rather than erased, because a pass may be running and the other animators
  // store their places.
  AnimatorList::entries()[listIndex_].animator = nullptr;
  AnimatorList::holes() = true;
}

void Animator::SetMayRun(bool value) {
  if (listIndex_ != kUnlisted) AnimatorList::entries()[listIndex_].mayRun = value;
}

void Animator::Awake() {
  // Listed once only; a second entry would step the animator twice a frame.
  if (listIndex_ == kUnlisted) {
    listIndex_ = AnimatorList::entries().size();
    AnimatorList::entries().push_back({this, true});
  }
  Reset();
}

void Animator::OnEnable() {
  SetMayRun(true);
  // The reset put off by OnDisable happens here, so the parameters and state can still be read
  // while the object is inactive.
  if (resetOnEnable_) {
    resetOnEnable_ = false;
    Reset();
  }
  binding_.Unbind();  // the tree may have changed while away
}

void Animator::OnDisable() {
  SetMayRun(false);
  // Only an object going inactive loses its state. Switching off just this component keeps it.
  if (!gameObject().activeInHierarchy() && !keepStateOnDisable) resetOnEnable_ = true;
}

void Animator::SetController(AnimatorControllerRef c) {
  controller = std::move(c);
  Reset();
}

// Starts the current controller from its defaults: layers, parameter values and binding.
// References into layers_ and values_ are invalid after it.
void Animator::Reset() {
  held_ = false;
  running_ = controller;
  layers_.clear();
  values_.clear();
  setTriggers_ = 0;
  ++valuesVersion_;
  binding_.Unbind();
  if (!running_) return;
  for (const AnimatorLayer& l : running_->layers) {
    LayerRun run;
    run.state = l.defaultState;
    run.weight = l.weight;
    // True when every any-state transition waits on some trigger, and also when there are none.
    // RunLayers can then skip that list while no trigger is set.
    run.anyNeedsTrigger = std::all_of(l.anyState.begin(), l.anyState.end(), [&](const AnimatorTransition& t) {
      return std::any_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
        return running_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger;
      });
    });
    layers_.push_back(run);
  }
  // values_ runs parallel to the controller's parameters, so one index serves both.
  for (const AnimatorParameter& p : running_->parameters) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // A trigger starts unset whatever its default says, in agreement with setTriggers_ being 0.
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    v.type = p.type;
    values_.push_back(v);
  }
}

void Animator::Rebind() { Reset(); }

// Gives the parameter's index, or -1 if the name is unknown or has another type; setters then do
// nothing and getters return a zero value.
int Animator::Param(const std::string& n, AnimatorParameterType type) const {
  if (!running_) return -1;
  int i = running_->FindParameter(n);
  if (i < 0 || running_->parameters[static_cast<std::size_t>(i)].type != type) {
    Debug::LogVerbose("animator " + running_->name + " has no " + n + " of that type");
    return -1;
  }
  return i;
}

void Animator::SetTriggerValue(std::size_t parameter, bool value) {
  bool& b = values_[parameter].b;
  // Setting a set trigger again must not count twice, or setTriggers_ would not return to 0.
  if (b == value) return;
  b = value;
  setTriggers_ += value ? 1 : -1;
  ++valuesVersion_;
}

// Equal values compare alike in every condition (0 and -0 too); NaN counts as a change.
template <class T>
void Animator::Store(T& slot, T value) {
  if (!(slot == value)) ++valuesVersion_;
  slot = value;
}

void Animator::SetTrigger(const std::string& n) {
  // Recorded before any check, so names the controller lacks appear too; the latest 64 are kept.
  triggerHistory_.push_back(n);
  if (triggerHistory_.size() > 64) triggerHistory_.erase(triggerHistory_.begin());
  // The controller field can be assigned directly. Resetting now puts the value into the new
  // controller's set; the reset at the next step would otherwise wipe it.
  if (running_ != controller) Reset();
  if (int i = Param(n, AnimatorParameterType::Trigger); i >= 0) SetTriggerValue(static_cast<std::size_t>(i), true);
}
void Animator::ResetTrigger(const std::string& n) {
  if (int i = Param(n, AnimatorParameterType::Trigger); i >= 0) SetTriggerValue(static_cast<std::size_t>(i), false);
}
void Animator::SetBool(const std::string& n, bool v) {
  if (running_ != controller) Reset();
  if (int i = Param(n, AnimatorParameterType::Bool); i >= 0) Store(values_[static_cast<std::size_t>(i)].b, v);
}
bool Animator::GetBool(const std::string& n) const {
  int i = Param(n, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
void Animator::SetInteger(const std::string& n, int v) {
  if (running_ != controller) Reset();
  if (int i = Param(n, AnimatorParameterType::Int); i >= 0) Store(values_[static_cast<std::size_t>(i)].i, v);
}
int Animator::GetInteger(const std::string& n) const {
  int i = Param(n, AnimatorParameterType::Int);
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetFloat(const std::string& n, float v) {
  if (running_ != controller) Reset();
  if (int i = Param(n, AnimatorParameterType::Float); i >= 0) Store(values_[static_cast<std::size_t>(i)].f, v);
}
float Animator::GetFloat(const std::string& n) const {
  int i = Param(n, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
bool Animator::HasParameter(const std::string& n) const { return running_ && running_->FindParameter(n) >= 0; }

namespace {
AnimatorStateInfo InfoOf(const AnimatorLayer& l, int state, double time) {
  AnimatorStateInfo info;
  const AnimatorState& s = l.states[static_cast<std::size_t>(state)];
  info.name = s.name;
  info.layer = l.name;
  // Not wrapped: for a looping state 2.5 means halfway through its third round.
  info.normalizedTime = static_cast<float>(time);
  info.length = s.length();
  info.speed = s.speed;
  info.loop = s.loop();
  return info;
}
}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!running_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  return InfoOf(running_->layers[static_cast<std::size_t>(layer)], run.state, run.time);
}

AnimatorStateInfo Animator::GetPreviousAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  return InfoOf(running_->layers[static_cast<std::size_t>(layer)], run.previous, run.previousTime);
}

bool Animator::IsInTransition(int layer) const {
  return running_ && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<std::size_t>(layer)].previous >= 0;
}

bool Animator::HasState(int layer, std::string_view state) const {
  return running_ && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         running_->layers[static_cast<std::size_t>(layer)].FindState(state) >= 0;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

std::string Animator::GetLayerName(int layer) const {
  if (!running_ || layer < 0 || layer >= layerCount()) return "";
  return running_->layers[static_cast<std::size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  // The base layer has full weight whatever is stored; SetLayerWeight refuses layer 0 accordingly.
  return layer == 0 ? 1.0f : layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;
  layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
  // The weight changes the blend but not valuesVersion_, so the hold must be ended by hand.
  held_ = false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (running_ != controller) Reset();
  if (!running_) return;
  std::string_view name = state;
  // A prefix naming a layer overrides the argument: "Upper.Wave" looks for "Wave" in layer
  // "Upper". If no layer has that name, the text is searched whole.
  if (auto dot = state.find('.'); dot != std::string_view::npos) {
    for (std::size_t i = 0; i < running_->layers.size(); ++i)
      if (running_->layers[i].name == state.substr(0, dot)) {
        layer = static_cast<int>(i);
        name = state.substr(dot + 1);
      }
  }
  for (int i = 0; i < layerCount(); ++i) {
    // A negative layer means the first one that has the state.
    if (layer >= 0 && i != layer) continue;
    int s = running_->layers[static_cast<std::size_t>(i)].FindState(name);
    if (s < 0) continue;
    LayerRun& run = layers_[static_cast<std::size_t>(i)];
    held_ = false;
    // Playing directly cuts off a running fade.
    run.previous = -1;
    run.state = s;
    run.time = std::isfinite(normalizedTime) ? normalizedTime : 0;
    // Makes the next step include events lying exactly at the start time.
    run.entered = true;
    return;
  }
  Debug::LogVerbose("animator " + running_->name + " has no state " + std::string(state));
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
  if (running_ != controller) Reset();
  if (!running_) return;
  for (int i = 0; i < layerCount(); ++i) {
    if (layer >= 0 && i != layer) continue;
    int s = running_->layers[static_cast<std::size_t>(i)].FindState(state);
    if (s < 0) continue;
    Enter(layers_[static_cast<std::size_t>(i)], s, 0, std::max(0.0f, seconds));
    return;
  }
}

// Switches a layer's state, fading if the duration is positive. Only one outgoing state is kept: a
// fade begun during another drops the older state and fades from the current one.
void Animator::Enter(LayerRun& run, int state, float offset, float duration) {
  held_ = false;
  if (duration > 0) {
    run.previous = run.state;
    run.previousTime = run.time;
    run.fade = 0;
    run.fadeDuration = duration;
  } else {
    run.previous = -1;
  }
  run.state = state;
  run.time = offset;
  run.entered = true;
}

// Tests a transition against the layer's time and the parameters; `before` is the time ahead of
// this step. All conditions must hold, and an empty list passes.
bool Animator::Holds(const AnimatorTransition& t, const LayerRun& run, double before) const {
  if (t.hasExitTime) {
    const double e = t.exitTime, now = run.time;
    // From 1 upwards the exit time stays passed once reached. Below 1 it has to be crossed in this
    // step, once per loop: with 0.75, a step from 1.7 to 1.8 gives k = 1 and 1.75 > 1.7, so it
    // holds; the step from 1.8 to 1.9 does not, and the chance returns near 2.75.
    if (e >= 1) {
      if (now < e) return false;
    } else {
      double k = std::floor(now - e);
      if (k < 0 || k + e <= before) return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    switch (v.type) {
      case AnimatorParameterType::Trigger: ok = v.b; break;
      case AnimatorParameterType::Bool: ok = c.mode == ConditionMode::If ? v.b : !v.b; break;
      case AnimatorParameterType::Int: {
        // The threshold is a float, so it is rounded to the nearest integer: 2.6 compares as 3.
        auto thr = static_cast<int>(std::lround(c.threshold));
        ok = c.mode == ConditionMode::Equals     ? v.i == thr
             : c.mode == ConditionMode::NotEqual ? v.i != thr
             : c.mode == ConditionMode::Greater  ? v.i > thr
                                                 : v.i < thr;
        break;
      }
      case AnimatorParameterType::Float:
        // Equality satisfies neither side.
        ok = c.mode == ConditionMode::Greater ? v.f > c.threshold : v.f < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Step(float dt) {
  // The hold counts only while controller, parameters and binding are those it was made with. A
  // negative or NaN time goes to the full step, which ignores it.
  if (held_ && running_ == controller && valuesVersion_ == heldVersion_ && dt >= 0 && binding_.bound()) StepHeld(dt);
  else StepFull(dt);
}

void Animator::StepFull(float dt) {
  held_ = false;
  if (running_ != controller) Reset();
  if (!running_ || !(dt >= 0)) return;
  if (!binding_.bound()) {
    std::vector<const AnimationClip*> clips;
    for (auto& c : running_->clips) clips.push_back(c.get());
    binding_.Bind(gameObject(), clips);
  }
  RunLayers(static_cast<double>(dt) * speed, 0, -1, 0);
}

// Runs the layers from `first` on, then samples. A resumedState of 0 or more means that layer has
// already moved its time and sent its events in a held step, so only the rest of its work is done,
// with the time it had before.
void Animator::RunLayers(double scaled, std::size_t first, int resumedState, double resumedBefore) {
  const AnimatorController* ctl = running_.get();
  AnimatorControllerRef keep;  // taken before the first event: alive even if an event swaps it
  const Ref<Animator> self(this);
  for (std::size_t li = first; li < ctl->layers.size(); ++li) {
    const AnimatorLayer& layer = ctl->layers[li];
    const bool resumed = li == first && resumedState >= 0;
    const int stateIndex = resumed ? resumedState : layers_[li].state;
    const AnimatorState& s = layer.states[static_cast<std::size_t>(stateIndex)];
    const double before = resumed ? resumedBefore : layers_[li].time;
    if (!resumed) {
      const bool entered = layers_[li].entered;
      // Seconds become a share of the length: 0.1 s in a 2 s clip at speed 1 adds 0.05. A state
      // without length stands still.
      layers_[li].time += s.length() > 0 ? scaled * s.speed / s.length() : 0;
      // An event may have destroyed this, swapped the controller or jumped to another state.
      if (s.clip && !s.clip->events.empty()) {
        if (!keep) keep = running_;
        if (s.clip->FireEvents(gameObject(), before, layers_[li].time, entered, s.clip->loop) > 0 &&
            (!self || running_.get() != ctl))
          return;
      }
    }
    // Taken only after the events, because a Reset inside one rebuilds layers_.
    LayerRun& run = layers_[li];
    // An event jumped to another state. Its `entered` flag stays set, so its opening events are
    // sent next step, and this layer takes no transition now.
    if (run.state != stateIndex) continue;
    run.entered = false;
    if (run.previous >= 0) {
      const AnimatorState& p = layer.states[static_cast<std::size_t>(run.previous)];
      // The outgoing state keeps moving through the fade but sends no events.
      run.previousTime += p.length() > 0 ? scaled * p.speed / p.length() : 0;
      run.fade += static_cast<float>(scaled);
      if (run.fade >= run.fadeDuration) run.previous = -1;
    }
    // The last check found nothing to fire and nothing tied to time, so with the same values the
    // answer is the same.
    if (run.quietState == run.state && run.quietVersion == valuesVersion_) continue;
    const AnimatorTransition* fire = nullptr;
    bool timed = false;
    // Any-state transitions come before the state's own, and the first that holds wins. Skipping
    // this list does not spoil the quiet note below, since setting a trigger raises
    // valuesVersion_.
    if (setTriggers_ > 0 || !run.anyNeedsTrigger)
      for (const AnimatorTransition& t : layer.anyState) {
        timed = timed || t.hasExitTime;
        if ((t.destination != run.state || t.canTransitionToSelf) && Holds(t, run, before)) {
          fire = &t;
          break;
        }
      }
    if (!fire)
      for (const AnimatorTransition& t : s.transitions) {
        timed = timed || t.hasExitTime;
        if (Holds(t, run, before)) {
          fire = &t;
          break;
        }
      }
    if (!fire) {
      // An exit time can let a transition fire with no parameter change, so such a layer must be
      // checked each step.
      if (!timed) {
        run.quietState = run.state;
        run.quietVersion = valuesVersion_;
      }
      continue;
    }
    // Only the triggers of the transition taken are used up; others stay set. Layers run later in
    // this step no longer see the used ones.
    for (const AnimatorCondition& c : fire->conditions)
      if (ctl->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
        SetTriggerValue(static_cast<std::size_t>(c.parameter), false);
    Enter(run, fire->destination, fire->offset, fire->duration);
  }
  Sample();
  // Comes after Sample, since a held step repeats the result just blended.
  held_ = CanHold();
  heldVersion_ = valuesVersion_;
}

bool Animator::CanHold() {
  if (layers_.size() > PropertyBinding::kKeptBlends) return false;  // the blends are not kept to compare
  heldEvents_ = false;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& run = layers_[li];
    // A start, a fade or an unchecked transition means the next step could differ.
    if (run.entered || run.previous >= 0 || run.quietState != run.state || run.quietVersion != valuesVersion_)
      return false;
    const AnimatorState& s = running_->layers[li].states[static_cast<std::size_t>(run.state)];
    const float w = li == 0 ? 1.0f : run.weight;
    // Only a layer that shows in the pose has to rest at its end. Without weight or an animated
    // node, its time may run on.
    run.heldAtEnd = w > 0 && s.clip && binding_.Animates(s.clip.get());
    if (run.heldAtEnd && (s.clip->loop || !(run.time >= 1))) return false;
    // Copied into the run so that held steps need not look up the state in the controller.
    run.heldSpeed = s.speed;
    run.heldLength = s.length();
    run.heldEvents = s.clip && !s.clip->events.empty() ? s.clip.get() : nullptr;
    heldEvents_ = heldEvents_ || run.heldEvents;
  }
  return true;
}

// The frame Step makes while held: the same time steps and events; then, with every clip still
// at its end, the blends repeat the last frame's, so the channels hold their result and only the
// writes are made again. An event that was sent may have changed anything: the frame goes on
// from there as the full step's does.
void Animator::StepHeld(float dt) {
  if (heldEvents_) {
    StepHeldWithEvents(dt);
    return;
  }
  const double scaled = static_cast<double>(dt) * speed;
  bool atEnd = true;
  for (LayerRun& run : layers_) {
    run.time += run.heldLength > 0 ? scaled * run.heldSpeed / run.heldLength : 0;
    // A negative speed can bring a clip back below 1; the pose then has to be sampled again.
    atEnd = atEnd && (!run.heldAtEnd || run.time >= 1);
  }
  EndHeldFrame(atEnd);
}

void Animator::EndHeldFrame(bool atEnd) {
  // Apply alone writes the last blend again. Otherwise the hold ends, and the next step is a full
  // one.
  if (atEnd) {
    binding_.Apply(gameObject(), writeDefaults);
  } else {
    held_ = false;
    Sample();
  }
}

// As StepHeld, each layer's events sent after its time step. One that was sent may have changed
// anything: the frame goes on from there as the full step's does.
void Animator::StepHeldWithEvents(float dt) {
  const double scaled = static_cast<double>(dt) * speed;
  bool atEnd = true;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& run = layers_[li];
    const double before = run.time;
    run.time += run.heldLength > 0 ? scaled * run.heldSpeed / run.heldLength : 0;
    atEnd = atEnd && (!run.heldAtEnd || run.time >= 1);
    const AnimationClip* clip = run.heldEvents;
    if (!clip) continue;
    const AnimatorControllerRef keep = running_;  // owns the clip, whatever an event swaps
    const Ref<Animator> self(this);
    // Saved before the event, which may jump to another state; RunLayers compares it to notice
    // that.
    const int state = run.state;
    if (clip->FireEvents(gameObject(), before, run.time, false, clip->loop) == 0) continue;
    if (!self || running_ != keep) return;  // gone, or reset with another controller
    held_ = false;
    // Starts at this layer: the ones before it have moved their time and sent nothing, and must
    // not advance twice.
    RunLayers(scaled, li, state, before);
    return;
  }
  EndHeldFrame(atEnd);
}

void Animator::Sample() {
  // A clip held at its end, or a pose without time, blends the same as last frame: only the
  // writes are made again. A clip that animates nothing here is left out, whatever its time.
  constexpr std::size_t kOnStack = 4;  // two layers' worth: the array is cleared every frame
  PropertyBinding::BlendInput onStack[kOnStack];
  std::size_t count = 0;
  // Each layer gives at most two blends, outgoing and current, so three layers need six places and
  // use the member array.
  if (2 * layers_.size() > kOnStack) blends_.resize(2 * layers_.size());
  PropertyBinding::BlendInput* blends = 2 * layers_.size() > kOnStack ? blends_.data() : onStack;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& run = layers_[li];
    const AnimatorLayer& layer = running_->layers[li];
    float w = li == 0 ? 1.0f : run.weight;
    if (w <= 0) continue;
    const AnimatorState& s = layer.states[static_cast<std::size_t>(run.state)];
    float current = w;
    if (run.previous >= 0) {
      const AnimatorState& p = layer.states[static_cast<std::size_t>(run.previous)];
      if (p.clip && binding_.Animates(p.clip.get()))
        blends[count++] = {p.clip.get(), static_cast<float>(ClipSeconds(p, run.previousTime)), w};
      // The outgoing state is listed first at the layer's whole weight, the current one after it
      // at the share the fade has reached: 0.1 s of 0.4 s at weight 1 gives 0.25.
      current = w * Mathf::Clamp01(run.fadeDuration > 0 ? run.fade / run.fadeDuration : 1.0f);
    }
    if (s.clip && binding_.Animates(s.clip.get()))
      blends[count++] = {s.clip.get(), static_cast<float>(ClipSeconds(s, run.time)), current};
  }
  if (!binding_.Repeats(blends, count)) {
    binding_.BeginFrame();
    for (std::size_t i = 0; i < count; ++i) binding_.Blend(*blends[i].clip, blends[i].seconds, blends[i].weight);
  }
  binding_.Apply(gameObject(), writeDefaults);
}

// A held animator reads its object up to the binding's lists: a few lines, asked for without a loop.
void Animator::PrefetchObject() const {
  const char* p = reinterpret_cast<const char*>(this);
  // Keeps the four addresses below inside the object.
  static_assert(sizeof(Animator) > 256);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
  __builtin_prefetch(p + 192);
  __builtin_prefetch(reinterpret_cast<const char*>(&binding_) + 63);
}

// Reads the animator itself to find these blocks, so UpdateAll calls it two places ahead, after
// PrefetchObject asked for the object at four.
void Animator::PrefetchData() const {
  const char* g = reinterpret_cast<const char*>(&gameObject());
  __builtin_prefetch(g);
  __builtin_prefetch(g + 64);
  if (!layers_.empty()) __builtin_prefetch(layers_.data());
  binding_.Prefetch();
}

void Animator::UpdateAll() {
  // Done before the pass, while no place in the list is in use.
  if (AnimatorList::holes()) AnimatorList::Close();
  auto& all = AnimatorList::entries();
  // Animators made by an event (appended) start next frame; the list only grows in here and
  // holes stay put, so it is read by place, as a copy taken now would be.
  const std::size_t n = all.size();
  // The pass waits on memory: animators a few places ahead are asked for early, then the
  // blocks they point to. Only hints: a live entry read here may be gone by its turn, which
  // reads the entry again.
  constexpr std::size_t kObjectsAhead = 4, kDataAhead = 2;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kObjectsAhead < n && all[i + kObjectsAhead].animator) all[i + kObjectsAhead].animator->PrefetchObject();
    if (i + kDataAhead < n && all[i + kDataAhead].animator) all[i + kDataAhead].animator->PrefetchData();
    // Skips a disabled animator without touching its memory.
    if (!all[i].mayRun) continue;
    // Read at its own turn, because an earlier animator's event may have destroyed this one.
    Animator* a = all[i].animator;
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Step(a->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
}

}  // namespace engine

namespace engine {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::Add(FramePhase::PostRoutines, [] { Animator::UpdateAll(); });
}  // namespace
}  // namespace engine
