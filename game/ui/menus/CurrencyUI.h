// CurrencyUI: the persistent coins-and-gems bar. Its texts follow the stored balances every
// frame; its fly-in pays a reward one icon at a time, the rest of a large one at the end, and
// settles whatever is still owed when it is interrupted.
#pragma once
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class Animation;
class GameObject;
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class CurrencyUI : public engine::Behaviour {
 public:
  static constexpr int kMaxIcons = 40;
  static constexpr float kLaunchInterval = 0.05f;

  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> gemsText;
  // The bar's visible root: hiding it leaves this object (and a fly-in under way) running.
  engine::Ref<engine::GameObject> canvas;
  engine::TemplateRef coinDingerObj;
  engine::TemplateRef gemDingerObj;
  engine::Ref<engine::Transform> coinDingerTarget;
  engine::Ref<engine::Transform> gemDingerTarget;
  // 0 general rewards, 1 the results' trophy prize, 2 the results' coins, 3 to 5 mission slots.
  std::vector<engine::Ref<engine::Transform>> dingerOrigin;
  engine::Ref<engine::GameObject> lootPanelButton;
  engine::Ref<engine::Animation> anim;

  static CurrencyUI* Instance() { return instance_.get(); }

  // Shows the bar with the profile's coins and gems; the loot-panel button hides at 100 coins.
  void UpdateUI();
  void Show(bool showing);
  void GiveRewardedCoins(int amount, int originIndx, float delay);
  void GiveRewardedGems(int amount, int originIndx, float delay);
  // Fly-ins started and not yet settled.
  std::size_t PendingFlyIns() const { return pending_.size(); }

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct FlyIn {
    int amount = 0;
    bool premium = false;
    int launched = 0;
    bool settled = false;
  };
  void StartFlyIn(int amount, bool premium, int originIndx, float delay);
  engine::Routine RunFlyIn(std::shared_ptr<FlyIn> flyIn, int originIndx, float delay);
  // Pays at once what no icon carries and flushes the profile; once per fly-in.
  void Settle(const std::shared_ptr<FlyIn>& flyIn, bool refresh = true);
  static void Pay(bool premium, int units);

  std::vector<std::shared_ptr<FlyIn>> pending_;
  static engine::Ref<CurrencyUI> instance_;
};

}  // namespace game
