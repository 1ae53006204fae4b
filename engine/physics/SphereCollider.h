// A sphere collider; a non-uniform scale grows it by the largest scale factor.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  SphereCollider() { ShapeFieldsAt(&center, &radius + 1); }

  void GetShape(detail::ShapeDesc& out) const override;
  bool ShapeIs(const detail::ShapeDesc& built) const override;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
