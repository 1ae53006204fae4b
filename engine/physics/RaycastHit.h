// What a ray or sweep query reports about one collider it met.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;      // the surface's, facing the query
  float distance = 0;  // from the query's origin (a sweep: how far its centre travelled)
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's attached body, if any
  Ref<Transform> transform;  // the body's transform when there is one, else the collider's
};

}  // namespace engine
