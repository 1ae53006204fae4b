// Ties the curves of a set of clips to the properties of one object tree: each distinct
// (path, property) becomes a channel with the value it had when first bound (its default).
// Each frame: BeginFrame, Blend one or more clips with weights, Apply. With writeDefaults, a
// channel no clip touched this frame goes back to its default; otherwise it is left alone.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimProperties.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class PropertyBinding {
 public:
  // Resolves the clips' curves below `root`; curves whose node or property is missing are
  // skipped (with one log line each).
  void Bind(GameObject& root, const std::vector<const AnimationClip*>& clips);
  bool bound() const { return bound_; }
  void Unbind() { bound_ = false; }

  void BeginFrame();
  // value = lerp(value, clip at `seconds`, weight) for each channel the clip animates.
  void Blend(const AnimationClip& clip, float seconds, float weight);
  // One Blend of a frame, named before it is made.
  struct BlendInput {
    const AnimationClip* clip = nullptr;
    float seconds = 0;
    float weight = 0;
  };
  // False when blending `clip` leaves every channel as it was (its curves reach nothing here):
  // such a blend may be left out of a frame, at any time and weight.
  bool Animates(const AnimationClip* clip) {
    const ClipChannels* c = ChannelsOf(clip);
    return c && c->live;
  }
  // True when a frame's blends (BeginFrame, then these in order) repeat the last frame's bit for
  // bit since the binding was made: the channels then already hold their result. Otherwise
  // keeps them as the last and returns false.
  bool Repeats(const BlendInput* inputs, std::size_t count);
  static constexpr std::size_t kKeptBlends = 4;  // more blends than this never repeat
  // `root` is the object the binding was made on (alive whenever its own component applies).
  // Inline: most frames write nothing, and their checks then make no call.
  void Apply(GameObject& root, bool writeDefaults);
  int channelCount() const { return static_cast<int>(channels_.size()); }
  // A hint that Apply comes soon: asks for the channels' memory.
  void Prefetch() const {
    if (!channels_.empty()) __builtin_prefetch(channels_.data());
  }

 private:
  // What Apply reads, kept small: the property's part and axis are copied in, and a channel
  // on the root itself is reached without its handle.
  struct Channel {
    Ref<GameObject> target;                  // unread when onRoot
    const AnimProperty* property = nullptr;  // null for Euler channels (see eulers_)
    float value = 0;
    float defaultValue = 0;  // defaults_[key], read once at bind: the frame starts from it
    bool touched = false;
    bool onRoot = false;
    AnimProperty::Part part = AnimProperty::Part::Other;
    std::uint8_t axis = 0;
  };
  // The channel of each curve of one clip (-1: the curve's node or property is missing).
  struct ClipChannels {
    const AnimationClip* clip = nullptr;
    std::vector<int> channels;
    bool live = false;  // some curve has a channel
  };
  ClipChannels* ChannelsOf(const AnimationClip* clip);
  // Whether the channel's transform holds its value already, bit for bit: a transform given the
  // very bits it holds changes nothing that is read (its pose, world values, layout and physics
  // shapes stay; only its change stamp would move, and the stamps' readers compare the pose
  // itself before acting), so such a write is left out. Never for other properties.
  static bool Holds(const Channel& c, const GameObject& g);
  static void Write(const Channel& c, GameObject& g);
  void ApplyEulers(GameObject& root, bool writeDefaults);
  // Rotation channels of one node are written together from a kept Euler triple, so reading
  // the rotation back (which may flip to an equivalent triple) never feeds into the next frame.
  struct EulerGroup {
    Ref<GameObject> target;  // unread when onRoot
    bool onRoot = false;
    int axes[3] = {-1, -1, -1};
    Vector3 base;
    // The rotation last made from `made`: an animator holding a pose writes the same triple
    // every frame, and the conversion is pure.
    bool hasMade = false;
    bool wrote = false;  // at the last full pass
    Vector3 made;
    Quaternion rotation;
  };
  // What every frame reads comes first, so a held pose touches few cache lines.
  bool bound_ = false;
  // The last frame's blends, when there were few enough to keep beside the rest.
  bool haveLast_ = false;
  std::uint8_t lastCount_ = 0;
  std::vector<Channel> channels_;
  std::vector<EulerGroup> eulers_;
  // No channel changed since the groups' last full pass, made with eulersWriteDefaults_.
  bool eulersKept_ = false;
  bool eulersWriteDefaults_ = false;
  BlendInput last_[kKeptBlends];
  std::vector<ClipChannels> clipChannels_;  // in binding order; a handful per animator
  std::size_t lastClip_ = 0;                 // where the last lookup found its clip
  std::map<std::string, float> defaults_;  // kept across re-binds: first seen wins
};

inline bool PropertyBinding::Holds(const Channel& c, const GameObject& g) {
  float now = 0;
  switch (c.part) {
    case AnimProperty::Part::LocalPosition: now = g.transform().localPosition()[c.axis]; break;
    case AnimProperty::Part::LocalScale: now = g.transform().localScale()[c.axis]; break;
    case AnimProperty::Part::Other: return false;
  }
  return std::memcmp(&now, &c.value, sizeof now) == 0;
}

inline void PropertyBinding::Apply(GameObject& root, bool writeDefaults) {
  for (auto& c : channels_) {
    if (!c.property || (!c.touched && !writeDefaults)) continue;
    GameObject* g = c.onRoot ? &root : c.target.get();
    if (!g || Holds(c, *g)) continue;
    Write(c, *g);
  }
  if (!eulers_.empty()) ApplyEulers(root, writeDefaults);
}

}  // namespace engine
