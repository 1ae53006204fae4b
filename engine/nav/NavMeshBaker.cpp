/*
 * Turns the colliders and off-mesh links of a loaded scene into the installed navigation mesh. A
 * scene-load hook registered at static initialisation starts the work: the scene is gathered into
 * one source, the source and settings are hashed, and the hash decides between reading the cache
 * and building. Either result is installed in the shared runtime, then the link components are
 * bound and the agents are told. Each run starts a new report, which holds counts, times and the
 * error text. The settings, cache switch and layer mask are static, so a change takes effect at
 * the next run.
 */
#include "engine/nav/NavMeshBaker.h"

#include <chrono>

#include "engine/core/Debug.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/detail/NavRuntime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

NavMeshBuildSettings NavMeshBaker::settings;
bool NavMeshBaker::useCache = true;
int NavMeshBaker::ignoredLayers = (1 << Layers::Players) | (1 << Layers::Pickups) | (1 << Layers::UI) |
                                  (1 << Layers::UI_World) | (1 << Layers::Roof) | (1 << Layers::NavDoor);

namespace {
NavMeshBakeReport g_report;

const bool kSceneHook = [] {
  SceneManager::OnSceneLoaded([](const Scene&) { NavMeshBaker::BuildFromScene(); });
  // A test world starts without the previous world's mesh.
  FrameHooks::OnReset("nav", [] { NavMesh::Clear(); });
  return true;
}();

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Solids are later tested by asking whether a point lies behind all their planes, which works only
// for convex shapes. A concave mesh therefore contributes its triangles but no solid.
bool IsSolid(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c) || dynamic_cast<const SphereCollider*>(&c) ||
      dynamic_cast<const CapsuleCollider*>(&c))
    return true;
  auto* m = dynamic_cast<const MeshCollider*>(&c);
  return m && (m->convex || !m->primitive.empty());
}
}  // namespace

const NavMeshBakeReport& NavMeshBaker::lastReport() { return g_report; }

// Collects into emptied containers, so both may be reused between calls.
void NavMeshBaker::Gather(NavMeshSource& out, std::vector<Ref<OffMeshLink>>& links) {
  out.Clear();
  links.clear();
  std::vector<Vector3> verts;
  std::vector<int> tris;
  for (auto& g : World::objects()) {
    if (!g || g->destroyPending() || !g->activeInHierarchy() || (ignoredLayers & (1 << g->layer()))) continue;
    for (Collider* c : g->GetComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger || c->attachedRigidbody()) continue;
      verts.clear();
      tris.clear();
      c->GetWorldTriangles(verts, tris);
      const NavArea* area = g->GetComponentInParent<NavArea>(true);
      if (area && area->walkable && !NavAreas::IsValid(area->area))
        Debug::LogWarning("NavArea on " + area->gameObject().name + ": area " + std::to_string(area->area) +
                          " is not 0..15; its surface blocks");
      // A collider without an area is still added, as blocking, because it has to cut the surfaces
      // it stands on.
      out.AddTriangles(verts, tris, area ? area->EffectiveArea() : NavMeshSource::kBlocking);
      if (IsSolid(*c)) out.AddSolid(verts, tris);
    }
  }
  for (OffMeshLink* l : FindObjectsOfType<OffMeshLink>(true)) {
    if (!l->startTransform || !l->endTransform) continue;
    NavMeshLinkSource s;
    s.start = l->startTransform->position();
    s.end = l->endTransform->position();
    s.biDirectional = l->biDirectional;
    s.area = l->area;
    // The id is the link's index in links, so both lists must grow together. A link lacking an end
    // was skipped above and takes no index.
    s.userId = static_cast<std::uint32_t>(links.size());
    out.links.push_back(s);
    links.emplace_back(l);
  }
}

bool NavMeshBaker::BuildFromScene() {
  g_report = NavMeshBakeReport{};
  const auto start = std::chrono::steady_clock::now();
  NavMeshSource source;
  std::vector<Ref<OffMeshLink>> links;
  Gather(source, links);
  g_report.triangles = source.triangleCount();
  g_report.solids = static_cast<int>(source.solids.size());
  g_report.links = static_cast<int>(source.links.size());
  bool anyWalkable = false;
  for (int a : source.triangleAreas) anyWalkable = anyWalkable || a != NavMeshSource::kBlocking;
  // A scene without walkable ground is no error: the old mesh goes and the call succeeds, with no
  // hash computed.
  if (!anyWalkable) {
    NavMesh::Clear();
    g_report.gatherMs = MsSince(start);
    return true;
  }
  g_report.hash = source.ContentHash(settings);
  g_report.gatherMs = MsSince(start);

  const auto buildStart = std::chrono::steady_clock::now();
  nav_detail::NavRuntime& rt = nav_detail::NavRuntime::Get();
  NavMeshData data;
  bool ok = false;
  // Cached data that does not install leaves ok false and falls through to a full build.
  if (useCache && NavMeshCache::Load(g_report.hash, data)) {
    ok = rt.Install(data, g_report.error);
    g_report.fromCache = ok;
  }
  if (!ok) {
    if (!NavMeshBuilder::Build(source, settings, data, g_report.error)) {
      Debug::LogError("navigation mesh: " + g_report.error);
      NavMesh::Clear();
      g_report.buildMs = MsSince(buildStart);
      return false;
    }
    ok = rt.Install(data, g_report.error);
    std::string err;
    // Stored only after a successful install, so data the runtime refused does not reach the
    // cache. A failed store costs only a warning.
    if (ok && useCache && !NavMeshCache::Store(g_report.hash, data, &err))
      Debug::LogWarning("navigation mesh not cached: " + err);
  }
  // Bound before the agents are told, since they may plan over links at once.
  if (ok) rt.SetLinkComponents(links);
  rt.NotifyAgents();
  g_report.buildMs = MsSince(buildStart);
  g_report.built = NavMesh::isBuilt();
  g_report.tiles = NavMesh::tileCount();
  g_report.polygons = NavMesh::polygonCount();
  if (!ok) Debug::LogError("navigation mesh: " + g_report.error);
  return ok;
}

}  // namespace engine
