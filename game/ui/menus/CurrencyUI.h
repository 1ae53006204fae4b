// CurrencyUI: the coins-and-gems bar (the least the profile and the cloud restore need of it:
// showing the current coins and gems).
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CurrencyUI : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> gemsText;
  engine::Ref<engine::GameObject> lootPanelButton;

  static CurrencyUI* Instance() { return instance_.get(); }
  // Shows the bar with the profile's coins and gems; the loot-panel button hides at 100 coins.
  void UpdateUI();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override { instance_ = this; }

 private:
  static engine::Ref<CurrencyUI> instance_;
};

}  // namespace game
