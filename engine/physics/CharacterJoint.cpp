// CharacterJoint: the component side; the world builds its cone-twist constraint when both
// bodies are simulated, and rebuilds it when either body is rebuilt.
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  if (state_) detail::PhysicsWorld::Get().JointDisabled(*this);
}

void CharacterJoint::OnEnable() { detail::PhysicsWorld::Get().JointEnabled(*this); }

void CharacterJoint::OnDisable() { detail::PhysicsWorld::Get().JointDisabled(*this); }

void CharacterJoint::Describe(TypeBuilder& t) {
  t.Field("connectedBody", &CharacterJoint::connectedBody)
      .Field("anchor", &CharacterJoint::anchor)
      .Field("axis", &CharacterJoint::axis)
      .Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
      .Field("swing1Limit", &CharacterJoint::swing1Limit)
      .Field("swing2Limit", &CharacterJoint::swing2Limit)
      .Field("enableCollision", &CharacterJoint::enableCollision);
}

MF_COMPONENT(CharacterJoint);

}  // namespace engine
