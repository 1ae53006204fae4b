// The pickup kinds in the offline arena (this client is the master client): the weighted draws,
// the ammunition box's amounts, models and looks, the gun recovery's boxes beside it, and the
// floating pickup text.
#include <set>

#include "../ArenaFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/AmmoPickupUI.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/WorldPickupTrigger.h"

namespace arenatest {
namespace {

using game::AmmoPickup;
using game::GunPickup;
using game::GunType;
using game::Rarity;

// Checks how each kind of pickup is drawn, set up and shown, mostly by scripting or seeding Random
// and then reading the pickup's fields. Tests get a pickup either ready made from CreateRandom or
// Create, or bare from its template path, in which case RecoverSetup has to draw its contents.
// Random's script and the ServerSideSettings pointers are shared by the whole process, so scripts
// are cleared within the tests and the settings are reset in the destructor. Looks and positions
// are read after stepping the world.
class Kinds : public ArenaWorld {
 protected:
  // A destructor runs even when a fatal assertion ends the test early, so settings installed by
  // Settings() do not reach the next test.
  ~Kinds() override { game::ServerSideSettings::ResetStatics(); }
  // A walkable point in the open, where the recovery's boxes have room.
  static Vector3 Ground() {
    NavMeshHit hit;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // one. A failed search is recorded and the test goes on.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas));
    return hit.position;
  }
  // Settings in force with one gun type dropped and the ammunition recovery as given.
  static void Settings(GunType onlyType, bool ammoRecovery) {
    auto s = std::make_shared<game::ServerSideSettings::Settings>();
    // Each comparison gives 1 for the asked type and 0 for the others: SHOTGUN gives 0, 0, 1, 0,
    // so the drop draw can only yield a shotgun.
    s->pistolDropRate = onlyType == GunType::PISTOL;
    s->smgDropRate = onlyType == GunType::SMG;
    s->shotgunDropRate = onlyType == GunType::SHOTGUN;
    s->rifleDropRate = onlyType == GunType::RIFLE;
    s->ammoRecovery = ammoRecovery;
    // Both pointers share one object, so code that reads either of them sees the same rates.
    game::ServerSideSettings::settings = s;
    game::ServerSideSettings::roomSettings = s;
  }
  // Boxes from earlier rounds stay in this list, so callers compare counts before and after
  // instead of expecting an absolute number.
  std::size_t Boxes() const { return arena->ammoPickups.size(); }
};

TEST_F(Kinds, RaritiesFollowTheirWeights) {
  struct Row {
    // The upper bounds for guns are 4/7 = 0.571 and 6/7 = 0.857, for armour 2/4.5 = 0.444 and
    // 3.5/4.5 = 0.778. The draws sit close to these: 0.44 is still common armour, 0.58 is already
    // an uncommon gun, and 0.8 separates the two tables.
    float draw;
    Rarity gun, armour;
  };
  // Guns weigh 4 : 2 : 1 (of 7), armour 2 : 1.5 : 1 (of 4.5).
  const Row rows[] = {{0.0f, Rarity::COMMON, Rarity::COMMON},    {0.44f, Rarity::COMMON, Rarity::COMMON},
                      {0.58f, Rarity::UNCOMMON, Rarity::UNCOMMON}, {0.75f, Rarity::UNCOMMON, Rarity::UNCOMMON},
                      {0.8f, Rarity::UNCOMMON, Rarity::RARE},     {0.9f, Rarity::RARE, Rarity::RARE}};
  for (const Row& r : rows) {
    // The value is queued twice so that the gun's draw and the armour's draw both see it.
    Random::Script({r.draw, r.draw});
    EXPECT_EQ(GunPickup::RandomRarity(), r.gun) << r.draw;
    EXPECT_EQ(game::ClothingPickup::RandomRarity(), r.armour) << r.draw;
  }
  Random::ClearScript();
}

TEST_F(Kinds, AnAskedRarityIsKeptAndArmourStillDrawsOneFirst) {
  GunPickup* rare = GunPickup::CreateRandom(Rarity::RARE);
  ASSERT_TRUE(rare && rare->gunDescriptor);
  EXPECT_EQ(rare->gunDescriptor->rarity, Rarity::RARE);
  // The record must carry the view id of its own pickup, which ties the two together.
  EXPECT_EQ(rare->gunDescriptor->worldCounterpartId, rare->ViewId());
  // The type draw takes the second scripted value whatever the first: the rarity drew it.
  Random::Script({0.0f, 0.999f});
  // If the asked rarity skipped its draw, this type would come from 0.0 and the next one from
  // 0.999, opposite ends of the range, and the comparison of types below could fail.
  game::ClothingPickup* a = game::ClothingPickup::CreateRandom(Rarity::UNCOMMON);
  Random::Script({0.999f, 0.999f});
  game::ClothingPickup* b = game::ClothingPickup::CreateRandom(Rarity::UNCOMMON);
  Random::ClearScript();
  ASSERT_TRUE(a && b && a->descriptor && b->descriptor);
  EXPECT_EQ(a->descriptor->rarity, Rarity::UNCOMMON);
  EXPECT_EQ(b->descriptor->rarity, Rarity::UNCOMMON);
  EXPECT_EQ(a->GetClothingType(), b->GetClothingType());
}

TEST_F(Kinds, AmmunitionBoxesHoldTheirTypesAmountAndShowItsModel) {
  struct Row {
    GunType type;
    int amount;
  };
  // A pistol box holds nothing, and its type matches none of the three comparisons below, so all
  // three models must be off.
  const Row rows[] = {{GunType::SMG, 50}, {GunType::SHOTGUN, 4}, {GunType::RIFLE, 30}, {GunType::PISTOL, 0}};
  for (const Row& r : rows) {
    const int t = static_cast<int>(r.type);
    EXPECT_EQ(AmmoPickup::AmmoAmount(r.type), r.amount) << t;
    AmmoPickup* box = AmmoPickup::Create(r.type);
    ASSERT_NE(box, nullptr) << t;
    EXPECT_EQ(box->ammoAmount, r.amount) << t;
    EXPECT_EQ(box->smgAmmo->activeSelf(), r.type == GunType::SMG) << t;
    EXPECT_EQ(box->shotgunAmmo->activeSelf(), r.type == GunType::SHOTGUN) << t;
    EXPECT_EQ(box->rifleAmmo->activeSelf(), r.type == GunType::RIFLE) << t;
  }
  // A recovered box draws its type evenly among the three.
  const std::pair<float, GunType> draws[] = {{0.2f, GunType::SMG}, {0.5f, GunType::SHOTGUN}, {0.9f, GunType::RIFLE}};
  // With three equal shares the bounds are 0.333 and 0.667, so 0.2, 0.5 and 0.9 each fall in a
  // different third.
  for (const auto& [draw, type] : draws) {
    auto* box = dynamic_cast<AmmoPickup*>(game::WorldPickup::InstantiateRoomPickup(AmmoPickup::templatePath));
    ASSERT_NE(box, nullptr);
    // Scripted only once the box exists, so that the single value is left for RecoverSetup's draw
    // of the type.
    Random::Script({draw});
    box->RecoverSetup();
    Random::ClearScript();
    EXPECT_TRUE(box->IsSetUp());
    EXPECT_EQ(box->ammoType, type) << draw;
    EXPECT_EQ(box->ammoAmount, AmmoPickup::AmmoAmount(type)) << draw;
  }
}

TEST_F(Kinds, AmmunitionBoxLooksHiddenCratedOrShown) {
  enum class State { Hidden, Crated, Shown };
  const Vector3 at = Ground() + Vector3(0, 0.3f, 0);
  for (State s : {State::Hidden, State::Crated, State::Shown}) {
    const int which = static_cast<int>(s);
    AmmoPickup* box = AmmoPickup::Create(GunType::RIFLE);
    ASSERT_NE(box, nullptr);
    // Drop's last argument is the hidden flag. The crated box therefore starts out shown and is
    // hidden by hand below.
    box->Drop(at, Quaternion::identity, s == State::Hidden);
    world.Step();
    if (s == State::Crated) {
      game::CratePickup* crate = game::CratePickup::Create();
      ASSERT_NE(crate, nullptr);
      // Crate has to lift this flag again: a crated box must end with IsHidden() false, although
      // its model and collider are off.
      box->isHidden = true;
      box->Crate(crate->ViewId(), at + Vector3(3, 0, 0));
    }
    world.Step(2);
    auto* model = box->rifleAmmo->GetComponent<MeshRenderer>();
    auto* solid = box->rifleAmmo->GetComponent<Collider>();
    // Hiding moves the trigger away from the box, so a zero local position means it can be reached
    // where the box is.
    const bool triggerHome = box->pickupTrigger->transform().localPosition() == Vector3();
    EXPECT_EQ(model->enabled(), s == State::Shown) << which;
    EXPECT_EQ(solid->enabled(), s == State::Shown) << which;
    EXPECT_EQ(triggerHome, s != State::Hidden) << which;
    EXPECT_EQ(box->IsHidden(), s == State::Hidden) << which;
    if (s == State::Crated) {
      // The box may stand up to about a quarter of a unit from the asked point on each axis; its
      // height is not compared.
      EXPECT_NEAR(box->transform().position().x, at.x + 3, 0.26f);
      EXPECT_NEAR(box->transform().position().z, at.z, 0.26f);
    }
  }
}

TEST_F(Kinds, GunRecoveryPutsAmmunitionBesideOnlyWhenItShould) {
  enum class Case { Plain, BoxAlreadyBeside, RecoveryOff, PistolDrawn };
  for (Case c : {Case::Plain, Case::BoxAlreadyBeside, Case::RecoveryOff, Case::PistolDrawn}) {
    const int which = static_cast<int>(c);
    Settings(c == Case::PistolDrawn ? GunType::PISTOL : GunType::SHOTGUN, c != Case::RecoveryOff);
    // One seed may make no box at all, so the cases are judged on the sum over six seeds: above 0
    // for Plain, exactly 0 for the rest.
    int madeOverSeeds = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      // Guns of one case stand 4 apart and a shown box lies at most 1.6 from its gun, so it is at
      // least 2.4 from the next gun.
      const Vector3 at = Ground() + Vector3(float(seed) * 4, 0.3f, 0);
      if (c == Case::BoxAlreadyBeside) {
        AmmoPickup* near = AmmoPickup::Create(GunType::SMG);
        ASSERT_NE(near, nullptr);
        near->Drop(at + Vector3(1, 0, 0), Quaternion::identity, false);
      }
      auto* gun = dynamic_cast<GunPickup*>(game::WorldPickup::InstantiateRoomPickup(GunPickup::templatePath));
      ASSERT_NE(gun, nullptr);
      // Placed and stepped before the recovery, because the boxes are put around the spot where
      // the gun lies.
      gun->Drop(at, Quaternion::identity, false);
      world.Step(2);
      // Taken after the neighbouring box was made, so that box does not count as one of the
      // recovery's.
      const std::size_t before = Boxes();
      Random::InitState(seed);
      gun->RecoverSetup();
      ASSERT_TRUE(gun->IsSetUp() && gun->gunDescriptor) << which;
      EXPECT_EQ(gun->GetGunType(), c == Case::PistolDrawn ? GunType::PISTOL : GunType::SHOTGUN) << which;
      const std::size_t made = Boxes() - before;
      EXPECT_LE(made, 2u) << which;
      madeOverSeeds += static_cast<int>(made);
      // New boxes are appended to the arena's list, so the indexes from the old size onward are
      // the ones this recovery made.
      for (std::size_t i = before; i < Boxes(); ++i) {
        AmmoPickup* box = arena->ammoPickups[i].get();
        EXPECT_EQ(box->ammoType, GunType::SHOTGUN);
        // Beside the gun, or hidden where it was made when its way was blocked.
        const float d = (box->transform().position() - at).magnitude();
        EXPECT_TRUE(box->IsHidden() || (d >= 0.6f && d <= 1.6f)) << d;
      }
      // A second recovery of a set-up gun draws nothing.
      gun->RecoverSetup();
      EXPECT_EQ(Boxes() - before, made) << which;
    }
    if (c == Case::Plain) {
      EXPECT_GT(madeOverSeeds, 0);
    } else {
      EXPECT_EQ(madeOverSeeds, 0) << which;
    }
  }
}

TEST_F(Kinds, PickupTextShowsTheIconAndAmountThenGoesBack) {
  struct Row {
    int type;
    const char* icon;
  };
  // Type 9 has no icon: all five stay off while the text still reads +5. No row names the grenade,
  // so its icon must be off throughout.
  const Row rows[] = {{9, nullptr}, {2, "Smg"}, {3, "Shotgun"}, {4, "Rifle"}, {0, "Health"}};
  for (const Row& r : rows) {
    game::AmmoPickupUI* ui =
        factory->CreatePickupUI(static_cast<game::PickupIndicatorType>(r.type), 5, Vector3(1, 2, 3));
    ASSERT_NE(ui, nullptr) << r.type;
    EXPECT_EQ(ui->transform().position(), Vector3(1, 2, 3));
    int shown = 0;
    for (GameObject* icon : {ui->health.get(), ui->grenade.get(), ui->smg.get(), ui->shotgun.get(), ui->rifle.get()}) {
      shown += icon->activeSelf();
      if (icon->activeSelf()) {
        EXPECT_EQ(icon->name, r.icon) << r.type;
      }
    }
    // The count catches a second icon left on, which comparing names alone could miss.
    EXPECT_EQ(shown, r.icon ? 1 : 0) << r.type;
    for (Text* t : ui->gameObject().GetComponentsInChildren<Text>()) EXPECT_EQ(t->text, "+5");
  }
  // The world has not been stepped since the first text was made, so all five are still there.
  EXPECT_EQ(FindObjectsOfType<game::AmmoPickupUI>().size(), std::size(rows));
  world.StepSeconds(game::AmmoPickupUI::showSeconds + 0.1);
  EXPECT_TRUE(FindObjectsOfType<game::AmmoPickupUI>().empty());
}

}  // namespace
}  // namespace arenatest
