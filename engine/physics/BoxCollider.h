// A box collider: `size` along the object's local axes, centred at `center` (local space).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one;

  BoxCollider() { ShapeFieldsAt(&center, &size + 1); }

  void GetShape(detail::ShapeDesc& out) const override;
  bool ShapeIs(const detail::ShapeDesc& built) const override;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
