// A fresh scene for every test world: no objects, no pending destroys or loads, no code scenes.
#include <string>

#include "engine/hooks/FrameHooks.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

std::string ObjectsLeft() {
  const std::size_t n = ObjectTable::liveCount();
  if (n == 0) return "";
  // The world is empty by now: whatever is still alive is owned by something outside it.
  return std::to_string(n) + (n == 1 ? " object" : " objects") + " still alive outside the world (one is " +
         ObjectTable::AnyLiveTypeName() + ")";
}

[[maybe_unused]] const bool registered = FrameHooks::OnReset(
    "scene",
    [] {
      World::Clear();
      SceneManager::Reset();
    },
    ObjectsLeft, ResetOrder::Objects);

}  // namespace
}  // namespace engine
