// NavDoor: marks a door volume (on the layer "NavDoor"); an outdoor point found under it stands
// for the walkable point at `startTransform` outside the door.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class NavDoor : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  engine::Ref<engine::Transform> startTransform;
};

}  // namespace game
