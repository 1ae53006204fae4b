// A headless engine for behaviour tests: a clean world, temporary data, state and config
// directories, a seeded generator and a fake clock stepped frame by frame. Every module resets
// at its start and end; what survives the end (an object, a routine, module state) fails the test.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine::testing {

class TestWorld {
 public:
  explicit TestWorld(std::uint64_t seed = 1, double frameSeconds = 1.0 / 60.0);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  void Step(int frames = 1);
  // Steps until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds);
  bool LoadScene(std::string_view name) { return SceneManager::LoadSceneNow(name); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  double frameSeconds() const { return frameSeconds_; }
  static GameObject* Find(std::string_view path) { return GameObject::Find(path); }

 private:
  std::filesystem::path dataDir_;
  double frameSeconds_;
};

}  // namespace engine::testing
