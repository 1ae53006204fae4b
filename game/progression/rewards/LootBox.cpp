/*
 * Runs one crate at a time through the phases Idle, Opening, Revealed and Closing. StartLootBox or
 * a respin enters Begin, which plays the crate animation; GiveLoot then rolls and grants the
 * prize, ShowItemUIText reveals the matching buttons, and FinishLootBox pays, counts and closes.
 * Each of these steps checks phase_ first, so a late or repeated event has no effect. The stored
 * crate count steers the next rolls and moves only on closing, so a respin sees the same count as
 * the roll before it.
 */
#include "game/progression/rewards/LootBox.h"

#include <limits>

#include "engine/anim/Animation.h"
#include "engine/core/Bounds.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/Util.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/progression/rewards/WardrobeRefresh.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenusManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(LootBox);

namespace {

constexpr int kUiLayer = 5;
constexpr float kGemsScale = 0.04f;

void Show(const Ref<GameObject>& g, bool shown) {
  if (g) g->SetActive(shown);
}

bool InCharacterMenu() {
  MenusManager* menus = MenusManager::Instance();
  return menus && menus->GetCurMenuType() == MenuType::CHARACTER;
}

}  // namespace

void LootBox::Describe(TypeBuilder& t) {
  t.Field("lootBoxAnim", &LootBox::lootBoxAnim)
      .Field("radialLightAnim", &LootBox::radialLightAnim)
      .Field("prizeAnim", &LootBox::prizeAnim)
      .Field("radialLight", &LootBox::radialLight)
      .Field("playButtons", &LootBox::playButtons)
      .Field("playButtons1stTime", &LootBox::playButtons1stTime)
      .Field("acceptGemsButton", &LootBox::acceptGemsButton)
      .Field("gems", &LootBox::gems)
      .Field("tryAgain", &LootBox::tryAgain)
      .Field("rePlay", &LootBox::rePlay)
      .Field("prizeTrans", &LootBox::prizeTrans)
      .Field("crateTops", &LootBox::crateTops)
      .Field("crateBottoms", &LootBox::crateBottoms)
      .Method("RestartLootbox", &LootBox::RestartLootbox)
      .Method("OpenLootBox", &LootBox::OpenLootBox)
      .Method("GiveLoot", &LootBox::GiveLoot)
      .Method("ShowItemUIText", &LootBox::ShowItemUIText)
      .Method("FinishLootBox", &LootBox::FinishLootBox)
      .Method("ResetLootBox", &LootBox::ResetLootBox);
}

void LootBox::Awake() { ResetLootBox(); }

// A crate left by some other way than its buttons (the menu hidden under it) is over: it is not
// counted, and the next crate may start.
void LootBox::OnDisable() {
  // FinishLootBox has already paid and counted this crate, so just the cleanup that CloseLater
  // would have done is left.
  if (phase_ == Phase::Closing) EndClose();
  phase_ = Phase::Idle;
  respin = false;
}

void LootBox::StartLootBox(int boxType, bool noDups) {
  // A crate under way keeps its roll: a second start would pay for nothing or roll twice.
  if (phase_ != Phase::Idle) return;
  noDuplicates = noDups;
  Begin(boxType);
}

void LootBox::RestartLootbox() {
  // A respin needs a revealed item that was already owned; gems or a new item end the crate. It
  // reuses the rarity and allows duplicates again.
  if (phase_ != Phase::Revealed || !prizeIsDuplicate || lootIsGems) return;
  respin = true;
  noDuplicates = false;
  Begin(static_cast<int>(lootRarity));
}

void LootBox::Begin(int boxType) {
  phase_ = Phase::Opening;
  // Cleared for a respin too, otherwise GiveLoot would refuse the second roll.
  rolled_ = false;
  lootRarity = static_cast<Rarity>(boxType);
  // The rarity number is the index into both lists: box 1 shows the second top and the second
  // bottom and hides the others.
  for (int i = 0; i < static_cast<int>(crateTops.size()); ++i) Show(crateTops[std::size_t(i)], i == boxType);
  for (int i = 0; i < static_cast<int>(crateBottoms.size()); ++i) Show(crateBottoms[std::size_t(i)], i == boxType);
  ResetLootBox();
  SoundManager::PlaySound2D(GameSound::Menu_CrateOpen, 1);
  if (lootBoxAnim) {
    lootBoxAnim->Play("CrateIn");
    lootBoxAnim->PlayQueued("CrateOpen");
  }
}

// Clears the stage's visuals and leaves phase_ and the roll alone, so it can run inside Begin
// without ending the crate.
void LootBox::ResetLootBox() {
  Show(gems, false);
  Show(radialLight, false);
  Show(playButtons, false);
  Show(playButtons1stTime, false);
  Show(tryAgain, false);
  Show(rePlay, false);
  doneOpening = false;
  if (GameObject* visual = clothingLootVisual.get()) Object::Destroy(visual);
  clothingLootVisual = nullptr;
}

void LootBox::OpenLootBox() { SoundManager::PlaySound2D(GameSound::Menu_OpenLootCrate, 1); }

void LootBox::GiveLoot() {
  // One roll per opening, however often the animation sends the event.
  if (phase_ != Phase::Opening || rolled_) return;
  rolled_ = true;
  // Crates closed so far, without the current one: 0 means this is the profile's first.
  const int n = PlayerPrefs::GetInt(kOpenedKey, 0);

  bool rolledGems = false;
  const float gemChance = respin ? 0.35f : (lootRarity == Rarity::COMMON ? 0.1f : 0.0f);
  // The check for a chance above zero matters because the comparison includes equality: a random
  // value of exactly 0 would otherwise win gems at chance 0.
  if (gemChance > 0) rolledGems = Random::value() <= gemChance;

  bool giveGems = false;
  Clothing* prize = nullptr;
  // The first three crates ignore the gem roll. With three closed, a common crate gives gems for
  // certain, and a crate of another rarity can do so here only on a respin, at 0.35.
  if (n >= 3) giveGems = (n == 3 && lootRarity == Rarity::COMMON) || rolledGems;
  if (!giveGems) {
    // The fixed first shirt once only: a respin after it turned out owned draws from the pool,
    // otherwise the same owned shirt would come back at every try.
    prize = Clothing::CreateRandomPrize(lootRarity, n == 0 && !respin, noDuplicates);
    // Gems also stand in when the pool has nothing to give, at any count. From the fifth crate on
    // they replace a second duplicate in a row: an owned hat followed by an owned mask pays gems
    // instead of showing the mask.
    giveGems = !prize || (n >= 4 && prize->IsUnlocked() && lastPrizeWasDuplicate);
  }

  // Ownership is read before ShowItem unlocks the prize; read afterwards, a new item would look
  // like a duplicate.
  if (giveGems) ShowGems();
  else ShowItem(*prize, prize->IsUnlocked());

  Show(radialLight, true);
  if (prizeAnim) prizeAnim->Play("CrateItem");
  if (!respin)
    if (MissionsManager* missions = MissionsManager::Instance()) missions->ProgressMissions(MissionGoal::OPEN_LOOT, 1);
  // Cleared after the gem chance, the first-shirt rule and the mission step have used it. A respin
  // belongs to the same crate, so it adds no mission progress.
  respin = false;
  // The prize object goes back last, since ShowItem reads its id, type and model. It is also
  // returned when gems replaced it.
  if (prize) ObjectPoolManager::DestroyPooled(&prize->gameObject());
}

void LootBox::ShowItem(Clothing& prize, bool owned) {
  lootIsGems = false;
  Show(gems, false);
  if (owned) {
    prizeIsDuplicate = true;
    SoundManager::StopSound2D();
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    lastPrizeWasDuplicate = true;
  } else {
    prizeIsDuplicate = false;
    if (radialLightAnim) radialLightAnim->Play("RadialLightIn");
    // The item is owned from here on, whether or not the player then wears it. The lists are
    // rebuilt afterwards so that they show it unlocked.
    prize.Unlock();
    lastPrizeWasDuplicate = false;
    if (InCharacterMenu()) WardrobeRefresh::RebuildClothingLists(prize.type);
  }
  clothingLootId = prize.Id();
  clothingLootType = prize.type;
  // The grant and the id are already recorded, so a missing model costs just the display.
  if (!prize.worldModel) return;
  GameObject* copy = Instantiate(prize.worldModel);
  if (!copy) return;
  PlaceVisual(*copy, prize.type);
  clothingLootVisual = copy;
  StartCoroutine(ShowAtEndOfFrame(copy, 1));
}

// Centres the model on its pivot, hangs it on the prize anchor and turns it to face the player by
// item type. It stays at scale zero until ShowAtEndOfFrame enlarges it.
void LootBox::PlaceVisual(GameObject& model, Clothing::Type type) {
  Transform& t = model.transform();
  std::vector<MeshRenderer*> renderers = model.GetComponentsInChildren<MeshRenderer>(true);
  if (!renderers.empty()) {
    Bounds bounds = renderers.front()->bounds();
    for (MeshRenderer* r : renderers) bounds.Encapsulate(r->bounds());
    // Moves the mesh children so that the joint centre lands on the pivot: with the pivot at
    // height 0 and the centre at height 1, they go down by 1. This is measured before the scale
    // becomes zero, when the bounds would have no size left.
    const Vector3 offset = t.position() - bounds.center;
    for (Transform* child : t.children())
      if (child->gameObject().GetComponent<MeshRenderer>()) child->SetPosition(child->position() + offset);
  }
  if (prizeTrans) {
    t.SetPositionAndRotation(prizeTrans->position(), prizeTrans->rotation());
    t.SetParent(prizeTrans.get(), true);
  }
  t.SetLocalScale(Vector3::zero);
  // Replaces the world rotation just set, so the angles below are relative to the prize anchor.
  // Types without a case keep the anchor's own rotation.
  t.SetLocalRotation(Quaternion::identity);
  switch (type) {
    case Clothing::Type::SHIRT:
    case Clothing::Type::PANTS: t.SetLocalRotation(Quaternion::Euler(85, 180, 0)); break;
    case Clothing::Type::SHOES: t.SetLocalRotation(Quaternion::Euler(45, 175, 0)); break;
    case Clothing::Type::MASK:
    case Clothing::Type::HAT: t.SetLocalRotation(Quaternion::Euler(10, 175, 0)); break;
    default: break;
  }
}

// Leaves clothingLootId from an earlier prize in place; FinishLootBox tests lootIsGems first, so
// that old id is not worn.
void LootBox::ShowGems() {
  lootIsGems = true;
  prizeIsDuplicate = false;
  if (gems) {
    gems->SetActive(true);
    gems->transform().SetLocalScale(Vector3::zero);
    StartCoroutine(ShowAtEndOfFrame(gems, kGemsScale));
  }
  lastPrizeWasDuplicate = false;
}

Routine LootBox::ShowAtEndOfFrame(Ref<GameObject> shown, float scale) {
  co_await EndOfFrame{};
  // The object may have been destroyed during the wait, for instance by a respin's reset, so the
  // handle is asked again.
  if (GameObject* g = shown.get()) {
    g->transform().SetLocalScale(Vector3::one * scale);
    Util::SetLayerRecursively(g, kUiLayer);
  }
}

void LootBox::ShowItemUIText() {
  if (phase_ != Phase::Opening) return;
  // From here the respin and closing buttons work; both are refused while the crate is still
  // opening.
  phase_ = Phase::Revealed;
  doneOpening = true;
  if (lootIsGems) {
    Show(tryAgain, false);
    Show(rePlay, false);
    Show(playButtons, false);
    Show(playButtons1stTime, false);
    Show(acceptGemsButton, true);
  } else if (!prizeIsDuplicate) {
    Show(tryAgain, false);
    Show(rePlay, false);
    Show(acceptGemsButton, false);
    // Until the menu tutorial status passes 1, a new item shows the first-time buttons instead of
    // the usual ones.
    const bool tutorialDone = GameController::menuTutorialStatus > 1;
    Show(playButtons, tutorialDone);
    Show(playButtons1stTime, !tutorialDone);
  } else {
    Show(tryAgain, true);
    Show(playButtons, true);
    Show(rePlay, false);
    Show(playButtons1stTime, false);
    Show(acceptGemsButton, false);
  }
}

void LootBox::FinishLootBox(bool useItem) {
  // Closing pays and counts once: a second tap, or a tap before the reveal, does nothing.
  if (phase_ != Phase::Revealed) return;
  phase_ = Phase::Closing;
  doneOpening = false;
  // Declining an item only skips wearing it, since it was unlocked at the reveal. Gems are
  // credited here and nowhere earlier.
  if (!useItem) {
    SoundManager::PlaySound2D(GameSound::Menu_Back, 1);
  } else if (lootIsGems) {
    if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedGems(kGemPrize, 0, 0.73f);
  } else if (!clothingLootId.empty()) {
    Clothing::SelectClothing(clothingLootType, clothingLootId);
    if (InCharacterMenu()) WardrobeRefresh::RepopulateStand();
    SoundManager::PlaySound2D(GameSound::Gameplay_Equip_Clothing, 1);
  }
  Show(playButtons, false);
  Show(playButtons1stTime, false);
  Show(rePlay, false);
  Show(acceptGemsButton, false);
  if (radialLightAnim) radialLightAnim->Play("RadialLightOut");
  if (prizeAnim) prizeAnim->Play("CrateItemOut");

  const int opened = PlayerPrefs::GetInt(kOpenedKey, 0);
  // Stops at the largest 32-bit value instead of wrapping to a negative count, which would bring
  // back the early-crate rules.
  const int now = opened == std::numeric_limits<std::int32_t>::max() ? opened : opened + 1;
  PlayerPrefs::SetInt(kOpenedKey, now);
  if (now == 1) GameController::IncrementMenuTutorialStatus();
  GameController::Save();
  // A stage already hidden has no frames to wait through: it closes now.
  if (!gameObject().activeInHierarchy()) {
    EndClose();
    phase_ = Phase::Idle;
    return;
  }
  StartCoroutine(CloseLater());
}

Routine LootBox::CloseLater() {
  co_await Seconds{0.7};
  EndClose();
  // Idle is set before the parent is hidden: the OnDisable this causes then finds no close under
  // way and does not run EndClose twice.
  phase_ = Phase::Idle;
  if (Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

void LootBox::EndClose() {
  // Undoes the OFF mode that PrizePanel sets when its spin starts.
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance()) prompts->RestoreDisplayMode();
  if (GameObject* visual = clothingLootVisual.get()) Object::Destroy(visual);
  clothingLootVisual = nullptr;
}

}  // namespace game
