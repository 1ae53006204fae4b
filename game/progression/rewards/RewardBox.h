// RewardBox: the free coin box of the start menu: once its timer has run out it opens for 20 to
// 32 coins, and the next box comes 7, 20, 60 and then always 120 minutes later.
#pragma once
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class MenuStart;

class RewardBox : public engine::Behaviour {
 public:
  static constexpr const char* kStoredKey = "prizeNum";
  static constexpr int kMinCoins = 20;
  static constexpr int kMaxCoins = 32;

  engine::Ref<engine::Animator> anim, timeAnim, availableAnim, coinAmount;
  engine::Ref<engine::GameObject> availableText, timeButton, prizeButton;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Image> fillTimer;
  engine::Ref<engine::Text> coinPrizeText;
  engine::Ref<MenuStart> startMenuUI;

  std::int32_t num = 0;
  bool startMenu = false;
  std::int32_t prizeNum = 0;
  bool opening = false;

  void Activate() { startMenu = true; }
  void Deactivate() { startMenu = false; }
  void OpenBox();
  void CheckTime();

  // Seconds between the box just opened and the next one: 420, 1200, 3600, then 7200; 0 before
  // the first box.
  static float PeriodSeconds(int boxesOpened);
  // Minutes until the next box once `boxesOpened` boxes have been opened.
  static float NextBoxMinutes(int boxesOpened);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Start() override { startMenu = true; }
  void Update() override;

 private:
  // On the shared routine host: closing the start menu mid-opening must not lose the coins or
  // leave the box opening for ever.
  engine::Routine PayOut(engine::Ref<RewardBox> self);
  engine::Routine ShowTime(bool buttonAfter);
  static void SetReady(const engine::Ref<engine::Animator>& a, bool ready);
};

}  // namespace game
