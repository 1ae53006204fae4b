// Network objects in the offline room: ids and owners from the first Awake on, room objects,
// network destroy, leaving the room, and scene views with authored ids.
#include "NetTestKit.h"

#include "engine/json/Value.h"

#include "engine/scene/SceneLoader.h"

namespace nettest {
namespace {

using OfflineObjects = OfflineRoom;

// Ids are handed out in order: the probe gets 100001, so the pair spawned after it gets 100002.
// Awake must already see the id, so it has to be set before components wake.
TEST_F(OfflineObjects, AnInstantiatedViewHasItsIdAndOwnerBeforeAnyAwake) {
  Probe* first = SpawnProbe();
  ASSERT_NE(first, nullptr);
  NetworkView* v = first->networkView();
  EXPECT_EQ(v->viewId(), 100001);
  EXPECT_EQ(first->awakeViewId, 100001);
  EXPECT_TRUE(first->awakeIsMine);
  EXPECT_EQ(v->owner(), client.localPlayer());
  EXPECT_EQ(v->controller(), client.localPlayer());
  EXPECT_FALSE(v->isRoomObject());
  EXPECT_FALSE(v->isSceneView());
  EXPECT_EQ(v->instantiationId(), 100001);
  EXPECT_EQ(client.FindView(100001), v);
  // In "Test/Pair" the Probe comes before the view among the components, and still sees its id.
  GameObject* pair = client.Instantiate("Test/Pair", Vector3(1, 2, 3), Quaternion::identity, 4);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetComponent<Probe>()->awakeViewId, 100002);
  EXPECT_EQ(pair->GetComponent<NetworkView>()->group(), 4);
  EXPECT_EQ(pair->transform().position(), Vector3(1, 2, 3));
}

// The null owner and the true isMine don't clash. Control falls to the master client, and offline
// that is the local player.
TEST_F(OfflineObjects, ARoomObjectHasNoOwnerAndIsTheMasterClients) {
  GameObject* g = client.InstantiateRoomObject("Test/Probe", Vector3(), Quaternion::identity);
  ASSERT_NE(g, nullptr);
  NetworkView* v = g->GetComponent<NetworkView>();
  EXPECT_TRUE(v->isRoomObject());
  EXPECT_FALSE(v->owner());
  EXPECT_EQ(v->controller(), client.masterClient());
  EXPECT_TRUE(v->isMine());
  // Room objects draw from their own range, 1000 up to 99999, which ends below the first player id
  // of 100001.
  EXPECT_GE(v->viewId(), 1000);
  EXPECT_LT(v->viewId(), 100000);
}

TEST_F(OfflineObjects, NetworkDestroyFreesTheIdAtOnceAndTheObjectAtTheEndOfTheFrame) {
  Probe* p = SpawnProbe();
  // The Ref turns false once the object is gone, so it can still be tested after the step, when
  // the raw pointer p can't be used.
  Ref<GameObject> object(&p->gameObject());
  const int id = p->networkView()->viewId();
  // A buffered call is planted first so that the destroy has something to drop: the count goes
  // from 1 to 0.
  p->networkView()->Rpc("Note", RpcTarget::AllBuffered, "kept");
  EXPECT_EQ(client.bufferedCount(), 1u);
  EXPECT_TRUE(client.Destroy(p->networkView()));
  EXPECT_EQ(client.FindView(id), nullptr);
  EXPECT_EQ(client.bufferedCount(), 0u);
  // Only the id and the buffered call go inside the call. The object itself lives until world.Step
  // ends the frame.
  EXPECT_TRUE(object);
  world.Step();
  EXPECT_FALSE(object);
  // The id of the destroyed view is not handed out again here: the next spawn gets 100002, not
  // 100001.
  EXPECT_EQ(SpawnProbe()->networkView()->viewId(), 100002);
}

TEST_F(OfflineObjects, InstantiateFailsWithoutATemplateAViewOrARoom) {
  EXPECT_EQ(client.Instantiate("Test/Missing", Vector3(), Quaternion::identity), nullptr);
  EXPECT_NE(client.lastError().find("no such template"), std::string::npos);
  // Counted just before the template without a view is tried, so an equal count afterwards shows
  // that the failed call leaves no half-built object behind.
  const std::size_t before = World::objectCount();
  EXPECT_EQ(client.Instantiate("Test/Bare", Vector3(), Quaternion::identity), nullptr);
  EXPECT_NE(client.lastError().find("has no NetworkView"), std::string::npos);
  EXPECT_EQ(World::objectCount(), before);
  client.LeaveRoom();
  EXPECT_EQ(SpawnProbe(), nullptr);
  EXPECT_NE(client.lastError().find("not in a room"), std::string::npos);
}

TEST_F(OfflineObjects, LeavingTheRoomDestroysNetworkObjectsButNotSceneViews) {
  // Built by hand with an id of its own instead of through Instantiate, which is what makes it a
  // scene view that LeaveRoom must spare.
  GameObject* scene = GameObject::Create("Arena");
  scene->AddComponent<NetworkView>()->SetViewId(3);
  Probe* p = SpawnProbe();
  Ref<GameObject> object(&p->gameObject());
  client.LeaveRoom();
  EXPECT_EQ(client.FindView(100001), nullptr);
  world.Step();
  EXPECT_FALSE(object);
  // This check must stop the test, as the next two lines read through the pointer.
  ASSERT_NE(client.FindView(3), nullptr);
  EXPECT_TRUE(client.FindView(3)->isSceneView());
  EXPECT_TRUE(client.FindView(3)->isMine());  // offline, the device is the master client
}

TEST_F(OfflineObjects, SceneViewsTakeTheirAuthoredIdsEvenOnInactiveObjects) {
  // The function runs when the scene is loaded, not here. Match and Twin both claim id 8 on
  // purpose.
  SceneManager::RegisterScene("NetScene", [] {
    LoadContext ctx;
    SceneLoader::Load(*Json::Parse(R"([
      {"name": "Hud", "active": false, "components": [{"type": "NetworkView", "viewId": 7}, {"type": "Echo"}]},
      {"name": "Match", "components": [{"type": "NetworkView", "viewId": 8}]},
      {"name": "Twin", "components": [{"type": "NetworkView", "viewId": 8}]}
    ])"),
                      ctx);
  });
  ASSERT_TRUE(world.LoadScene("NetScene"));
  NetworkView* hud = client.FindView(7);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->gameObject().name, "Hud");
  // Match comes first in the data and keeps the id. Twin is refused, and the load still succeeds
  // with the clash told in lastError.
  EXPECT_EQ(client.FindView(8)->gameObject().name, "Match");
  EXPECT_NE(client.lastError().find("view id 8 is already taken"), std::string::npos) << client.lastError();
  // An inactive object still receives its calls.
  hud->Rpc("Note", RpcTarget::All, "to the hud");
  EXPECT_EQ(Log(), std::vector<std::string>{"echo to the hud"});
}

}  // namespace
}  // namespace nettest
