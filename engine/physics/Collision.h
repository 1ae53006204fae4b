// What OnCollisionEnter receives: the other side of a new contact and how hard it came.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // from the other collider towards the receiving one
  float separation = 0;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // its attached body, if any
  Ref<GameObject> gameObject;  // the body's object when there is one, else the collider's
  Ref<Transform> transform;
  // The other side's velocity minus the receiver's, just before the contact.
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
