// PerkPrompt: the start-bonus prompt before a match: a random bonus gun offered for one gem,
// stored for the next match once bought; every path ends by entering offline mode and opening
// the difficulty panel.
#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/Gun.h"

namespace engine {
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class MenuSwitchButton;

class PerkPrompt : public engine::Behaviour {
 public:
  static constexpr const char* kStoredKey = "StartBonusDescriptor";

  static inline engine::Ref<PerkPrompt> instance;
  static PerkPrompt* Instance() { return instance.get(); }

  engine::Ref<engine::GameObject> bonusPrompt;
  engine::Ref<engine::Transform> bonusPrompt_centerTransform, bonusPrompt_weaponParentTransform,
      bonusPrompt_scalerTransform;
  engine::Ref<engine::Transform> bonusPrompt_leftLimit, bonusPrompt_rightLimit, bonusPrompt_bottomLimit,
      bonusPrompt_topLimit;
  engine::Ref<engine::GameObject> deathMenu;
  engine::Ref<MenuSwitchButton> menuSwitchButton;
  engine::Ref<engine::GameObject> currencyCanvas;
  bool inDM = false;
  // The offered gun; none until a prompt has been shown.
  std::shared_ptr<Gun::GunDescriptor> bonusGunDescriptor;

  void TryShowPerk(bool inDeathMenu);
  bool PresentStartBonusPrompt();
  void PressedGems();
  void StartGame();
  void RewardWithBonusGun();

  void Awake() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void BuildModel();
};

}  // namespace game
