// The gun and armour slots, each from its template alone: the carried model and its tint, the
// comparison arrows against empty and filled slots, the ammunition bars, the flashes and the
// pick-up request.
#include <limits>

#include "HudFixture.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Layers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/progression/wardrobe/ClothingPart.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/WeaponSlot.h"

namespace hudtest {
namespace {

using game::ClothingSlot;
using game::Gun;
using game::WeaponSlot;

// Exercises the gun and armour slots through the calls the HUD makes on them and reads back
// images, models, sounds and sent requests. Each fixture creates a fresh slot per test, and Smg
// and Combo build the descriptors that go into it or onto a pickup. Populate sets what is carried,
// SetComparison then weighs a pickup against it, and the Select calls send a request for the
// pickup being compared. Arrows, tint and models are read straight after the call, while flashes
// run on world time and need steps to end. Requests land in the fixture's shared `calls` log,
// which tests clear before the call they check.
Gun::GunDescriptor Smg(float damage, float rate, float accuracy, int capacity, game::Rarity rarity) {
  Gun::GunDescriptor d;
  d.baseId = "smg_uzi";
  d.type = game::GunType::SMG;
  d.rarity = rarity;
  d.damageStat = damage;
  d.rateOfFireStat = rate;
  d.accuracyStat = accuracy;
  d.capacity = capacity;
  return d;
}

// Which of the three images is on: 0 better, 1 worse, 2 equal, -1 none or more than one.
int Arrow(const std::vector<Ref<Image>>& images) {
  int on = -1;
  for (int i = 0; i < 3; ++i)
    if (images[static_cast<std::size_t>(i)]->enabled()) on = on < 0 ? i : -2;
  return on < -1 ? -1 : on;
}

class WeaponSlots : public HudWorld {
 protected:
  void SetUp() override {
    GameObject* g = Slot("UI/Hud/WeaponSlot");
    ASSERT_NE(g, nullptr);
    slot = g->GetComponent<WeaponSlot>();
    ASSERT_NE(slot, nullptr);
  }
  // Asks for the parameter before reading it, so an animator without "Active" is passed over
  // instead of being queried for something it lacks.
  bool PanelOpen() const {
    for (const Ref<Animator>& a : slot->animator)
      if (a->HasParameter("Active") && a->GetBool("Active")) return true;
    return false;
  }
  WeaponSlot* slot = nullptr;
};

TEST_F(WeaponSlots, PopulateShowsTheGunOnTheUiLayerTintedByRarityAndFlashes) {
  LocalAvatar();
  ASSERT_FALSE(slot->backgroundImage->gameObject().activeSelf());
  // The false here marks a newly gained gun, which is what brings the flash and the sound; the
  // second Populate passes true.
  slot->Populate(std::make_shared<Gun::GunDescriptor>(Smg(0.5f, 0.5f, 0.5f, 90, game::Rarity::RARE)), false);
  ASSERT_TRUE(slot->currentDescriptor);
  // Counts inactive children as well, so a stray hidden model would fail the test too.
  auto guns = slot->weaponParentTransform->gameObject().GetComponentsInChildren<Gun>(true);
  ASSERT_EQ(guns.size(), 1u);
  EXPECT_EQ(guns[0]->gameObject().layer(), Layers::UI);
  EXPECT_TRUE(slot->backgroundImage->gameObject().activeSelf());
  // The tint is picked by the rarity's position in the list: RARE uses entry 2, as UNCOMMON uses
  // entry 1 in the clothing test.
  EXPECT_EQ(slot->backgroundImage->color, slot->rarityColors[2]);
  EXPECT_EQ(slot->flash->alpha, 1);
  EXPECT_EQ(Plays(game::GameSound::Gameplay_Equip_Weapon), 1);
  world.StepSeconds(3);
  EXPECT_EQ(slot->flash->alpha, 0) << "the flash fades out";

  // The same gun carried already: no flash, no sound, and the old model went back to the pool.
  slot->Populate(std::make_shared<Gun::GunDescriptor>(Smg(0.5f, 0.5f, 0.5f, 90, game::Rarity::COUNT)), true);
  EXPECT_EQ(slot->flash->alpha, 0);
  // Still 1 because the count runs over the whole test, so a second sound would make it 2.
  EXPECT_EQ(Plays(game::GameSound::Gameplay_Equip_Weapon), 1);
  // Counts active models only, so one returned to the pool is not taken for a second gun.
  EXPECT_EQ(slot->weaponParentTransform->gameObject().GetComponentsInChildren<Gun>(false).size(), 1u);
  EXPECT_EQ(slot->backgroundImage->color, slot->rarityColors[2]) << "a rarity outside the colours keeps the tint";
}

TEST_F(WeaponSlots, ComparisonArrowsAgainstAnEmptyAndAFilledSlot) {
  auto* pickup = Pickup<game::GunPickup>("Uzi");
  // Rate and capacity are 0 on purpose: if an empty slot counted as a gun with stats of 0, these
  // two would come out equal instead of better.
  pickup->gunDescriptor = Smg(0.4f, 0.0f, 0.6f, 0, game::Rarity::COMMON);
  slot->SetComparison(pickup);
  EXPECT_TRUE(PanelOpen());
  for (auto* images :
       {&slot->damageStatImages, &slot->rateOfFireStatImages, &slot->accuracyStatImages, &slot->capacityStatImages})
    EXPECT_EQ(Arrow(*images), 0) << "an empty slot loses to any gun, even on stats of 0";

  slot->Populate(std::make_shared<Gun::GunDescriptor>(Smg(0.5f, 0.0f, 0.2f, 90, game::Rarity::COMMON)), true);
  // The same pickup is handed over again, so the arrows are worked out against the gun just
  // populated. Pickup against carried: damage 0.4 to 0.5 is worse, rate 0 to 0 equal, accuracy 0.6
  // to 0.2 better, capacity 0 to 90 worse.
  slot->SetComparison(pickup);
  EXPECT_EQ(Arrow(slot->damageStatImages), 1);
  EXPECT_EQ(Arrow(slot->rateOfFireStatImages), 2);
  EXPECT_EQ(Arrow(slot->accuracyStatImages), 0);
  EXPECT_EQ(Arrow(slot->capacityStatImages), 1);

  // A pickup without a gun closes the panel and is still the one compared.
  auto* empty = Pickup<game::GunPickup>("Nothing");
  slot->SetComparison(empty);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(slot->currentComparisonPickup.get(), empty);
  slot->SetComparison(nullptr);
  EXPECT_FALSE(slot->currentComparisonPickup);
}

TEST_F(WeaponSlots, StatArrowNeedsExactlyThreeImages) {
  // The copied refs point at the slot's own images, so a change made through the short list would
  // show on the slot.
  std::vector<Ref<Image>> two(slot->damageStatImages.begin(), slot->damageStatImages.begin() + 2);
  for (auto& i : slot->damageStatImages) i->SetEnabled(true);
  // The carried value comes first and the new one second. Going from 0 to 1 is better and would
  // switch image 1 off; it stays on, which shows that a list of two is left untouched.
  WeaponSlot::SetStatVisual(two, 0, 1);
  EXPECT_TRUE(slot->damageStatImages[1]->enabled());
  // Minus infinity is compared like any low number, so it comes out worse than 1.
  WeaponSlot::SetStatVisual(slot->damageStatImages, 1, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Arrow(slot->damageStatImages), 1);
}

TEST_F(WeaponSlots, AmmunitionBarsFollowTotalCapacity) {
  struct Case {
    int ammo, capacity, bonus;
    float width, fill, bonusFill;
    bool plus;
  };
  // Fills are shares of capacity plus bonus: 200 of 300 + 100 is 0.5, and that bonus is 100 / 400
  // = 0.25. A bonus of 2 in 100 would be 0.02 but is drawn as 0.1, so it stays visible. A total of
  // 0 fills nothing instead of dividing by zero. A bonus of -3 lowers the total to 7, giving 5 /
  // 7, but shows neither bar nor plus sign.
  const Case cases[] = {
      {150, 150, 0, 80, 1, 0, false},          {100, 250, 0, 132.5f, 0.4f, 0, false},
      {200, 300, 100, 185, 0.5f, 0.25f, true}, {50, 400, 0, 185, 0.125f, 0, false},
      {10, 98, 2, 80, 0.1f, 0.1f, true},       {0, 0, 0, 80, 0, 0, false},
      {5, 10, -3, 80, 0.714286f, 0, false},
  };
  for (const Case& c : cases) {
    slot->UpdateAmmo(c.ammo, c.capacity, c.bonus);
    EXPECT_FLOAT_EQ(slot->ammoBar->minWidth, c.width) << c.capacity << "+" << c.bonus;
    EXPECT_NEAR(slot->currentAmmo->fillAmount(), c.fill, 1e-5) << c.capacity << "+" << c.bonus;
    EXPECT_NEAR(slot->bonusAmmoBar->fillAmount(), c.bonusFill, 1e-6) << c.capacity << "+" << c.bonus;
    EXPECT_EQ(slot->ammoText_plus->activeSelf(), c.plus);
    EXPECT_EQ(slot->ammoText->text, std::to_string(c.ammo));
    EXPECT_TRUE(slot->ammoText->gameObject().activeSelf());
  }
  auto* pickup = Pickup<game::GunPickup>("Uzi");
  // 240 + 10 makes 250, the total that gave 132.5 in the table. The slot's own 90 + 10 would give
  // 80, so the two bars cannot be mistaken for each other.
  pickup->gunDescriptor = Smg(0.4f, 0.4f, 0.4f, 240, game::Rarity::COMMON);
  slot->SetComparison(pickup);
  slot->UpdateAmmo(10, 90, 10);
  EXPECT_FLOAT_EQ(slot->comparisonAmmoBar->minWidth, 132.5f) << "the compared gun's capacity plus the bonus";
}

TEST_F(WeaponSlots, FiveDryFiresInAFifthOfASecondFlashOnce) {
  int flashes = 0;
  bool was = slot->dryFire->enabled();
  // The shots fall on frames 0, 3, 4, 6 and 9; the remaining frames leave time for the flash to
  // end.
  for (int frame = 0; frame < 60; ++frame) {
    if (frame < 12 && frame % 3 == 0 && frame / 3 < 5) slot->DryFired();
    if (frame == 4) slot->DryFired();
    world.Step(1);
    const bool is = slot->dryFire->enabled();
    // Counts changes from off to on, so a flash that lasts many frames adds one.
    flashes += is && !was;
    was = is;
  }
  EXPECT_EQ(flashes, 1);
  EXPECT_FALSE(slot->dryFire->enabled());
  slot->DryFired();
  world.StepSeconds(0.5);
  // The second call comes while the first flash is running, and the image must still go off on
  // time.
  slot->GotAmmo();
  slot->GotAmmo();
  slot->DeniedAmmo();
  EXPECT_TRUE(slot->moreAmmo->enabled());
  EXPECT_TRUE(slot->fullAmmo->enabled());
  world.StepSeconds(0.3);
  EXPECT_FALSE(slot->moreAmmo->enabled());
  EXPECT_FALSE(slot->fullAmmo->enabled());
}

TEST_F(WeaponSlots, PickUpGoesOutOnlyForTheSamePickupWithALocalAvatar) {
  auto* a = Pickup<game::GunPickup>("A");
  auto* b = Pickup<game::GunPickup>("B");
  a->gunDescriptor = b->gunDescriptor = Smg(0.4f, 0.4f, 0.4f, 90, game::Rarity::COMMON);
  struct Case {
    game::GunPickup* compared;
    game::GunPickup* captured;
    bool avatar;
    const char* sent;
  };
  const Case cases[] = {
      {a, a, true, "PickUp A by 42"}, {a, b, true, ""},  {a, nullptr, true, ""},
      {nullptr, a, true, ""},         {a, a, false, ""}, {b, b, true, "PickUp B by 42"},
  };
  for (const Case& c : cases) {
    // Cleared for every case, so the row without an avatar finds none although the "Me" object
    // from the first row still exists. The other rows look that object up again instead of
    // creating a second one.
    game::NetworkedPlayer::myPlayer.Reset();
    if (c.avatar && !GameObject::Find("Me")) LocalAvatar();
    if (c.avatar) game::NetworkedPlayer::myPlayer = GameObject::Find("Me")->GetComponent<game::NetworkedPlayer>();
    slot->SetComparison(c.compared);
    // Emptied after SetComparison, so whatever is in the log was sent by the selection itself.
    calls.clear();
    slot->SelectComparedWeapon(c.captured);
    EXPECT_EQ(calls.empty() ? "" : calls[0], c.sent);
  }
}

class ClothingSlots : public HudWorld {
 protected:
  void SetUp() override {
    GameObject* g = Slot("UI/Hud/ClothingSlot");
    ASSERT_NE(g, nullptr);
    slot = g->GetComponent<ClothingSlot>();
    ASSERT_NE(slot, nullptr);
  }
  // Makes a combo of a single part that shares its type. Stats not passed in keep their defaults
  // and so compare as equal between two combos.
  static game::Clothing::ClothingComboDescriptor Combo(game::Clothing::Type type, const char* part, float armour,
                                                       int health) {
    game::Clothing::ClothingComboDescriptor d;
    d.type = type;
    d.rarity = game::Rarity::UNCOMMON;
    game::Clothing::ClothingDescriptor p;
    p.id = part;
    p.type = type;
    d.clothingParts.push_back(p);
    d.armorStat = armour;
    d.healthStat = health;
    return d;
  }
  ClothingSlot* slot = nullptr;
};

TEST_F(ClothingSlots, BackpackIsTurnedInTheSlotAndInTheComparison) {
  using T = game::Clothing::Type;
  slot->Populate(Combo(T::BACKPACK, "clothing_backpack_00", 0.2f, 1));
  ASSERT_TRUE(slot->currentDescriptor);
  EXPECT_NEAR(slot->scalerTransform->localEulerAngles().y, 180, 1e-3);
  EXPECT_EQ(slot->backgroundImage->color, slot->rarityColors[1]);
  EXPECT_EQ(slot->flash->alpha, 1);
  EXPECT_EQ(Plays(game::GameSound::Gameplay_Equip_Clothing), 1) << "played with no avatar at all";
  EXPECT_FALSE(slot->clothingParentTransform->gameObject().GetComponentsInChildren<game::Clothing>(false).empty());
  EXPECT_EQ(slot->clothingParentTransform->gameObject().layer(), Layers::UI);

  auto* pickup = Pickup<game::ClothingPickup>("Pack");
  pickup->descriptor = Combo(T::BACKPACK, "clothing_backpack_01", 0.2f, 2);
  slot->SetComparison(pickup);
  EXPECT_NEAR(slot->comparisonScalerTransform->localEulerAngles().y, 180, 1e-3);
  // Armour is 0.2 on both, health 2 beats 1, and speed was set on neither.
  EXPECT_EQ(Arrow(slot->armorStatImages), 2);
  EXPECT_EQ(Arrow(slot->healthStatImages), 0);
  EXPECT_EQ(Arrow(slot->speedStatImages), 2);

  // Another piece replaces the worn models instead of adding to them.
  slot->Populate(Combo(T::BACKPACK, "clothing_backpack_02", 0.2f, 1));
  EXPECT_EQ(slot->clothingParentTransform->gameObject().GetComponentsInChildren<game::Clothing>(false).size(), 1u);
}

TEST_F(ClothingSlots, ArmourAgainstAnEmptySlotIsBetterForPositiveStatsOnly) {
  auto* pickup = Pickup<game::ClothingPickup>("Vest");
  pickup->descriptor = Combo(game::Clothing::Type::BODY_ARMOR, "clothing_bodyarmor_00", 0.3f, 0);
  // Set directly because Combo takes no capacity.
  pickup->descriptor->capacityStat = 0.1f;
  slot->SetComparison(pickup);
  EXPECT_EQ(Arrow(slot->armorStatImages), 0);
  EXPECT_EQ(Arrow(slot->capacityStatImages), 0);
  // Stats of 0 tie with an empty armour slot, unlike the gun slot, where any gun wins on every
  // stat.
  for (auto* images :
       {&slot->speedStatImages, &slot->visibilityStatImages, &slot->healthStatImages, &slot->grenadeStatImages})
    EXPECT_EQ(Arrow(*images), 2);
  // Body armour is shown unturned; the half turn belongs to the backpack.
  EXPECT_EQ(slot->comparisonScalerTransform->localEulerAngles().y, 0);

  // A pickup without parts changes nothing; an absent one closes the panel.
  auto* bare = Pickup<game::ClothingPickup>("Bare");
  slot->SetComparison(bare);
  EXPECT_EQ(slot->currentComparisonPickup.get(), pickup);
  slot->SetComparison(nullptr);
  EXPECT_FALSE(slot->currentComparisonPickup);
  // Clears the log and adds the avatar that a request needs, so the empty log after selecting
  // `bare` is due to the wrong pickup and not to a missing avatar.
  calls.clear();
  LocalAvatar();
  slot->SetComparison(pickup);
  slot->SelectComparedClothing(bare);
  EXPECT_TRUE(calls.empty());
  slot->SelectComparedClothing(pickup);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "PickUp Vest by 42");
}

TEST_F(ClothingSlots, PartsOfTheLocalAvatarsSexShowEvenOnAReusedModel) {
  using T = game::Clothing::Type;
  // Searches inactive parts too, since a hidden part is still there to be found. A missing part is
  // reported as a failure, because the plain false would otherwise satisfy the checks that expect
  // a part to be hidden.
  auto shown = [this](const char* part) {
    for (auto* p : slot->clothingParentTransform->gameObject().GetComponentsInChildren<game::ClothingPart>(true))
      if (p->gameObject().name == part) return p->gameObject().activeSelf();
    ADD_FAILURE() << "no part " << part;
    return false;
  };
  slot->Populate(Combo(T::BODY_ARMOR, "clothing_bodyarmor_00", 0.3f, 0));
  EXPECT_TRUE(shown("Vest_M")) << "no avatar counts as male";
  EXPECT_FALSE(shown("Vest_F"));

  game::NetworkedPlayer* me = LocalAvatar();
  GameObject* head = GameObject::Create("Head");
  head->transform().SetParent(&me->transform(), false);
  // The wearer's sex is read from the head under the avatar, so this flips which vest part shows.
  head->AddComponent<game::Head>()->male = false;
  slot->Populate(Combo(T::BODY_ARMOR, "clothing_bodyarmor_00", 0.3f, 0));
  EXPECT_FALSE(shown("Vest_M"));
  EXPECT_TRUE(shown("Vest_F"));

  Object::Destroy(head);
  // Gives the destroyed head a frame to go, and the avatar's own reference is then cleared, so the
  // next Populate finds no head and falls back to male.
  world.Step(1);
  me->head.Reset();
  slot->Populate(Combo(T::BODY_ARMOR, "clothing_bodyarmor_00", 0.3f, 0));
  EXPECT_TRUE(shown("Vest_M")) << "the pooled model's part switched off for the last wearer shows again";
  EXPECT_FALSE(shown("Vest_F"));
}

}  // namespace
}  // namespace hudtest
