// The laser sight flag: hidden on a pickup's model (whose hiding also switches the sight off) and
// on the HUD's previews, shown again once the gun is rigged on a body.
#include "HudFixture.h"
#include "engine/json/Json.h"
#include "game/combat/body/Body.h"
#include "game/combat/weapons/Gun.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/match/loot/GunPickup.h"
#include "game/ui/hud/WeaponSlot.h"

namespace hudtest {
namespace {

using game::Gun;
using game::LaserPointer;

// One descriptor serves the pickup, the slot and the rigged gun, so the tests compare the same
// model in different places. It is returned by value, and each caller gets its own copy.
Gun::GunDescriptor Rifle() {
  Gun::GunDescriptor d;
  d.baseId = "rifle_m4";
  d.type = game::GunType::RIFLE;
  d.rarity = game::Rarity::COMMON;
  d.capacity = 30;
  return d;
}

std::vector<LaserPointer*> Lasers(const GameObject& g) { return g.GetComponentsInChildren<LaserPointer>(true); }

class LaserPointers : public HudWorld {};

// Two states are told apart: isHidden is the sight's own flag, set as soon as the pickup is set
// up, while activeSelf of its object follows the pickup's Hide and Show.
TEST_F(LaserPointers, APickupsModelHidesItsSightAndItsHidingSwitchesItOff) {
  GameObject* g = Instantiate(Templates::Load("Prefabs/GunPickup"));
  ASSERT_NE(g, nullptr);
  auto* pickup = g->GetComponent<game::GunPickup>();
  pickup->SetUp(json::Write(Rifle()), false);
  const std::vector<LaserPointer*> lasers = Lasers(*g);
  // An assertion that stops the test, because the lines below index the first element.
  ASSERT_EQ(lasers.size(), 1u) << "the rifle's model carries a sight";
  EXPECT_TRUE(lasers[0]->isHidden);
  EXPECT_TRUE(lasers[0]->gameObject().activeSelf());

  pickup->Hide();
  EXPECT_FALSE(lasers[0]->gameObject().activeSelf());
  // Hiding switches off the sight's object but leaves the pickup's own object active.
  EXPECT_TRUE(g->activeSelf());
  pickup->Show();
  EXPECT_TRUE(lasers[0]->gameObject().activeSelf());
}

TEST_F(LaserPointers, HudPreviewsHideTheSightAndARiggedGunShowsIt) {
  GameObject* s = Slot("UI/Hud/WeaponSlot");
  ASSERT_NE(s, nullptr);
  auto* slot = s->GetComponent<game::WeaponSlot>();
  slot->Populate(std::make_shared<Gun::GunDescriptor>(Rifle()), true);
  auto* compared = Pickup<game::GunPickup>("Rifle");
  // This pickup is never set up, so its descriptor is filled in by hand for the comparison to have
  // a gun to show.
  compared->gunDescriptor = Rifle();
  slot->SetComparison(compared);
  // The slot's own gun and the compared one hang under separate holders, and each must have
  // exactly one sight, flagged hidden.
  for (Transform* holder : {slot->weaponParentTransform.get(), slot->comparisonGunParentTransform.get()}) {
    const std::vector<LaserPointer*> lasers = Lasers(holder->gameObject());
    ASSERT_EQ(lasers.size(), 1u) << holder->gameObject().name;
    EXPECT_TRUE(lasers[0]->isHidden) << holder->gameObject().name;
  }

  game::Body* body = game::Body::Create(true);
  ASSERT_NE(body, nullptr);
  body->RigAimUpPivot();
  Gun* gun = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(Rifle()));
  ASSERT_NE(gun, nullptr);
  // Hidden on purpose before rigging, so that the final check can only pass if RigGun itself shows
  // the sight again.
  for (LaserPointer* l : Lasers(gun->gameObject())) l->Hide();
  body->RigGun(gun);
  const std::vector<LaserPointer*> lasers = Lasers(gun->gameObject());
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_FALSE(lasers[0]->isHidden);
}

}  // namespace
}  // namespace hudtest
