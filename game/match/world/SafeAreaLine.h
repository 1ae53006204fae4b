// SafeAreaLine: the outline of a target circle: a ring of `segments` points around its object
// at the radius the play zone publishes for its target, drawn while the object is active.
#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class SafeAreaLine : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  std::int32_t segments = 36;

  // The ring follows the published target radius; a radius set from outside changes nothing.
  void SetRadius(float) {}

  void LateUpdate() override;

 private:
  engine::Vector3 builtCenter_;
  float builtRadius_ = -1;
};

}  // namespace game
