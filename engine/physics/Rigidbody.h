// Rigidbody: puts its object under the physics simulation. The colliders on its object and on
// children without a body of their own form its shape. Dynamic bodies write their pose back to
// the transform after each step; kinematic ones follow their transform (or MovePosition).
#pragma once
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

namespace detail {
struct BodyState;
class PhysicsWorld;
}  // namespace detail

enum class ForceMode {
  Force = 0,           // mass x distance / time^2, spread over the next step
  Impulse = 1,         // mass x distance / time, at once
  VelocityChange = 2,  // distance / time, at once, whatever the mass
  Acceleration = 5,    // distance / time^2, spread over the next step, whatever the mass
};

// Freezing is along or about world axes.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Behaviour {
 public:
  static constexpr std::uint8_t kModuleTag = 2;
  Rigidbody();
  ~Rigidbody() override;

  // Settings: read again before each step, so plain assignment works.
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  float maxAngularVelocity = 7.0f;  // radians per second

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);

  // The body's pose is its transform's: setting one teleports the body.
  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  // Kinematic: moves there during the next step, pushing what it meets. Dynamic: a teleport.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);
  Vector3 worldCenterOfMass() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // A push away from `position`, fading linearly to nothing at `radius` (radius 0: no fading).
  // The centre is taken `upwardsModifier` lower, which lifts what it throws.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() final;
  void OnDisable() final;

  static void Describe(TypeBuilder& t);

 private:
  friend class detail::PhysicsWorld;
  // Kept here while the body is out of the world, and as the authored start.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
