// FollowPlayer: the camera target of a match scene ("MainCameraTarget"): it trails the local
// avatar's camera anchor, behind and above it looking down at 45 degrees.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class NetworkedPlayer;

class FollowPlayer : public engine::Behaviour {
 public:
  // The avatar's child that the target follows.
  static constexpr int anchorChildIndex = 10;

  engine::Ref<NetworkedPlayer> player;
  engine::Vector3 offset;
  engine::Vector3 playersOffset;
  engine::Vector3 listenerOffset;
  static inline engine::Ref<FollowPlayer> followPlayer;

  static FollowPlayer* Instance() { return followPlayer.get(); }
  void SetPlayer(NetworkedPlayer* po);
  void SetUpAudioListener();

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

}  // namespace game
