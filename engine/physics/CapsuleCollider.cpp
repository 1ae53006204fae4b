// Capsule collider shape and fields.
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// Turns the authored fields into a capsule description, which ShapeIs later checks against the
// fields as they are then. Radius and height lose their sign, and a direction outside 0 to 2
// becomes 1, so 3 and -1 both mean the y axis.
void CapsuleCollider::GetShape(detail::ShapeDesc& out) const {
  out = {};
  out.kind = detail::ShapeDesc::Kind::Capsule;
  out.center = center;
  out.radius = std::fabs(radius);
  out.height = std::fabs(height);
  out.direction = direction >= 0 && direction <= 2 ? direction : 1;
}

// The fields GetShape leaves at their defaults are at them in `built` too.
bool CapsuleCollider::ShapeIs(const detail::ShapeDesc& built) const {
  // Repeats GetShape's normalising, so a radius of -0.5 still matches a built 0.5; the two must
  // change together.
  return built.kind == detail::ShapeDesc::Kind::Capsule && built.center == center &&
         built.radius == std::fabs(radius) && built.height == std::fabs(height) &&
         built.direction == (direction >= 0 && direction <= 2 ? direction : 1);
}

void CapsuleCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

MF_COMPONENT(CapsuleCollider);

}  // namespace engine
