// The collider base: lifecycle into the physics world, bounds, triangles, authored fields.
#include "engine/physics/Collider.h"

#include <cstddef>
#include <limits>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

namespace {
// Ties a collider's lifetime to the physics world and answers bounds, body and triangle queries
// from its current shape. Enabling and disabling go straight to PhysicsWorld, and state_ tells the
// other methods whether the world holds anything for this collider. Ids start at 1 and rise with
// each construction.
std::uint64_t nextColliderId = 1;
}

Collider::Collider() : Behaviour(kModuleTag), id_(nextColliderId++) {}

void Collider::ShapeFieldsAt(const void* first, const void* end) {
  const std::ptrdiff_t at = static_cast<const unsigned char*>(first) - reinterpret_cast<const unsigned char*>(this);
  const std::ptrdiff_t bytes = static_cast<const unsigned char*>(end) - static_cast<const unsigned char*>(first);
  // A range that fails these checks leaves shapeFieldsBytes_ at 0, meaning none named; the casts
  // below would otherwise cut the numbers short.
  if (at < 0 || at > std::numeric_limits<std::uint16_t>::max() || bytes <= 0 ||
      bytes > static_cast<std::ptrdiff_t>(detail::kShapeFieldBytes) || bytes % 4 != 0)
    return;
  shapeFieldsOffset_ = static_cast<std::uint16_t>(at);
  shapeFieldsBytes_ = static_cast<std::uint8_t>(bytes);
}

Collider::~Collider() {
  auto& world = detail::PhysicsWorld::Get();
  // The derived part is already gone here, so nothing reached from these calls may use GetShape.
  if (state_) world.ColliderDisabled(*this);
  world.ColliderDestroyed(*this);
}

void Collider::OnEnable() { detail::PhysicsWorld::Get().ColliderEnabled(*this); }

void Collider::OnDisable() { detail::PhysicsWorld::Get().ColliderDisabled(*this); }

Bounds Collider::bounds() const {
  // A state may exist without being listed; SIZE_MAX marks that and gives empty bounds too.
  if (!state_ || state_->listIndex == SIZE_MAX) return Bounds();
  return detail::ShapeBounds(detail::MakeWorldShape(*this));
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once in the world, the recorded body decides, even when that gives null. Otherwise the search
  // climbs from this object and the nearest Rigidbody wins.
  if (state_ && state_->inWorld) return state_->body ? state_->body->rigidbody : nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<Rigidbody>()) return r;
  return nullptr;
}

bool Collider::ShapeIs(const detail::ShapeDesc& built) const {
  // Works for any shape by building a full description; box and capsule override it to compare
  // fields directly.
  detail::ShapeDesc now;
  GetShape(now);
  return now == built;
}

void Collider::GetWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
  detail::AppendTriangles(detail::MakeWorldShape(*this), verts, tris);
}

void Collider::Describe(TypeBuilder& t) {
  t.Field("isTrigger", &Collider::isTrigger)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
}

MF_COMPONENT(Collider);

}  // namespace engine
