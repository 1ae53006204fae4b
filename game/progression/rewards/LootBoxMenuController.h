// LootBoxMenuController: the crate opener that the locker and the prize crate call: it shows the
// crate menu and starts an opening on its stage.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/rewards/LootBox.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class LootBoxMenuController : public engine::Behaviour {
 public:
  engine::Ref<LootBox> lootBox;

  // boxType: the crate's Rarity number (0, 1, 2).
  void Open(int boxType, bool noDuplicates);
  // A crate is opening or closing: callers refuse to charge for another meanwhile.
  bool Busy() const { return lootBox && lootBox->Busy(); }

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
