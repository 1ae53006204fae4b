// The arena scene (battleMap2), loaded once for a test suite with a private state folder, for
// the suites that walk the real level.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/testing/TestWorld.h"

namespace navtest {

class ArenaScene {
 public:
  // `tag` names the state folder, so suites running side by side keep apart.
  static void Load(const std::string& tag) {
    std::random_device rd;
    stateDir_ = std::filesystem::temp_directory_path() / ("mf-arena-" + tag + "-" + std::to_string(rd()));
    engine::Paths::SetStateDirOverride(stateDir_);
    world_ = std::make_unique<engine::testing::TestWorld>(3);
    loaded_ = world_->LoadScene("battleMap2");
  }
  static void Unload() {
    world_.reset();
    engine::NavMesh::Clear();
    engine::Paths::SetStateDirOverride({});
    std::error_code ec;
    std::filesystem::remove_all(stateDir_, ec);
  }
  static bool Ready() { return loaded_ && engine::NavMesh::isBuilt(); }
  static engine::testing::TestWorld& world() { return *world_; }

 private:
  static inline std::filesystem::path stateDir_;
  static inline std::unique_ptr<engine::testing::TestWorld> world_;
  static inline bool loaded_ = false;
};

}  // namespace navtest
