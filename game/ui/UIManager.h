// UIManager: the in-match HUD. This holds what the avatar reads of it so far: when the
// matchmaking panel last changed; the HUD itself is still to come.
#pragma once
#include "engine/net/NetworkView.h"
#include "engine/scene/Ref.h"

namespace game {

class UIManager {
 public:
  // Game time of the last change on the matchmaking panel.
  static inline double lastMatchmakingChange = -1000;
  // The network view that carries the HUD's banner and report calls; none until the HUD exists.
  static inline engine::Ref<engine::NetworkView> networkView;
};

}  // namespace game
