// The local avatar in the headless arena: it takes an ammunition box of its gun's type by walking
// onto it, and a gun and a health pack asked for as the HUD's pick-up buttons ask.
#include "FightFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"

namespace fighttest {
namespace {

using ArenaPickups = FightWorld;

TEST_F(ArenaPickups, TheAvatarWalksOntoAmmunitionAndTakesAGunAndAHealthPackItAsksFor) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas));
  p->transform().SetPosition(hit.position);
  p->lastPos = hit.position;
  Equip(p, MakeGun(Gun::Type::SMG, -1, 60));
  world.Step(2);
  ASSERT_TRUE(p->smgDescriptor);
  p->smgAmmo = 10;

  game::AmmoPickup* box = game::AmmoPickup::Create(game::GunType::SMG);
  ASSERT_NE(box, nullptr);
  box->Drop(hit.position + Vector3(2.5f, 0.3f, 0), Quaternion::identity, false);
  world.StepSeconds(1);
  ASSERT_FALSE(box->IsHidden());
  // The box model of its type is what it rests on.
  EXPECT_NEAR(box->transform().position().y, hit.position.y, 0.5f);
  EXPECT_EQ(p->smgAmmo, 10);

  // The stick walks the avatar along +x, across the box.
  HoldMoveStick(Vector3(300, 300, 0), Vector3(400, 300, 0));
  world.StepSeconds(1.2);
  ReleaseMoveStick();
  world.Step(2);
  EXPECT_GT(p->transform().position().x, hit.position.x + 2.5f);
  EXPECT_TRUE(box->IsHidden());
  EXPECT_EQ(p->smgAmmo, 60);
  EXPECT_EQ(p->smgAmmoPickupIds, std::vector<std::int32_t>{box->ViewId()});

  const Vector3 here = p->transform().position();
  game::GunPickup* gun = game::GunPickup::CreateFromDescriptor(MakeGun(Gun::Type::RIFLE, -1, 45));
  game::HealthPickup* pack = game::HealthPickup::Create();
  ASSERT_TRUE(gun && pack);
  gun->Drop(here + Vector3(0, 0.5f, 1), Quaternion::identity, false);
  pack->Drop(here + Vector3(1, 0.5f, 0), Quaternion::identity, false);
  world.Step(2);
  const std::int32_t me = p->networkView()->viewId();
  p->networkView()->Rpc("PickupGunAnim", RpcTarget::All);
  gun->networkView()->Rpc("PickUp", RpcTarget::MasterClient, me);
  p->networkView()->Rpc("PickupOtherAnim", RpcTarget::All);
  pack->networkView()->Rpc("PickUp", RpcTarget::MasterClient, me);
  world.Step(3);
  ASSERT_TRUE(p->rifleDescriptor);
  EXPECT_EQ(p->rifleDescriptor->worldCounterpartId, gun->ViewId());
  EXPECT_EQ(p->healthPacks, 1);
  EXPECT_EQ(p->healthPickupIds, std::vector<std::int32_t>{pack->ViewId()});
  EXPECT_TRUE(gun->IsHidden());
  EXPECT_TRUE(pack->IsHidden());
  world.Step(2);
  // Hidden is what every client reads from the pickups' stream: nothing of them shows.
  for (game::WorldPickup* taken : {static_cast<game::WorldPickup*>(gun), static_cast<game::WorldPickup*>(pack)})
    for (MeshRenderer* r : taken->gameObject().GetComponentsInChildren<MeshRenderer>(true))
      EXPECT_FALSE(r->enabled()) << taken->gameObject().name;
}

}  // namespace
}  // namespace fighttest
