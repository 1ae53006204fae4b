// Collider: the base of every physics shape on a GameObject. It is a Behaviour so that enabling,
// disabling, deactivating and destroying it take it into or out of the physics world at once.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class TypeBuilder;

namespace detail {
struct ShapeDesc;
struct ColliderState;
class PhysicsWorld;
}  // namespace detail

class Collider : public Behaviour {
 public:
  static constexpr std::uint8_t kModuleTag = 1;
  ~Collider() override;

  bool isTrigger = false;
  // Surface response, each averaged with the other collider's at a contact.
  float friction = 0.6f;
  float bounciness = 0.0f;

  // World-space box around the shape as its transform is now; empty while the collider is
  // disabled or its object inactive.
  Bounds bounds() const;
  // The nearest Rigidbody on this object or above it that simulates it, or null.
  Rigidbody* attachedRigidbody() const;
  // Appends the shape's surface as world-space triangles, wound so that (b - a) x (c - a) points
  // out of the surface. Curved shapes are approximated.
  void GetWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const;
  // Creation order of colliders: queries and callbacks are ordered by it.
  std::uint64_t id() const { return id_; }

  void OnEnable() final;
  void OnDisable() final;

  static void Describe(TypeBuilder& t);

  // The shape in this collider's own (unscaled) space.
  virtual void GetShape(detail::ShapeDesc& out) const = 0;
  // Whether GetShape would now give a description equal to `built`, one this collider's own
  // GetShape gave earlier: the check before every step, so it reads the fields in place.
  virtual bool ShapeIs(const detail::ShapeDesc& built) const;

 protected:
  Collider();
  // Names the fields, lying together in [first, end) of this object, that alone decide what
  // ShapeIs answers: the pass before each step then knows the answer while their bytes stay.
  void ShapeFieldsAt(const void* first, const void* end);
  // Whether the named bytes, as they are now, say all that ShapeIs reads (a field holding a
  // pointer to storage elsewhere may not).
  virtual bool ShapeFieldsSuffice() const { return true; }

 private:
  friend class detail::PhysicsWorld;
  std::uint64_t id_;
  std::unique_ptr<detail::ColliderState> state_;
  std::uint16_t shapeFieldsOffset_ = 0;
  std::uint8_t shapeFieldsBytes_ = 0;  // 0: none named
};

}  // namespace engine
