// CharacterJoint: a ball joint with a twist range and an elliptic swing cone (ragdoll limbs),
// between this object's Rigidbody and `connectedBody` (the world when empty).
#pragma once
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Rigidbody;
class TypeBuilder;

namespace detail {
struct JointState;
class PhysicsWorld;
}  // namespace detail

class CharacterJoint final : public Behaviour {
 public:
  CharacterJoint();
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor;                   // this object's local space
  Vector3 axis = Vector3::right;    // twist axis, local
  Vector3 swingAxis = Vector3::up;  // swing 1 turns about it, swing 2 about axis x swingAxis
  float lowTwistLimit = -20.0f;     // degrees
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;
  bool enableCollision = false;  // whether the two bodies still collide with each other

  void OnEnable() final;
  void OnDisable() final;

  static void Describe(TypeBuilder& t);

 private:
  friend class detail::PhysicsWorld;
  std::unique_ptr<detail::JointState> state_;
};

}  // namespace engine
