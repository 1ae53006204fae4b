// Character joints as Bullet cone-twist constraints, built when both bodies are simulated and
// rebuilt whenever either body is.
#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

// The joints stay in joints_ with no constraint, so the next UpdateJoints builds them again once
// their bodies are in the world.
void PhysicsWorld::ReleaseJointsOf(BodyState& b) {
  for (JointState* j : joints_)
    if (j->constraint && (j->a == &b || j->b == &b)) {
      world_->removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->a = j->b = nullptr;
    }
}

void PhysicsWorld::UpdateJoints() {
  for (JointState* j : joints_) {
    CharacterJoint& cj = *j->joint;
    Rigidbody* own = cj.GetComponent<Rigidbody>();
    BodyState* a = own && own->state_ && own->state_->inWorld ? own->state_.get() : nullptr;
    Rigidbody* other = cj.connectedBody.get();
    BodyState* b = other && other->state_ && other->state_->inWorld ? other->state_.get() : nullptr;
    // A set key whose body is absent makes the joint wait; only a zero key ties it to the world.
    bool wantsOther = cj.connectedBody.key() != 0;
    bool possible = a && (!wantsOther || b) && a != b;
    // Equal pointers are not enough: a BodyState can keep its address while its serial changes,
    // and then the constraint is built anew.
    if (j->constraint && possible && j->a == a && j->b == b && j->serialA == a->serial &&
        (!b || j->serialB == b->serial))
      continue;
    // The world holds a raw pointer, so the constraint leaves it before being freed.
    if (j->constraint) world_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
    if (!possible) continue;
    const Transform& t = cj.transform();
    Vector3 anchor = t.TransformPoint(cj.anchor);
    Vector3 x = t.TransformDirection(cj.axis).normalized();
    Vector3 y = t.TransformDirection(cj.swingAxis);
    // Takes out the part along x: x (1,0,0) with swing axis (1,1,0) gives (0,1,0). Parallel axes
    // leave nothing and fail the length test below.
    y = (y - x * Vector3::Dot(x, y)).normalized();
    if (x.sqrMagnitude() < 0.5f || y.sqrMagnitude() < 0.5f || !InBounds(anchor)) {
      if (!j->warned)
        Debug::LogWarning(
            Str("CharacterJoint on ", cj.name(), ": its axes are degenerate or its anchor out of bounds"));
      j->warned = true;
      continue;
    }
    Vector3 z = Vector3::Cross(x, y);
    // btMatrix3x3 takes its elements row by row, so x, y and z become the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(anchor));
    // Bullet's twist range is symmetric: turn the other side's frame to the range's middle.
    float low = std::min(cj.lowTwistLimit, cj.highTwistLimit), high = std::max(cj.lowTwistLimit, cj.highTwistLimit);
    // Limits of -20 and 70 turn the frame by 25 degrees and leave a half-range of 45 for setLimit.
    btTransform twist(btQuaternion(btVector3(1, 0, 0), (low + high) * 0.5f * Mathf::Deg2Rad));
    btTransform frameA = a->rb->getWorldTransform().inverse() * frame;
    // Without a second body the frame stays in world space, where Bullet's fixed body sits at the
    // origin.
    btTransform frameB = b ? b->rb->getWorldTransform().inverse() * frame * twist : frame * twist;
    btRigidBody& bodyB = b ? *b->rb : btTypedConstraint::getFixedBody();
    j->constraint = std::make_unique<btConeTwistConstraint>(*a->rb, bodyB, frameA, frameB);
    auto span = [](float deg) { return std::clamp(std::fabs(deg), 0.0f, 177.0f) * Mathf::Deg2Rad; };
    j->constraint->setLimit(span(cj.swing2Limit), span(cj.swing1Limit), span((high - low) * 0.5f), 0.9f, 0.3f, 1.0f);
    // Bullet's flag disables collision between the linked bodies, hence the negation.
    world_->addConstraint(j->constraint.get(), !cj.enableCollision);
    j->a = a;
    j->b = b;
    j->serialA = a->serial;
    j->serialB = b ? b->serial : 0;
  }
}

}  // namespace engine::detail
