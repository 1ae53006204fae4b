// The legacy clip player: states per clip, fades, the queue and wrap modes.
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorControllerField.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// Plays any number of named clips at once, each with its own time, weight and fade. UpdateAll
// calls Step on every active component; Step advances the enabled states, sends their events,
// fades them, samples the blend and only then retires finished clips and starts queued ones. Play,
// CrossFade and Stop just change the states, so their effect shows at the next Step. The states
// are built lazily from the controller's clips and those added in code, and the property binding
// is made again whenever that set changes.
MF_COMPONENT(Animation);

namespace {

std::vector<Ref<Animation>>& All() {
  static std::vector<Ref<Animation>> all;
  return all;
}

[[maybe_unused]] const bool registered = FrameHooks::Add(
    FramePhase::PostRoutines, [] { Animation::UpdateAll(); }, 1);

}  // namespace

void Animation::Describe(TypeBuilder& t) {
  t.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("wrapMode", &Animation::wrapMode)
      .Method("Play", &Animation::PlayByName)
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

void Animation::Awake() { All().emplace_back(this); }

void Animation::OnEnable() {
  // The nodes below may have changed while this was disabled, so the next Step binds afresh.
  binding_.Unbind();
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() { Stop(); }

// Rebuilds the states when the controller changed or AddClip emptied them. The second test stops a
// component without any clips from rebuilding at each call. A rebuild drops all playback state,
// and pointers from GetState die with it.
void Animation::EnsureStates() {
  if (loaded_ == clips && !states_.empty()) return;
  if (loaded_ == clips && !clips && extra_.empty()) return;
  loaded_ = clips;
  states_.clear();
  binding_.Unbind();
  auto add = [&](const AnimationClipRef& c, std::string name) {
    auto s = std::make_unique<AnimationState>();
    s->name = std::move(name);
    s->clip = c;
    states_.push_back(std::move(s));
  };
  // Controller clips go in first, so GetState finds them before an added clip of the same name.
  if (clips)
    for (auto& c : clips->clips) add(c, c->name);
  for (auto& c : extra_) add(c, c->name);
}

void Animation::AddClip(AnimationClipRef c, std::string name) {
  if (!c) return;
  // The source clip is shared and const, so the new name goes on a copy.
  auto copy = std::make_shared<AnimationClip>(*c);
  copy->name = std::move(name);
  extra_.push_back(copy);
  states_.clear();  // rebuilt with the new clip at the next use
  loaded_ = nullptr;
  binding_.Unbind();
}

AnimationState* Animation::GetState(std::string_view name) {
  EnsureStates();
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

int Animation::GetClipCount() const { return static_cast<int>((clips ? clips->clips.size() : 0) + extra_.size()); }

// The state's own mode wins, then the component's, then the clip's loop flag.
WrapMode Animation::WrapOf(const AnimationState& s) const {
  WrapMode w = s.wrapMode != WrapMode::Default ? s.wrapMode : wrapMode;
  if (w == WrapMode::Default) w = s.clip && s.clip->loop ? WrapMode::Loop : WrapMode::Once;
  return w;
}

void Animation::Begin(AnimationState& s, float weight) {
  s.enabled = true;
  s.time = 0;
  s.weight = weight;
  s.fadeTarget = 1;
  s.fadeSpeed = 0;
  s.stopAtZero = false;
  s.fresh = true;
  s.finishing = false;
}

bool Animation::Play() { return !clip.empty() && Play(clip); }

bool Animation::Play(const std::string& name) {
  AnimationState* target = GetState(name);
  if (!target || !isActiveAndEnabled()) return false;
  for (auto& s : states_)
    if (s.get() != target && s->enabled) {
      s->enabled = false;
      s->time = 0;
      s->weight = 0;
    }
  // A clip already playing keeps its time and only returns to full weight. One that is finishing
  // has reached its end, so it starts over.
  if (!target->enabled || target->finishing) {
    Begin(*target, 1);
  } else {
    target->weight = 1;
    target->fadeSpeed = 0;
    target->stopAtZero = false;
  }
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* target = GetState(name);
  if (!target || !isActiveAndEnabled()) return;
  // Weight per second: a fade of 0.5 s gives 2, so a step of 0.1 s moves the weight by 0.2. A
  // length of zero gives a speed that completes the fade in practically any step.
  float speed = fadeLength > 0 ? 1 / fadeLength : 1e9f;
  for (auto& s : states_) {
    if (s.get() == target || !s->enabled) continue;
    s->fadeTarget = 0;
    s->fadeSpeed = speed;
    s->stopAtZero = true;
  }
  // Begin clears the fade fields, so it has to come before they are set below.
  if (!target->enabled || target->finishing) Begin(*target, 0);
  target->fadeTarget = 1;
  target->fadeSpeed = speed;
  target->stopAtZero = false;
}

void Animation::PlayQueued(const std::string& name, QueueMode mode) {
  if (GetState(name) && isActiveAndEnabled()) queue_.emplace_back(name, mode);
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
  }
  queue_.clear();
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  for (auto& s : states_)
    if (s->name == name && s->enabled) return true;
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void Animation::Step(float dt) {
  EnsureStates();
  if (!binding_.bound()) {
    std::vector<const AnimationClip*> list;
    for (auto& s : states_) list.push_back(s->clip.get());
    binding_.Bind(gameObject(), list);
  }
  // An event may destroy this component, so the loop checks this reference before touching members
  // again.
  const Ref<Animation> self(this);
  for (std::size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (!s.enabled || s.finishing) continue;
    const float len = s.length();
    // Normalised time is left unwrapped: 2.5 s into a 1 s clip is 2.5, from which FireEvents
    // counts the loops passed.
    const double before = len > 0 ? s.time / len : 0;
    s.time += dt * s.speed;
    const WrapMode w = WrapOf(s);
    const bool looping = w == WrapMode::Loop || w == WrapMode::PingPong;
    const double after = len > 0 ? s.time / len : 0;
    if (s.clip) s.clip->FireEvents(gameObject(), before, after, s.fresh, looping);
    if (!self) return;
    s.fresh = false;
    // The state stays enabled until after Sample, so the exact end pose is written before it
    // stops.
    if (w == WrapMode::Once && s.time >= len) s.finishing = true;
    if (s.fadeSpeed > 0) {
      s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeSpeed * dt);
      // Faded out: disabled before Sample, so it no longer takes part in the blend.
      if (s.stopAtZero && s.weight <= 0) {
        s.enabled = false;
        s.time = 0;
      }
    }
  }
  Sample();
  for (auto& s : states_)
    if (s->finishing) {
      s->finishing = false;
      s->enabled = false;
      s->time = 0;
    }
  while (!queue_.empty()) {
    // Copied out, because the entry is erased before its name is used.
    auto [name, mode] = queue_.front();
    // A waiting entry also holds back those behind it. One begun here counts as playing, so two
    // CompleteOthers entries start one after the other.
    if (mode == QueueMode::CompleteOthers && isPlaying()) break;
    queue_.erase(queue_.begin());
    if (AnimationState* s = GetState(name)) Begin(*s, 1);
  }
}

void Animation::Sample() {
  bool any = false;
  binding_.BeginFrame();
  for (auto& s : states_) {
    if (!s->enabled || !s->clip) continue;
    const float len = s->length();
    float t = s->time;
    switch (WrapOf(*s)) {
      // With a length of 2 s, a time of 3 s samples 1 s in both modes; at 2.5 s Loop gives 0.5 and
      // PingPong 1.5.
      case WrapMode::Loop: t = len > 0 ? std::fmod(t, len) : 0; break;
      case WrapMode::PingPong: t = len > 0 ? Mathf::PingPong(t, len) : 0; break;
      default: t = std::clamp(t, 0.0f, len); break;
    }
    binding_.Blend(*s->clip, t, s->weight);
    any = true;
  }
  // With nothing playing no write is made, so the nodes keep their last pose.
  if (any) binding_.Apply(gameObject(), false);
}

void Animation::UpdateAll() {
  auto& all = All();
  std::erase_if(all, [](const Ref<Animation>& r) { return !r; });
  // Events may wake new animations, which append to the list, so the pass runs over a copy. Its
  // references read as null once their component is gone.
  auto snapshot = all;
  for (auto& r : snapshot) {
    Animation* a = r.get();
    if (a && a->isActiveAndEnabled()) a->Step(Time::deltaTime);
  }
}

}  // namespace engine
