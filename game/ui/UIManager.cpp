// The HUD's weapon buttons and its answer to a new gun.
#include "game/ui/UIManager.h"

#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

void UIManager::GunButtonPressed(GunType type) {
  if (NetworkedPlayer* p = NetworkedPlayer::myPlayer.get()) p->SwitchToGun(type);
}

void UIManager::DidGetWeapon(GunType type, bool alreadyCarrying, bool onlyHadPistol) {
  if (!alreadyCarrying && onlyHadPistol) GunButtonPressed(type);
}

}  // namespace game
