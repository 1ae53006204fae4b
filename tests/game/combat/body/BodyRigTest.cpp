// The body rig on the authored models: a rig built as an avatar builds it (head, clothing, aim
// pivots, gun), the attack origin's choice, the local player's hidden gun, bodies missing the
// marker or the right hand, and the stored choices and unlock flags.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "game/combat/body/AttackTransform.h"
#include "game/combat/body/SkinPart.h"
#include "game/core/profile/GameController.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

// Builds bodies through the fixture, hands them heads, clothing and guns, and then checks what
// hangs under what. Parent links carry much of the evidence: a head under the damage pivot, a gun
// under the aim pivot's gun node, an attack origin inside the gun. The test of stored choices goes
// through PlayerPrefs instead: a flag is written first, and a newly created body gets a frame
// before its Select is tried. The gun pool's count shows whether a replaced gun was handed back.
class BodyRigTest : public ModelsFixture {
 protected:
  // Pools are looked up by prefab, so the id is first turned into its entry in weaponEntries; it
  // must name an existing entry, because the result is dereferenced directly. A prefab that has no
  // pool yet counts as 0.
  std::size_t Queued(const std::string& gunId) {
    ObjectPool* pool = ObjectPoolManager::Instance()->PoolOf(
        PrefabFactory::FindEntry(factory->weaponEntries, gunId)->gameObject);
    return pool ? pool->Count() : 0;
  }
};

TEST_F(BodyRigTest, ARigFromAnAppearanceRecordCarriesHeadClothingPivotsAndGun) {
  TestHolder* holder = Holder("Bot");
  Body* body = BuildRig("female_head_02", {"clothing_shirt_01", "clothing_pants_01", "clothing_hat_00"},
                        &holder->gameObject());
  ASSERT_NE(body, nullptr);
  Head* head = body->head.get();
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(body->headPivot_damage);
  EXPECT_EQ(body->headPivot_damage->gameObject().name, "head_pivot_damage");
  EXPECT_EQ(body->headPivot_damage->parent(), body->headPivot.get());
  EXPECT_EQ(head->transform().parent(), body->headPivot_damage.get());
  // A zero offset puts the head's origin on the pivot itself, so a flinch of the pivot turns the
  // head about its own origin.
  EXPECT_EQ(head->transform().localPosition(), Vector3::zero);

  // Every skin part ends with one material: the catalogue's copy tinted with the head's skin.
  std::shared_ptr<Material> skin;
  for (SkinPart* part : body->gameObject().GetComponentsInChildren<SkinPart>(true))
    for (MeshRenderer* r : part->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      // The first renderer supplies the reference and the others are compared with it by pointer,
      // so a separate copy of the same colour would fail.
      if (!skin) skin = r->sharedMaterial();
      EXPECT_EQ(r->sharedMaterial(), skin) << part->gameObject().name;
    }
  // Guards the loops above, which would compare nothing and pass if no renderer were found.
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->color(), head->skinColor);
  // This twin has no clothing and no holder, yet the pointer comparison still has to match: the
  // material is shared between bodies, so a change made through one shows on the other.
  Body* twin = BuildRig("female_head_02", {}, nullptr);
  EXPECT_EQ(
      twin->gameObject().GetComponentInChildren<SkinPart>()->GetComponentInChildren<MeshRenderer>()->sharedMaterial(),
      skin)
      << "the same colour and material come from the catalogue's cache";

  ASSERT_TRUE(body->aimUpPivot);
  ASSERT_TRUE(body->aimUpPivot_gun);
  // Hanging the aim pivot on a finger bone makes the gun follow the hand's animation. The gun node
  // one level below can be switched off without touching the pivot.
  EXPECT_EQ(body->aimUpPivot->parent()->gameObject().name, "Bip001 R Finger01");
  EXPECT_EQ(body->aimUpPivot_gun->parent(), body->aimUpPivot.get());
  EXPECT_TRUE(body->aimUpPivot_gun->gameObject().activeSelf());
  for (MeshRenderer* r : body->gameObject().GetComponentsInChildren<MeshRenderer>(true))
    EXPECT_FALSE(r->receiveShadows);

  Gun* rifle = GunFor("rifle_ak");
  // One RigGun call has four results, checked in turn: the gun's parent, its neutral rotation, an
  // attack origin found inside the gun, and the holder's muzzle flash pointing at the gun's own
  // muzzle.
  body->RigGun(rifle);
  EXPECT_EQ(rifle->transform().parent(), body->aimUpPivot_gun.get());
  EXPECT_EQ(rifle->transform().localRotation(), Quaternion::identity);
  ASSERT_TRUE(body->attackTransform);
  EXPECT_TRUE(body->attackTransform->IsChildOf(rifle->transform()));
  EXPECT_EQ(holder->muzzleFlash.get(), rifle->menuMuzzle.get());
  EXPECT_TRUE((rifle->menuMuzzle->transform().position() - body->attackTransform->position()).magnitude() < 1e-4f);

  Gun* pistol = GunFor("pistol_compact");
  // Replacing the rifle has to move both references that pointed into it. One left behind would
  // point into an object that now waits in the pool.
  body->RigGun(pistol);
  EXPECT_EQ(Queued("rifle_ak"), 1u) << "the old gun goes back to the pool";
  EXPECT_TRUE(body->attackTransform->IsChildOf(pistol->transform()));
  EXPECT_EQ(holder->muzzleFlash.get(), pistol->menuMuzzle.get());
  // Returning the old gun before looking at the new one would queue the very gun being held; the
  // count of 0 shows that this does not happen.
  body->RigGun(pistol);
  EXPECT_EQ(Queued("pistol_compact"), 0u) << "re-rigging the gun in the hands keeps it";
}

TEST_F(BodyRigTest, StarterHatsAreWornAsHeadArmourOnlyInGame) {
  Body* body = BuildRig("male_head_01", {}, nullptr);
  // Makes a new instance for each call, so that a type set while rigging the first hat cannot
  // carry over to the second.
  auto hat = [&] { return factory->CreateClothingPrefab("clothing_hat_01")->GetComponent<Clothing>(); };
  Clothing* preview = hat();
  body->RigClothing(preview, false, false);
  EXPECT_EQ(preview->type, Clothing::Type::HAT);
  Clothing* worn = hat();
  // Only the last argument differs from the preview call: with false the hat stays a HAT, with
  // true it ends as HEAD_ARMOR.
  body->RigClothing(worn, false, true);
  EXPECT_EQ(worn->type, Clothing::Type::HEAD_ARMOR);
  EXPECT_EQ(body->headPivot_damage->localRotation(), Quaternion::identity);
}

TEST_F(BodyRigTest, TheHighestPriorityMarkerIsTheAttackOrigin) {
  struct Marker {
    int priority;
    bool active;
  };
  struct Case {
    std::vector<Marker> markers;
    int expected;  // index of the chosen marker, -1 for none
  };
  // The highest priority wins and the first marker wins a tie, so 1, 3, 3 gives index 1. An
  // inactive marker still counts: an inactive 5 beats an active 2. A lone -1 is not accepted while
  // 0 is, so -3, -1, 0 gives index 2, and an empty list gives none.
  const std::vector<Case> cases = {
      {{{0, true}, {0, true}}, 0}, {{{1, true}, {3, true}, {3, true}}, 1},   {{{2, true}, {5, false}}, 1},
      {{{-1, true}}, -1},          {{{-3, true}, {-1, true}, {0, true}}, 2}, {{}, -1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Body* body = BuildRig("male_head_00", {}, nullptr);
    std::vector<Transform*> made;
    for (const Marker& m : cases[i].markers) {
      GameObject* g = GameObject::Create("Marker");
      g->transform().SetParent(body->bodyPivot.get(), false);
      g->AddComponent<AttackTransform>()->priority = m.priority;
      g->SetActive(m.active);
      made.push_back(&g->transform());
    }
    // The markers were added after the rig was built, so the choice has to be made again before it
    // can be compared.
    body->ResolveAttackTransform();
    EXPECT_EQ(body->attackTransform.get(), cases[i].expected < 0 ? nullptr : made[std::size_t(cases[i].expected)])
        << "case " << i;
    Object::DestroyImmediate(&body->gameObject());
  }
}

TEST_F(BodyRigTest, OnlyTheLocalPlayersOwnGunIsHidden) {
  // The two holders share a name and differ only in the flag, so a rule that went by name would
  // hide both guns.
  TestHolder* me = Holder("Kestrel", true);
  TestHolder* namesake = Holder("Kestrel", false);
  Body* mine = BuildRig("male_head_00", {}, &me->gameObject());
  Body* theirs = BuildRig("male_head_00", {}, &namesake->gameObject());
  Body* preview = BuildRig("male_head_00", {}, nullptr);
  EXPECT_FALSE(mine->aimUpPivot_gun->gameObject().activeSelf());
  EXPECT_TRUE(theirs->aimUpPivot_gun->gameObject().activeSelf()) << "a namesake keeps its gun";
  EXPECT_TRUE(preview->aimUpPivot_gun->gameObject().activeSelf());
  Gun* gun = GunFor("smg_uzi");
  mine->RigGun(gun);
  // The gun itself is not switched off; it is hidden through its inactive parent. The search for
  // the attack origin therefore has to reach inactive children as well.
  EXPECT_FALSE(gun->gameObject().activeInHierarchy());
  EXPECT_TRUE(mine->attackTransform) << "the hidden gun still gives the attack origin";
}

TEST_F(BodyRigTest, BodiesWithoutTheMarkerOrTheRightHandMountNothingThere) {
  // No marker: the head stays where it is, no head damage pivot.
  Body* plain = Body::Create(true);
  // The node has to be gone before RigHead looks for it, hence the immediate destruction; a
  // deferred one would leave it in place until the end of the frame.
  Object::DestroyImmediate(&Body::FindDeepChild(&plain->transform(), "tolvane")->gameObject());
  Head* head = Head::Create("male_head_03");
  plain->RigHead(head);
  EXPECT_FALSE(plain->headPivot_damage);
  EXPECT_EQ(head->transform().parent(), nullptr);
  // The body records the head even when it has nowhere to mount it, so a set head pointer does not
  // prove that the head is attached.
  EXPECT_EQ(plain->head.get(), head);

  // No right hand: no aim pivots; a gun or clothing handed to it is left alone.
  Body* handless = BuildRig("male_head_00", {}, nullptr);
  ASSERT_TRUE(handless);
  Body* fresh = Body::Create(true);
  Object::DestroyImmediate(&Body::FindDeepChild(&fresh->transform(), "Bip001 R Finger0")->gameObject());
  fresh->RigHead(Head::Create("male_head_00"));
  fresh->RigAimUpPivot();
  EXPECT_FALSE(fresh->aimUpPivot);
  EXPECT_FALSE(fresh->aimUpPivot_gun);
  Gun* gun = GunFor("rifle_m4");
  fresh->RigGun(gun);
  EXPECT_EQ(gun->transform().parent(), nullptr);
  EXPECT_FALSE(fresh->attackTransform);
  Clothing* hat = factory->CreateClothingPrefab("clothing_hat_00")->GetComponent<Clothing>();
  fresh->RigClothing(hat, true, true);
  // Two frames run the body's own steps with both aim pivots null, which they have to tolerate.
  world.Step(2);
  EXPECT_EQ(fresh->RightArmPivot()->gameObject().name, "arm_right_pivot");
}

TEST_F(BodyRigTest, StoredChoicesAndUnlockFlags) {
  Body* body = Body::Create(true);
  Head* head = Head::Create("male_head_02");
  world.Step();  // start steps read the stored flags
  // With no flag stored IsUnlocked still answers true while Select below refuses, so one cannot
  // stand in for the other.
  EXPECT_TRUE(body->IsUnlocked());
  EXPECT_TRUE(BodyPart::IsUnlocked("anything"));
  EXPECT_FALSE(body->Select()) << "no stored flag";
  EXPECT_FALSE(PlayerPrefs::HasKey("selectedBody"));
  head->gameObject().SetActive(true);
  world.Step();
  EXPECT_FALSE(head->Select());
  EXPECT_FALSE(PlayerPrefs::HasKey("selectedHead"));
  // With nothing stored the readers fall back to the default head and to swatch 0.
  EXPECT_EQ(Head::SelectedHeadId(), GameController::defaultHeadId);
  EXPECT_EQ(Head::SelectedHeadSwatchId(), 0);

  // Unlock stores 1 under the head's id and counts for this live head at once, with no frame in
  // between. The flags written straight to PlayerPrefs below are tried on newly created bodies,
  // whose start step reads them.
  head->Unlock();
  EXPECT_EQ(PlayerPrefs::GetInt("male_head_02"), 1);
  EXPECT_TRUE(head->Select());
  EXPECT_EQ(Head::SelectedHeadId(), "male_head_02");
  Head::SetSelectedHeadSwatch(3);
  EXPECT_EQ(Head::SelectedHeadSwatchId(), 3);
  PlayerPrefs::SetInt(body->id, 2);
  Body* other = Body::Create(true);
  world.Step();
  EXPECT_FALSE(other->Select()) << "only 1 counts as unlocked";
  PlayerPrefs::SetInt(body->id, 1);
  Body* third = Body::Create(true);
  world.Step();
  EXPECT_TRUE(third->Select());
  EXPECT_EQ(PlayerPrefs::GetString("selectedBody"), body->id);

  BodyPart* random = BodyPart::CreateRandom();
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(random->gameObject().name, "RandomBodyPart");
  EXPECT_EQ(random->gameObject().layer(), LayerMask::NameToLayer("UI"));
  for (MeshRenderer* r : random->gameObject().GetComponentsInChildren<MeshRenderer>(true))
    EXPECT_FALSE(r->castShadows || r->receiveShadows);
  EXPECT_EQ(random->GetGibsColor(), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace game
