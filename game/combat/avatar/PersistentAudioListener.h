// PersistentAudioListener: the scene's audio listener, kept across scene loads and placed by
// the camera target.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PersistentAudioListener : public engine::Behaviour {
 public:
  static inline engine::Ref<PersistentAudioListener> pal;
  static void Move(const engine::Vector3& pos);
  void Awake() override;
};

}  // namespace game
