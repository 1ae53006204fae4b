// PremiumPrizePanel: the locker's uncommon and rare crate buttons, offered only while a crate of
// that rarity could still give a locked item.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class PremiumPrizePanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> blueButton;
  engine::Ref<engine::GameObject> blueDisabled;
  engine::Ref<engine::Button> purpleButton;
  engine::Ref<engine::GameObject> purpleDisabled;

  void OnEnable() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
