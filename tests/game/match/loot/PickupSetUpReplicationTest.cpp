// Two clients in a loopback room: a gun pickup's model is centred and its object named alike on
// the master client and on a newcomer, which learns the record when it joins.
#include "../ArenaFixture.h"
#include "engine/net/LoopbackHub.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/loot/GunPickup.h"

namespace arenatest {
namespace {

class SetUpReplication : public ::testing::Test {
 protected:
  SetUpReplication() : world(5) {
    Debug::quiet = true;
    game::NetworkedPlayer::myPlayer.Reset();
    game::NetworkedPlayer::instance.Reset();
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    hub.Attach(a);
    hub.Attach(b);
    a.Connect();
    b.Connect();
    world.Step();
    a.CreateRoom("r");
    Exchange(2);
  }
  ~SetUpReplication() override {
    b.Reset();
    a.Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  // Where the model's visual centre sits relative to the pickup, measured unturned as the
  // set-up centres it.
  static Vector3 CentreOffset(game::GunPickup& p) {
    const Quaternion kept = p.transform().rotation();
    p.transform().SetRotation(Quaternion::identity);
    auto renderers = p.gunParent->gameObject().GetComponentsInChildren<MeshRenderer>(true);
    Bounds bounds = renderers.empty() ? Bounds() : renderers.front()->bounds();
    for (MeshRenderer* r : renderers) bounds.Encapsulate(r->bounds());
    const Vector3 offset = bounds.center - p.transform().position();
    p.transform().SetRotation(kept);
    EXPECT_FALSE(renderers.empty());
    return renderers.empty() ? Vector3(99, 99, 99) : offset;
  }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
};

TEST_F(SetUpReplication, ANewcomerCentresAndNamesTheGunAsTheMasterClientDoes) {
  game::Gun::GunDescriptor record = game::Gun::DefaultDescriptor();
  record.type = game::GunType::RIFLE;
  record.baseId = "rifle_ak";
  game::GunPickup* gun = nullptr;
  {
    NetClient::Scope scope(a);
    gun = game::GunPickup::CreateFromDescriptor(record);
  }
  ASSERT_NE(gun, nullptr);
  // Turned, so that the centring has to undo the turn to measure the model.
  gun->Drop({3, 1, 4}, Quaternion::Euler(0, 70, 0), false);
  Exchange(2);
  EXPECT_EQ(gun->gameObject().name, "RIFLE (rifle_ak)");
  EXPECT_LT(CentreOffset(*gun).magnitude(), 1e-3f);

  b.JoinRoom("r");
  Exchange(8);
  NetworkView* v = b.FindView(gun->ViewId());
  auto* copy = v ? v->GetComponent<game::GunPickup>() : nullptr;
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->IsSetUp() && copy->gunDescriptor);
  EXPECT_EQ(copy->gunDescriptor->worldCounterpartId, gun->ViewId());
  EXPECT_EQ(copy->gameObject().name, gun->gameObject().name);
  EXPECT_EQ(copy->gunParent->localPosition(), gun->gunParent->localPosition());
  EXPECT_LT(CentreOffset(*copy).magnitude(), 1e-3f);
}

}  // namespace
}  // namespace arenatest
