// PlayerCtrl: a keyboard mover that shifts its own object along the input axes.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerCtrl : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> _tranform;
  float damping = 0.1f;

  void Start() override;
  void Update() override;
};

}  // namespace game
