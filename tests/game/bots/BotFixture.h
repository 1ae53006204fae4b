// The bots' tests: a headless world whose default client is the master client of an offline
// room, the navigation tests' level as the mesh, a bare match controller, and helpers that place
// a bot from the real template, a human avatar and a sight-blocking wall.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Net.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/ui/UIManager.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace bottest {

using namespace engine;
using game::AIPlayer;
using game::Difficulty;
using game::GameController;
using game::MatchManager;
using game::NetworkedPlayer;

class BotWorld : public ::testing::Test {
 protected:
  BotWorld() : world(7) {
    Debug::quiet = true;
    ResetStatics();
    Physics::ResetSettings();
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
    Templates::Register("Test/Human", [](GameObject& g) {
      g.SetLayer(Layers::Players);
      g.AddComponent<NetworkView>();
      g.AddComponent<NetworkedPlayer>();
    });
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    RoomOptions o;
    o.maxPlayers = 14;
    c.SetPlayerName("Me");
    c.CreateRoom("", o);
    navBuilt = NavMesh::Build(navtest::TestLevel());
    GameObject* g = GameObject::Create("MatchManager");
    g->AddComponent<NetworkView>()->SetViewId(1);
    match = g->AddComponent<MatchManager>();
    // The controller's own match flow stays off: the tests drive the bots.
    match->SetEnabled(false);
  }
  ~BotWorld() override {
    net::DefaultClient().Reset();
    NavMesh::Clear();
    ResetStatics();
    Physics::ResetSettings();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  void SetUp() override { ASSERT_TRUE(navBuilt); }

  static void ResetStatics() {
    NetworkedPlayer::instance.Reset();
    NetworkedPlayer::myPlayer.Reset();
    GameController::difficulty = Difficulty::MEDIUM;
    MatchManager::isInTutorial = false;
    game::UIManager::lastMatchmakingChange = -1000;
  }

  // A bot from the real template after its first frame, its controller left off so that the test
  // sets the target; spawned at `at` unless `spawn` is false.
  AIPlayer* Bot(const Vector3& at, bool spawn = true) {
    auto* bot = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
    if (!bot) return nullptr;
    if (bot->aiController) bot->aiController->SetEnabled(false);
    world.Step();
    if (spawn) {
      bot->SetSpawnPosition(at);
      bot->Spawn();
    }
    return bot;
  }
  // A living human avatar standing at `at`.
  NetworkedPlayer* Human(const Vector3& at) {
    GameObject* g = net::DefaultClient().InstantiateRoomObject("Test/Human", at, Quaternion::identity);
    auto* p = g ? g->GetComponent<NetworkedPlayer>() : nullptr;
    if (p) {
      p->hasSpawned = true;
      p->transform().SetPosition(at);
    }
    return p;
  }
  // A box on the sight-blocking layer.
  static GameObject* Wall(const Vector3& centre, const Vector3& size) {
    GameObject* g = GameObject::Create("Wall");
    g->SetLayer(Layers::Obstacles);
    g->transform().SetPosition(centre);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  static void Aim(AIPlayer* bot, NetworkedPlayer* target) { bot->aiController->target = target; }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
  MatchManager* match = nullptr;
  bool navBuilt = false;
};

}  // namespace bottest
