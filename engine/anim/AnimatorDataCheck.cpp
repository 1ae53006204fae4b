// The data checker also loads every animator controller.
#include "engine/anim/AnimatorController.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
[[maybe_unused]] const bool registered = SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  for (auto& name : AnimatorController::ListFiles())
    if (!AnimatorController::Load(name)) problems.push_back("animator " + name + " does not load");
});
}  // namespace
}  // namespace engine
