// UIManager: the in-match HUD. This holds what the avatar reads of it so far: when the
// matchmaking panel last changed; the HUD itself is still to come.
#pragma once

namespace game {

class UIManager {
 public:
  // Game time of the last change on the matchmaking panel.
  static inline double lastMatchmakingChange = -1000;
};

}  // namespace game
