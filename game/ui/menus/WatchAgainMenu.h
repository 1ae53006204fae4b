// WatchAgainMenu: owes one gem per finished rewarded video and pays what it owes on accept.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class WatchAgainMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> watchAgainBG;
  std::vector<engine::Ref<engine::GameObject>> frames;
  engine::Ref<engine::GameObject> frameEarned;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::Text> priceText;
  std::vector<engine::Ref<engine::GameObject>> freeGemsButtons;
  std::int32_t adNum = 0;
  std::int32_t price = 0;

  void Toggle();
  void ShowFrame();
  void PressedWatchAd();
  void FinishedRewardedVideo();
  void AcceptRewardedGems();
  void Dismiss();

  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
