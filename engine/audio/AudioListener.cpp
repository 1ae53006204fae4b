// The listener in use: the latest one enabled.
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(AudioListener);

namespace {
// Kept in the order of enabling, the latest at the back.
std::vector<Ref<AudioListener>>& Enabled() {
  static std::vector<Ref<AudioListener>> list;
  return list;
}
}  // namespace

void AudioListener::OnEnable() { Enabled().emplace_back(this); }

void AudioListener::OnDisable() {
  // Also drops entries whose listener is gone, so the list doesn't collect dead references.
  std::erase_if(Enabled(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

AudioListener* AudioListener::current() {
  auto& list = Enabled();
  // Searching from the back means that when the latest listener is disabled, the one enabled
  // before it takes over again.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

Vector3 AudioListener::HearingPosition() {
  AudioListener* l = current();
  return l ? l->transform().position() : Vector3::zero;
}

Quaternion AudioListener::HearingRotation() {
  AudioListener* l = current();
  return l ? l->transform().rotation() : Quaternion::identity;
}

}  // namespace engine
