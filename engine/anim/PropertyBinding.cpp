// Resolving, blending and writing animated properties.
#include "engine/anim/PropertyBinding.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The set lives as long as the process, so a thousand objects bound to a clip with the same
// missing node log it once.
void WarnOnce(const std::string& what) {
  static std::set<std::string> warned;
  if (warned.insert(what).second) Debug::LogWarning("animation: " + what);
}

// Bit for bit, as Holds compares (a rotation holding its bits is left unwritten too).
template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing bytes tells -0 from 0, and lets a NaN match itself, where == would do neither.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Gives 0, 1 or 2 for "localEulerAngles.x", ".y" or ".z" and -1 for everything else;
// "localEulerAngles.xy" fails the length test. Bind looks up a -1 in AnimProperties instead.
int EulerAxis(const std::string& property) {
  static const std::string prefix = "localEulerAngles.";
  if (property.size() != prefix.size() + 1 || property.compare(0, prefix.size(), prefix) != 0) return -1;
  char a = property.back();
  return a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : -1;
}

}  // namespace

// Rebuilds channels, groups and clip maps from nothing, but keeps defaults_, because by a re-bind
// the properties may already hold animated values. Clips are kept as raw pointers and matched by
// address.
void PropertyBinding::Bind(GameObject& root, const std::vector<const AnimationClip*>& clips) {
  channels_.clear();
  eulers_.clear();
  clipChannels_.clear();
  lastClip_ = 0;
  std::map<std::string, int> byKey;
  for (const AnimationClip* clip : clips) {
    if (!clip) continue;
    // A clip listed twice reuses its entry and appends its curves again: 3 curves leave 6 indices,
    // of which the readers use the first 3 by stopping at curves.size().
    ClipChannels* entry = ChannelsOf(clip);
    if (!entry) entry = &clipChannels_.emplace_back(ClipChannels{clip, {}});
    auto& map = entry->channels;
    for (const ClipCurve& c : clip->curves) {
      // Curves of different clips with the same path and property share one channel, which is what
      // lets Blend cross-fade them. Failures are stored as -1 too, so a missing node is searched
      // for once per bind.
      std::string key = c.path + "#" + c.property;
      auto found = byKey.find(key);
      if (found != byKey.end()) {
        map.push_back(found->second);
        continue;
      }
      GameObject* target = &root;
      if (!c.path.empty()) {
        Transform* t = root.transform().Find(c.path);
        target = t ? &t->gameObject() : nullptr;
      }
      int axis = EulerAxis(c.property);
      const AnimProperty* prop = axis >= 0 ? nullptr : AnimProperties::Find(c.property);
      float value = 0;
      bool ok = target != nullptr;
      if (!target) WarnOnce("no node " + c.path + " under " + root.name + " (clip " + clip->name + ")");
      if (ok && axis >= 0) {
        value = target->transform().localEulerAngles()[axis];
      } else if (ok && !prop) {
        WarnOnce("unknown property " + c.property + " (clip " + clip->name + ")");
        ok = false;
      } else if (ok && !prop->get(*target, value)) {
        WarnOnce("node " + target->name + " can't take " + c.property + " (clip " + clip->name + ")");
        ok = false;
      }
      // The -1 holds the curve's place, since Blend pairs map[i] with curves[i] by position.
      if (!ok) {
        map.push_back(-1);
        byKey[key] = -1;
        continue;
      }
      // emplace leaves an existing entry alone: bound at 5, animated to 8 and bound again, the
      // default is still 5.
      auto d = defaults_.emplace(key, value).first;
      Channel ch;
      ch.target = target;
      ch.onRoot = target == &root;
      ch.property = prop;
      if (prop) {
        ch.part = prop->part;
        ch.axis = static_cast<std::uint8_t>(prop->axis);
      }
      ch.value = d->second;
      ch.defaultValue = d->second;
      int index = static_cast<int>(channels_.size());
      channels_.push_back(ch);
      byKey[key] = index;
      map.push_back(index);
      // Up to three axis channels of one node meet in one group, so that they end in a single
      // rotation write.
      if (axis >= 0) {
        EulerGroup* g = nullptr;
        for (auto& e : eulers_)
          if (e.target.get() == target) g = &e;
        if (!g) {
          EulerGroup group;
          group.target = Ref<GameObject>(target);
          group.onRoot = target == &root;
          group.base = target->transform().localEulerAngles();
          eulers_.push_back(group);
          g = &eulers_.back();
        }
        g->axes[axis] = index;
      }
    }
  }
  // live looks only at the indices Blend can reach.
  for (auto& entry : clipChannels_) {
    const std::size_t n = std::min(entry.channels.size(), entry.clip->curves.size());
    entry.live = std::any_of(entry.channels.begin(), entry.channels.begin() + static_cast<std::ptrdiff_t>(n),
                             [](int index) { return index >= 0; });
  }
  // Euler bases take the kept defaults of the axes that have them.
  for (auto& g : eulers_)
    for (int a = 0; a < 3; ++a)
      if (g.axes[a] >= 0) g.base[a] = channels_[static_cast<std::size_t>(g.axes[a])].defaultValue;
  bound_ = true;
  // The channels are back at their defaults, so a match with the blends of the old binding would
  // wrongly skip the blending.
  haveLast_ = false;
  eulersKept_ = false;
}

// A true result lets the caller skip BeginFrame and Blend and go straight to Apply. Five blends
// exceed kKeptBlends and clear haveLast_, so the frame after them can't match either.
bool PropertyBinding::Repeats(const BlendInput* inputs, std::size_t count) {
  if (haveLast_ && lastCount_ == count) {
    bool same = true;
    for (std::size_t i = 0; i < count && same; ++i)
      same = last_[i].clip == inputs[i].clip && std::memcmp(&last_[i].seconds, &inputs[i].seconds, sizeof(float)) == 0 &&
             std::memcmp(&last_[i].weight, &inputs[i].weight, sizeof(float)) == 0;
    if (same) return true;
  }
  haveLast_ = count <= kKeptBlends;
  if (haveLast_) {
    std::copy(inputs, inputs + count, last_);
    lastCount_ = static_cast<std::uint8_t>(count);
  }
  return false;
}

// Tries the slot of the last hit before searching. The pointer holds only until clipChannels_ next
// grows, which happens in Bind.
PropertyBinding::ClipChannels* PropertyBinding::ChannelsOf(const AnimationClip* clip) {
  if (lastClip_ < clipChannels_.size() && clipChannels_[lastClip_].clip == clip) return &clipChannels_[lastClip_];
  for (std::size_t i = 0; i < clipChannels_.size(); ++i)
    if (clipChannels_[i].clip == clip) {
      lastClip_ = i;
      return &clipChannels_[i];
    }
  return nullptr;
}

// Starting from the default makes a first blend of weight 0.5 land halfway between the default and
// the clip.
void PropertyBinding::BeginFrame() {
  eulersKept_ = false;
  for (auto& c : channels_) {
    c.value = c.defaultValue;
    c.touched = false;
  }
}

void PropertyBinding::Blend(const AnimationClip& clip, float seconds, float weight) {
  eulersKept_ = false;
  // Returns before touched is set, so a clip of no weight doesn't count as animating its channels.
  if (weight <= 0) return;
  const ClipChannels* found = ChannelsOf(&clip);
  if (!found) return;
  const auto& map = found->channels;
  for (std::size_t i = 0; i < map.size() && i < clip.curves.size(); ++i) {
    if (map[i] < 0) continue;
    Channel& ch = channels_[static_cast<std::size_t>(map[i])];
    float v = clip.curves[i].curve.Evaluate(seconds);
    // The order of blends matters: a clip giving 10 at weight 1, then one giving 20 at weight
    // 0.25, makes 12.5. A first blend at full weight takes v itself, free of lerp rounding and of
    // the default.
    ch.value = ch.touched || weight < 1 ? Mathf::LerpUnclamped(ch.value, v, Mathf::Clamp01(weight)) : v;
    ch.touched = true;
  }
}

// Position and scale are read whole and put back with one component changed, so the other axes
// keep what other channels or code gave them. Euler channels don't come here: Apply skips those
// without a property.
void PropertyBinding::Write(const Channel& c, GameObject& g) {
  Transform& t = g.transform();
  switch (c.part) {
    case AnimProperty::Part::LocalPosition: {
      Vector3 v = t.localPosition();
      v[c.axis] = c.value;
      t.SetLocalPosition(v);
      break;
    }
    case AnimProperty::Part::LocalScale: {
      Vector3 v = t.localScale();
      v[c.axis] = c.value;
      t.SetLocalScale(v);
      break;
    }
    case AnimProperty::Part::Other: c.property->set(g, c.value); break;
  }
}

void PropertyBinding::ApplyEulers(GameObject& root, bool writeDefaults) {
  // Channels as at the last pass: each group makes the same triple again, and its base already
  // is that triple, so only the rotation is compared (and written back).
  if (eulersKept_ && eulersWriteDefaults_ == writeDefaults) {
    for (const auto& e : eulers_) {
      // A group that wrote nothing in the full pass stays untouched in the repeats as well.
      if (!e.wrote) continue;
      GameObject* g = e.onRoot ? &root : e.target.get();
      if (!g) continue;
      Transform& t = g->transform();
      if (!SameBits(t.localRotation(), e.rotation)) t.SetLocalRotation(e.rotation);
    }
    return;
  }
  eulersKept_ = true;
  eulersWriteDefaults_ = writeDefaults;
  for (auto& e : eulers_) {
    e.wrote = false;
    GameObject* g = e.onRoot ? &root : e.target.get();
    if (!g) continue;
    // Axes without a value this frame keep the angle last written. With base (0, 90, 0) and only x
    // animated to 30, the node gets (30, 90, 0).
    Vector3 euler = e.base;
    bool any = false;
    for (int a = 0; a < 3; ++a) {
      if (e.axes[a] < 0) continue;
      const Channel& c = channels_[static_cast<std::size_t>(e.axes[a])];
      // With writeDefaults an untouched axis goes on, and its value is then the default that
      // BeginFrame put there.
      if (!c.touched && !writeDefaults) continue;
      euler[a] = c.value;
      any = true;
    }
    if (!any) continue;
    // The conversion to a quaternion runs only when the triple changed; hasMade covers the first
    // pass, when made holds nothing yet.
    if (!e.hasMade || std::memcmp(&e.made, &euler, sizeof euler) != 0) {
      e.made = euler;
      e.rotation = Quaternion::Euler(euler);
      e.hasMade = true;
    }
    Transform& t = g->transform();
    if (!SameBits(t.localRotation(), e.rotation)) t.SetLocalRotation(e.rotation);
    // Kept for the next full pass: if y alone is then touched at 45 without writeDefaults, (30,
    // 90, 0) becomes (30, 45, 0).
    e.base = euler;
    e.wrote = true;
  }
}

}  // namespace engine
