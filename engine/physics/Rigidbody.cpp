// Rigidbody: the component side of a simulated body; motion requests wait for the next step.
#include "engine/physics/Rigidbody.h"

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

// Splits a body between stored component fields, the live Bullet body and a per-body state held by
// the physics world. Velocity setters write the stored field and, unless the body is kinematic,
// the live one at once. Forces, torques and kinematic moves are only gathered in that state, which
// exists while the world knows the body. Calls that find no state or live body fall back to the
// stored fields or the transform, or do nothing. The vector and rotation setters drop non-finite
// input.
Rigidbody::Rigidbody() : Behaviour(kModuleTag) {}

Rigidbody::~Rigidbody() {
  if (state_) PhysicsWorld::Get().BodyDisabled(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().BodyEnabled(*this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().BodyDisabled(*this); }

// Bullet's value is returned only for a live, non-kinematic body; otherwise the last stored
// velocity is.
Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !isKinematic) return FromBt(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!detail::Finite(v)) return;
  velocity_ = v;
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !b->isKinematicObject()) {
    // The linear factor scales each axis, so an axis with factor 0 gets no speed, while velocity_
    // keeps the full request.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // A sleeping body would not move with its new velocity, so it is woken; setting zero leaves a
    // sleeper asleep.
    if (v.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !isKinematic) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!detail::Finite(w)) return;
  // Clamping keeps the direction: with a limit of 7, (0, 14, 0) is stored as (0, 7, 0).
  angularVelocity_ = Vector3::ClampMagnitude(w, maxAngularVelocity);
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !b->isKinematicObject()) {
    b->setAngularVelocity(ToBt(angularVelocity_) * b->getAngularFactor());
    if (w.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
  if (!detail::Finite(p)) return;
  transform().SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& q) {
  if (!detail::Finite(q)) return;
  transform().SetRotation(Quaternion::Normalize(q));
}

// Only a kinematic body with a state keeps a target for later, and a second call replaces the
// first. Any other body is placed there immediately through its transform.
void Rigidbody::MovePosition(const Vector3& p) {
  if (!detail::Finite(p)) return;
  auto* s = PhysicsWorld::Get().StateOf(*this);
  if (!s || !isKinematic) return SetPosition(p);
  s->movePosition = true;
  s->movePositionTarget = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!detail::Finite(q)) return;
  auto* s = PhysicsWorld::Get().StateOf(*this);
  if (!s || !isKinematic) return SetRotation(q);
  s->moveRotation = true;
  s->moveRotationTarget = Quaternion::Normalize(q);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  auto* s = PhysicsWorld::Get().StateOf(*this);
  const Transform& t = transform();
  // comLocal is rotated and offset but not scaled by the transform.
  return s ? t.position() + t.rotation() * s->comLocal : t.position();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  auto* s = PhysicsWorld::Get().StateOf(*this);
  if (!s || isKinematic || !detail::Finite(force)) return;
  // The floor keeps the impulse division finite when mass is zero.
  float m = std::max(mass, 1e-4f);
  // Modes reduce to two sums, force and velocity change. With mass 2 and an input of 10, Force
  // adds 10 and Acceleration 20 to force, while Impulse adds 5 and VelocityChange 10 to deltaV.
  switch (mode) {
    case ForceMode::Force: s->force += force; break;
    case ForceMode::Acceleration: s->force += force * m; break;
    case ForceMode::Impulse: s->deltaV += force / m; break;
    case ForceMode::VelocityChange: s->deltaV += force; break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  auto* s = PhysicsWorld::Get().StateOf(*this);
  if (!s || isKinematic || !detail::Finite(torque)) return;
  // Force and Impulse go through the inertia; the other two change the spin directly.
  switch (mode) {
    case ForceMode::Force: s->torque += torque; break;
    case ForceMode::Acceleration: s->angularAcceleration += torque; break;
    case ForceMode::Impulse: s->torqueImpulse += torque; break;
    case ForceMode::VelocityChange: s->deltaW += torque; break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!detail::Finite(force) || !detail::Finite(position)) return;
  AddForce(force, mode);
  // The lever arm runs from the centre of mass: an arm of (1, 0, 0) with force (0, 10, 0) gives
  // torque (0, 0, 10). A force through the centre adds no spin.
  AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  // Lowering the centre tilts the push upwards, and the distance below is measured from this
  // lowered point.
  Vector3 centre = explosionPosition - Vector3::up * upwardsModifier;
  Vector3 offset = worldCenterOfMass() - centre;
  float distance = offset.magnitude();
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // The push fades linearly: radius 10 and distance 4 give 0.6, and the edge gives 0. A radius of
  // zero or less means full strength at any distance.
  float scale = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  // At the centre itself there is no direction to normalise, so the push goes straight up.
  Vector3 dir = distance > 1e-5f ? offset / distance : Vector3::up;
  AddForce(dir * (explosionForce * scale), mode);
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !b->isKinematicObject()) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forcing the state makes the body sleep now, without waiting for Bullet's own idle timer.
    b->forceActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = PhysicsWorld::Get().LiveBody(*this); b && !b->isKinematicObject()) b->activate(true);
}

// Kinematic bodies and those without a live Bullet body report false.
bool Rigidbody::IsSleeping() const {
  btRigidBody* b = PhysicsWorld::Get().LiveBody(*this);
  return b && !b->isKinematicObject() && b->getActivationState() == ISLAND_SLEEPING;
}

// The two velocity names bind to the stored members, not to the accessors that consult Bullet.
void Rigidbody::Describe(TypeBuilder& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("velocity", &Rigidbody::velocity_)
      .Field("angularVelocity", &Rigidbody::angularVelocity_)
      .Method("Sleep", &Rigidbody::Sleep)
      .Method("WakeUp", &Rigidbody::WakeUp);
}

MF_COMPONENT(Rigidbody);

}  // namespace engine
