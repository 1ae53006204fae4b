// LootBox: the crate menu's stage. One opening rolls 3 gems or a clothing item from the prize
// pool (the first crates of a profile by fixed rules), reveals it, offers a free respin after a
// duplicate, and on closing counts the crate and wears or pays what it gave.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/Clothing.h"

namespace engine {
class Animation;
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class LootBox : public engine::Behaviour {
 public:
  static constexpr const char* kOpenedKey = "numLootOpened";
  static constexpr int kGemPrize = 3;

  engine::Ref<engine::Animation> lootBoxAnim, radialLightAnim, prizeAnim;
  engine::Ref<engine::GameObject> radialLight, playButtons, playButtons1stTime, acceptGemsButton, gems, tryAgain,
      rePlay;
  engine::Ref<engine::Transform> prizeTrans;
  // One per crate rarity.
  std::vector<engine::Ref<engine::GameObject>> crateTops, crateBottoms;

  bool doneOpening = false;
  engine::Ref<engine::GameObject> clothingLootVisual;
  Clothing::Type clothingLootType = Clothing::Type::SHIRT;
  std::string clothingLootId;
  bool lootIsGems = false;
  Rarity lootRarity = Rarity::COMMON;
  bool respin = false;
  bool noDuplicates = false;
  bool prizeIsDuplicate = false;
  // True while the last prize shown was an item already owned.
  static inline bool lastPrizeWasDuplicate = false;

  void StartLootBox(int boxType, bool noDuplicates);
  void RestartLootbox();
  void OpenLootBox();
  void GiveLoot();
  void ShowItemUIText();
  void FinishLootBox(bool useItem);
  void ResetLootBox();

  // From a crate's start until its close has finished: a second crate is refused meanwhile.
  bool Busy() const { return phase_ != Phase::Idle; }

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDisable() override;
  static void ResetStatics() { lastPrizeWasDuplicate = false; }

 private:
  enum class Phase { Idle, Opening, Revealed, Closing };
  void Begin(int boxType);
  void ShowItem(Clothing& prize, bool owned);
  void ShowGems();
  void PlaceVisual(engine::GameObject& model, Clothing::Type type);
  void EndClose();
  engine::Routine ShowAtEndOfFrame(engine::Ref<engine::GameObject> shown, float scale);
  engine::Routine CloseLater();

  Phase phase_ = Phase::Idle;
  bool rolled_ = false;
};

}  // namespace game
