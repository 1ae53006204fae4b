// AIWanderLoop: the arena's closed patrol loop for bots, its nodes in loop order. Data only
// until the bots walk it.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class AIWanderLoop : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  std::vector<engine::Ref<engine::Transform>> nodes;
};

}  // namespace game
