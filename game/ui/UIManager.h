// UIManager: the in-match HUD. This holds what the avatar reads of it so far: when the
// matchmaking panel last changed, and the loadout, ammunition and hurt cues the avatar sends it;
// the HUD's drawing is still to come.
#pragma once
#include <cstdint>

#include "engine/net/NetworkView.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"

namespace game {

class UIManager {
 public:
  // Game time of the last change on the matchmaking panel.
  static inline double lastMatchmakingChange = -1000;
  // The network view that carries the HUD's banner and report calls; none until the HUD exists.
  static inline engine::Ref<engine::NetworkView> networkView;

  // What the HUD last showed of the local avatar's loadout.
  static inline GunType highlightedWeapon = GunType::PISTOL;
  static inline std::int32_t dryFires = 0;

  // A weapon button: switches the local player's gun.
  static void GunButtonPressed(GunType type);
  static void HighlightWeapon(GunType type) { highlightedWeapon = type; }
  // A gun arrived; a first gun beside the pistol is switched to at once.
  static void DidGetWeapon(GunType type, bool alreadyCarrying, bool onlyHadPistol);
  static void DidDryFire(GunType) { ++dryFires; }
  static void DidGetClothing() {}
  static void UpdateAmmo(GunType, int, int, int) {}
  static void UpdateHealthPacks(int, int) {}
  static void UpdateGrenades(int, int) {}
  static void DidChangeGrenadePickups(int) {}
  static void DidChangeHealthPickups(int) {}
  static void ShakeCamera(float, float) {}
  static void CoverScreen() {}
};

}  // namespace game
