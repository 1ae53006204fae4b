// The data check reads the catalogue the first scene names: a missing or damaged one is
// reported, not found at the first launch.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace game {
namespace {

using namespace engine;

constexpr const char* kCatalogue = "catalogue.json";

[[maybe_unused]] const bool checked = SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  const std::filesystem::path file = Paths::AssetDir() / kCatalogue;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problems.push_back("catalogue " + file.string() + " is missing or not a regular file");
    return;
  }
  // Read into a factory that is never woken, so it becomes no instance of the running game.
  World::BeginLoad();
  GameObject* holder = World::CreateObject("(catalogue check)", nullptr);
  auto* factory = holder->AddComponent<PrefabFactory>();
  std::vector<std::string> errors;
  if (!factory->LoadCatalogue(kCatalogue, &errors))
    for (auto& e : errors) problems.push_back("catalogue: " + e);
  World::DestroyImmediate(holder);
  World::EndLoad({});
});

}  // namespace
}  // namespace game
