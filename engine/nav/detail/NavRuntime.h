// The installed Detour mesh and its query object, the off-mesh links baked into it and the
// agents standing on it. Private to engine/nav: no other module includes this header.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshData.h"
#include "engine/scene/Ref.h"

namespace engine {
class NavMeshAgent;
class OffMeshLink;
}  // namespace engine

namespace engine::nav_detail {

// How far a point may lie from the mesh to count as standing on it (agents, path ends, rays).
inline constexpr float kSnapHalfExtents[3] = {2.0f, 3.0f, 2.0f};
inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kMaxQueryNodes = 8192;

struct LinkState {
  Ref<OffMeshLink> component;
  dtPolyRef poly = 0;
  unsigned short flags = 0;  // the area bit the link has while active
};

class NavRuntime {
 public:
  static NavRuntime& Get();

  bool Install(const NavMeshData& data, std::string& error);
  void Clear();
  bool built() const { return mesh_ != nullptr; }
  const dtNavMesh* mesh() const { return mesh_.get(); }
  dtNavMesh* mesh() { return mesh_.get(); }
  const dtNavMeshQuery* query() const { return query_.get(); }
  dtNavMeshQuery* query() { return query_.get(); }
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }
  int tileCount() const { return tileCount_; }
  int polygonCount() const { return polyCount_; }
  // Counts installs, so agents can tell their polygon references went stale.
  unsigned version() const { return version_; }
  // Counts every change that can alter a query's answer: installs, removals, flag changes.
  std::uint64_t stamp() const { return stamp_; }

  // Nearest point by straight-line distance, searched in growing boxes up to `maxDistance`
  // (or the whole mesh, whichever is smaller). False when nothing lies within `maxDistance`.
  bool FindNearest(const Vector3& p, float maxDistance, const dtQueryFilter& filter, dtPolyRef& ref,
                   Vector3& point) const;
  // The polygon under or nearest `p` within kSnapHalfExtents.
  bool Snap(const Vector3& p, const dtQueryFilter& filter, dtPolyRef& ref, Vector3& point) const;
  int PolyFlags(dtPolyRef ref) const;
  float HeightAt(dtPolyRef ref, const Vector3& p) const;

  // Off-mesh links by the user id baked into them (their index in the scene's list).
  void SetLinkComponents(std::vector<Ref<OffMeshLink>> components);
  void RefreshLink(const OffMeshLink& link);
  const LinkState* LinkByPoly(dtPolyRef poly) const;
  std::size_t linkCount() const { return links_.size(); }

  std::vector<NavMeshAgent*> agents;
  // Tells every agent the mesh was replaced or removed.
  void NotifyAgents();

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  Vector3 boundsMin_, boundsMax_;
  int tileCount_ = 0;
  int polyCount_ = 0;
  unsigned version_ = 0;
  std::uint64_t stamp_ = 0;
  std::vector<LinkState> links_;
};

dtQueryFilter MakeFilter(int areaMask);
inline Vector3 ToVec(const float* p) { return Vector3(p[0], p[1], p[2]); }

}  // namespace engine::nav_detail
