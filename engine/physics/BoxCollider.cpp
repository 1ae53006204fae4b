// Box collider shape and fields.
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void BoxCollider::GetShape(detail::ShapeDesc& out) const {
  out = {};
  out.kind = detail::ShapeDesc::Kind::Box;
  out.center = center;
  out.halfExtents = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
}

// The fields GetShape leaves at their defaults are at them in `built` too.
bool BoxCollider::ShapeIs(const detail::ShapeDesc& built) const {
  return built.kind == detail::ShapeDesc::Kind::Box && built.center == center &&
         built.halfExtents == Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
}

void BoxCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

MF_COMPONENT(BoxCollider);

}  // namespace engine
