// MenuMatchOverMP: the results screen that closes every match. Filling it scores the match and
// books its rewards once; opening it shows the trophy fanfare or the results, credits the coins
// and offers one extra reward; its play-again starts the next match.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/profile/Difficulty.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class ParticleSystem;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class MatchManager;
class PrizePanel;

class MenuMatchOverMP : public Menu {
 public:
  std::vector<engine::Ref<engine::Button>> playAgainButtons;
  engine::Ref<engine::Animator> pictureButton;
  engine::Ref<engine::Animator> dmAnimator;
  engine::Ref<engine::GameObject> continueButtons;
  engine::Ref<engine::GameObject> singleHomeButton;
  engine::Ref<engine::GameObject> rewardedAdButton;
  engine::Ref<engine::GameObject> freeCoinsButton;
  engine::Ref<engine::GameObject> lootBoxButton;
  engine::Ref<PrizePanel> prizePanel;
  std::vector<engine::Ref<engine::GameObject>> trophies, trophyTitles, topBands, midBands, bottomBands;
  engine::Ref<engine::Text> trophyKills;
  engine::Ref<engine::Text> getCoinsText;
  engine::Ref<engine::ParticleSystem> confettii;
  engine::Ref<engine::Text> killsLabelText, rankValueText, killCountValueText, gearValueText, scoreValueText,
      coinsValueText, coinsCalcText;

  static inline std::int32_t coinsCollected = 0;
  bool donePopulate = false;
  std::int32_t placement = 0;
  bool newTrophy = false;
  bool doRewardedVid = false;

  // The screen of the first scene, or null before it exists.
  static MenuMatchOverMP* Instance() { return menu.get(); }

  // Scores and books the match once (nothing in the tutorial or once the player has left).
  void Populate(int rank, int outOf);
  void OpenMenu() override;
  void DoResultsMenu();
  void ResultsSound();
  // Credits the match's coins through the currency bar's fly-in, once per match.
  void GiveCollectedCoins();
  void GiveRewardedCoins(int amount);
  void FreeCoinsPressed();
  void FinishedRewardedVideo();
  void OpenPrizeCrate();
  void TrophyPrizeAccepted();
  void ShowPictureButton();
  void PlayAgain(std::string name);
  void ClearDonePopulate() { donePopulate = false; }

  // Gear points of the worn armour and carried guns, and the most they could give (30 a slot,
  // filled or not).
  struct Gear {
    int points = 0;
    int maximum = 0;
  };
  static Gear GearScore(const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
                        const std::vector<Gun::DescriptorPtr>& guns);
  // Points for killing every other combatant.
  static int KillWeight(bool offline, Difficulty difficulty);
  // 5 to 250, in single precision with halves to even before the clamp.
  static int MatchScore(int rank, int outOf, int kills, int killWeight, const Gear& gear);
  // The gear share in percent, taken up to the next whole number; 0 with no maximum.
  static int GearPercent(const Gear& gear);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDestroy() override;
  // Back to no screen and no coins (tests).
  static void ResetStatics();

 private:
  engine::Routine OfferLootCrate();
  engine::Routine CheckNumCoinStatus();
  engine::Routine MakePortraits(std::string headId, std::vector<std::string> baseClothingIds,
                                std::vector<std::optional<Clothing::ClothingComboDescriptor>> armor,
                                std::vector<std::optional<Gun::GunDescriptor>> guns, int rank);
  static void SetText(const engine::Ref<engine::Text>& label, const std::string& text);
  static void SetActive(const engine::Ref<engine::GameObject>& obj, bool active);

  // The match whose counter and coins were last booked: opening the screen again, or a
  // second credit, books nothing more for it.
  struct Booked {
    bool done = false;
    engine::Ref<MatchManager> match;
    bool For(MatchManager* m) const;
    void Mark(MatchManager* m);
  };
  Booked resultsBooked_;
  Booked coinsCredited_;

  static inline engine::Ref<MenuMatchOverMP> menu;
};

// Credits the results screen's coins when it is shown (once per match).
class AfterMatchCoins : public engine::Behaviour {
 public:
  void OnEnable() override;
};

// The target of the screen animation's event that shows the results after the trophy fanfare.
class DoResultsShim : public engine::Behaviour {
 public:
  engine::Ref<MenuMatchOverMP> menu;
  void DoResults();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
