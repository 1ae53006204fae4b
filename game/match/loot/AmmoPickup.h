// AmmoPickup: an ammunition box of the arena. This holds what the avatars read of it so far:
// the ammunition one box of a gun type holds; the pickup object itself is still to come.
#pragma once
#include "game/core/catalogue/ItemTypes.h"

namespace game {

class AmmoPickup {
 public:
  static int AmmoAmount(GunType forGunType) {
    switch (forGunType) {
      case GunType::SMG: return 50;
      case GunType::SHOTGUN: return 4;
      case GunType::RIFLE: return 30;
      default: return 0;
    }
  }
};

}  // namespace game
