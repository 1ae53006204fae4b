// The arena's tests: a headless world with the catalogue, the default client offline in a room
// (so it is the master client), and the arena scene loaded with its navigation mesh.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/loot/LootCreator.h"
#include "game/match/world/Arena.h"

namespace arenatest {

using namespace engine;
using game::Arena;

// The constructor does the set-up in a fixed order: paths before the catalogue that is read from
// them, then the offline room, then the scene. The destructor puts the static state back.
class ArenaWorld : public ::testing::Test {
 protected:
  ArenaWorld() : world(7) {
    Debug::quiet = true;
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    Screen::SetSize(1280, 720);
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    std::random_device rd;
    // A random name keeps test processes that run at the same time out of each other's saved
    // state.
    stateDir = std::filesystem::temp_directory_path() / ("mf-arena-" + std::to_string(rd()));
    Paths::SetStateDirOverride(stateDir);
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    // Without this the scene load below would destroy the factory.
    Object::DontDestroyOnLoad(&factory->gameObject());
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    // Only stored here, because gtest's ASSERT macros cannot be used in a constructor; SetUp
    // checks it.
    loaded = world.LoadScene("battleMap2");
    world.Step();
    arena = Arena::Current();
  }
  // The body runs before the members are destroyed, so the world and the services still exist
  // while the statics are reset.
  ~ArenaWorld() override {
    game::LootCreator::Install(nullptr);
    Random::ClearScript();
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    game::NetworkedPlayer::mySpawnPosition = Vector3();
    Screen::Reset();
    Paths::SetAssetDir({});
    Paths::SetStateDirOverride({});
    std::error_code ec;
    // The overload with an error code does not throw, which matters inside a destructor.
    std::filesystem::remove_all(stateDir, ec);
    Debug::quiet = false;
  }
  void SetUp() override {
    ASSERT_TRUE(loaded);
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(NavMesh::isBuilt());
  }

  static bool OnMesh(const Vector3& p, float tolerance = 0.6f) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, tolerance, NavMesh::AllAreas);
  }
  // The edges count as inside, and height is ignored.
  static bool InsideArena(const Vector3& p) { return p.x >= -200 && p.x <= 200 && p.z >= -200 && p.z <= 200; }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  std::filesystem::path stateDir;
  game::PrefabFactory* factory = nullptr;
  bool loaded = false;
  Arena* arena = nullptr;
};

}  // namespace arenatest
