// Sphere collider shape and fields.
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void SphereCollider::GetShape(detail::ShapeDesc& out) const {
  out = {};
  out.kind = detail::ShapeDesc::Kind::Sphere;
  out.center = center;
  out.radius = std::fabs(radius);
}

// The fields GetShape leaves at their defaults are at them in `built` too.
bool SphereCollider::ShapeIs(const detail::ShapeDesc& built) const {
  return built.kind == detail::ShapeDesc::Kind::Sphere && built.center == center && built.radius == std::fabs(radius);
}

void SphereCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

MF_COMPONENT(SphereCollider);

}  // namespace engine
