// NavMeshAgent: moves its object along paths of the navigation mesh. It keeps a path corridor
// toward its destination and steps once per frame after the routines (speed, acceleration,
// braking, stopping distance); with updatePosition off it only simulates nextPosition and the
// owner moves the object. At an off-mesh link it stops and reports the link: the owner crosses
// it and calls CompleteOffMeshLink (or the agent crosses by itself with autoTraverseOffMeshLink).
// Paths are computed at once, so pathPending is always false. No local avoidance between agents.
#pragma once
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLinkData.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;
namespace nav_detail {
struct AgentState;
}

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;  // the object stands this far above the mesh
  int areaMask = NavMesh::AllAreas;
  int avoidancePriority = 50;  // kept for data; agents do not avoid each other
  bool autoBraking = true;
  bool autoTraverseOffMeshLink = true;
  bool autoRepath = true;
  bool updatePosition = true;
  bool updateRotation = true;
  bool isStopped = false;

  // False (and nothing changes) when the agent is disabled, inactive or off the mesh, or when no
  // point of the mesh lies near the target. On a link the new path starts where the link ends.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const;
  bool Warp(const Vector3& position);
  void ResetPath();
  void Move(const Vector3& offset);
  bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
  void CompleteOffMeshLink();

  Vector3 nextPosition() const;
  void SetNextPosition(const Vector3& position);
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 desiredVelocity() const;
  Vector3 steeringTarget() const;
  // Along the path's corners; 0 without a path.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const;
  NavMeshPath path() const;
  bool isOnNavMesh() const;
  bool isOnOffMeshLink() const;
  OffMeshLinkData currentOffMeshLinkData() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder& t);

  // Called by NavMesh when the mesh is replaced or removed.
  void NavMeshChanged();
  // One simulation step of every enabled agent (the frame hook calls it).
  static void UpdateAll(float deltaTime);

 private:
  void Place(const Vector3& position);
  bool Plan();
  void Step(float dt);
  void WriteTransform();
  std::unique_ptr<nav_detail::AgentState> s_;
};

}  // namespace engine
