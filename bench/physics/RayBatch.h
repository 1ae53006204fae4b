// A reusable batch of mixed ray casts: nearest-hit rays with and without a mask, sight lines and
// all-hits rays (optionally some sphere casts), spread over a region. Build it once for a loaded
// scene (any scene: a field of boxes or the arena) and cast it inside the benchmark loop.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/physics/Physics.h"

namespace bench {

struct RayQuery {
  enum Kind { First, FirstMasked, Sight, All, Sphere } kind;
  engine::Vector3 origin;
  engine::Vector3 direction;
  float distance;
};

// Origins inside `region` at its middle height band, mostly flat directions as game rays are.
inline std::vector<RayQuery> MakeRayBatch(const engine::Bounds& region, int count, std::uint32_t seed = 7,
                                          float sphereShare = 0.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<RayQuery> out;
  out.reserve(static_cast<std::size_t>(count));
  engine::Vector3 mn = region.min(), size = region.size();
  for (int i = 0; i < count; ++i) {
    RayQuery q;
    float pick = unit(rng);
    q.kind = pick < 0.45f   ? RayQuery::First
             : pick < 0.75f ? RayQuery::FirstMasked
             : pick < 0.9f  ? RayQuery::Sight
                            : RayQuery::All;
    if (unit(rng) < sphereShare) q.kind = RayQuery::Sphere;
    q.origin = {mn.x + size.x * unit(rng), mn.y + size.y * (0.25f + 0.5f * unit(rng)), mn.z + size.z * unit(rng)};
    float yaw = 6.2831853f * unit(rng);
    float pitch = (unit(rng) - 0.5f) * 0.6f;
    q.direction = engine::Vector3(std::cos(yaw), pitch, std::sin(yaw)).normalized();
    q.distance = q.kind == RayQuery::Sight ? 5 + 25 * unit(rng) : 10 + 90 * unit(rng);
    out.push_back(q);
  }
  return out;
}

// Casts every query; returns how many hit something (so the work can't be optimised away).
inline int CastRayBatch(const std::vector<RayQuery>& batch, int obstacleMask) {
  int hits = 0;
  engine::RaycastHit hit;
  for (const RayQuery& q : batch) {
    switch (q.kind) {
      case RayQuery::First: hits += engine::Physics::Raycast(q.origin, q.direction, hit, q.distance); break;
      case RayQuery::FirstMasked:
        hits += engine::Physics::Raycast(q.origin, q.direction, hit, q.distance, obstacleMask,
                                         engine::QueryTriggerInteraction::Ignore);
        break;
      case RayQuery::Sight: hits += engine::Physics::Raycast(q.origin, q.direction, q.distance, obstacleMask); break;
      case RayQuery::All:
        hits += static_cast<int>(engine::Physics::RaycastAll(q.origin, q.direction, q.distance).size());
        break;
      case RayQuery::Sphere: hits += engine::Physics::SphereCast(q.origin, 0.3f, q.direction, hit, q.distance); break;
    }
  }
  return hits;
}

}  // namespace bench
