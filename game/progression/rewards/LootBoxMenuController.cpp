#include "game/progression/rewards/LootBoxMenuController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(LootBoxMenuController);

void LootBoxMenuController::Describe(TypeBuilder& t) { t.Field("lootBox", &LootBoxMenuController::lootBox); }

void LootBoxMenuController::Open(int boxType, bool noDuplicates) {
  // A number naming no crate would show no crate and draw from no pool.
  if (!lootBox || boxType < 0 || boxType > 2) return;
  Transform* stage = &lootBox->transform();
  Transform* parent = stage->parent();
  Transform* menu = parent ? parent->parent() : nullptr;
  if (menu) menu->gameObject().SetActive(true);
  lootBox->StartLootBox(boxType, noDuplicates);
}

}  // namespace game
