// A capsule collider: `height` counts both caps; `direction` is its axis (0 x, 1 y, 2 z).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  CapsuleCollider() { ShapeFieldsAt(&center, &direction + 1); }

  void GetShape(detail::ShapeDesc& out) const override;
  bool ShapeIs(const detail::ShapeDesc& built) const override;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
