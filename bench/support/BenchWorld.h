// A headless world for the game's benchmarks: a private state folder, the authored data, the
// catalogue, and on request the offline room in the arena; everything is put back at the end.
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace bench {

class BenchWorld {
 public:
  explicit BenchWorld(const std::string& name) : BenchWorld(NewStateDir(name), true) {}
  // In a given state folder, removed with the world only when `removeState`: what one world
  // stores there, such as the navmesh cache, is then found by the next.
  BenchWorld(std::filesystem::path state, bool removeState) : stateDir(std::move(state)), ownsState(removeState) {
    engine::Debug::quiet = true;
    engine::Paths::SetStateDirOverride(stateDir);
    world = std::make_unique<engine::testing::TestWorld>(1);
    // The world's own start resets the overrides.
    engine::Paths::SetStateDirOverride(stateDir);
    engine::Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = engine::GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    engine::Object::DontDestroyOnLoad(&factory->gameObject());
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;
  ~BenchWorld() {
    engine::net::DefaultClient().Reset();
    world.reset();
    engine::Paths::SetStateDirOverride({});
    engine::Paths::SetAssetDir({});
    if (!ownsState) return;
    std::error_code ec;
    std::filesystem::remove_all(stateDir, ec);
  }

  static std::filesystem::path NewStateDir(const std::string& name) {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / ("mf-" + name + "-bench-" + std::to_string(rd()));
  }

  // An offline room and the arena loaded into it; false when the arena does not load.
  bool EnterOfflineArena(const engine::RoomOptions& options = {}) {
    engine::NetClient& c = engine::net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("", options);
    return world->LoadScene("battleMap2");
  }

  std::filesystem::path stateDir;
  bool ownsState = true;
  std::unique_ptr<engine::testing::TestWorld> world;
};

}  // namespace bench
