// The arena's map on the real level: normalised points and world points, the walkable search
// with its door volumes, the spawn map's taps, and the data check of the map markers.
#include <cmath>
#include <fstream>

#include "../ArenaFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/world/FootstepZone.h"
#include "game/match/world/NavDoor.h"
#include "game/match/world/SpawnSelector.h"

namespace arenatest {
namespace {

// Checks the arena's conversions between map points and world points, its search for a walkable
// point, and the spawn map built on both. Expected values come from the level's known edges, from
// direct NavMesh searches, or from the arena's own conversions once those are tested. Most tests
// use the real level through ArenaWorld; the last one writes two small scenes of its own and runs
// the data check on them. The ExpectNear overloads compare point by point, each axis within a
// tolerance.
void ExpectNear(const Vector2& a, const Vector2& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

using ArenaMap = ArenaWorld;

TEST_F(ArenaMap, NormalisedPointsRoundTripAtTheCornersAndTheCentre) {
  struct Case {
    Vector2 n;
    Vector3 world;
  };
  // The map spans 400 units on each axis from -200, and the map's y is the world's z. So 0.5 gives
  // -200 + 0.5 * 400 = 0.
  const Case cases[] = {{{0, 0}, {-200, 0, -200}},
                        {{1, 0}, {200, 0, -200}},
                        {{0, 1}, {-200, 0, 200}},
                        {{1, 1}, {200, 0, 200}},
                        {{0.5f, 0.5f}, {0, 0, 0}}};
  for (const Case& c : cases) {
    const std::string what = "(" + std::to_string(c.n.x) + ", " + std::to_string(c.n.y) + ")";
    ExpectNear(arena->NormalizedPositionToWorldPosition(c.n), c.world, 1e-3f, what);
    ExpectNear(arena->WorldPositionToNormalizedPosition(c.world), c.n, 1e-5f, what);
  }
  // Outside 0..1 the map point lies on the edge; the way back is not clamped and never negative.
  ExpectNear(arena->NormalizedPositionToWorldPosition({-0.5f, 1.7f}), {-200, 0, 200}, 1e-3f, "clamped");
  // x gives |-300 + 200| / 400 = 0.25 and z gives (600 + 200) / 400 = 2; the height of 5 plays no
  // part.
  ExpectNear(arena->WorldPositionToNormalizedPosition({-300, 5, 600}), {0.25f, 2.0f}, 1e-5f, "beyond the origin");
}

TEST_F(ArenaMap, MapEdgesAreMeasuredAtTheFirstConversionOnly) {
  // Only the side effect matters: this first conversion fixes the edges.
  arena->WorldPositionToNormalizedPosition({});
  arena->right->SetPosition({600, 0, -200});
  // With the marker now at 600 the width would be 800 and this point would give 0.5; the
  // remembered width of 400 still gives 1.
  ExpectNear(arena->WorldPositionToNormalizedPosition({200, 0, -200}), {1, 0}, 1e-5f, "old edges");
  // This direction reads the marker's new place: -200 + 0.5 * 800 = 200.
  ExpectNear(arena->NormalizedPositionToWorldPosition({0.5f, 0}), {200, 0, -200}, 1e-3f, "markers read anew");
}

// Supplies the expected answers for the search: door volumes by building name, map points of world
// points, and the nearest mesh point asked of NavMesh directly.
class WalkableSearch : public ArenaWorld {
 protected:
  Transform* door(const char* building) {
    GameObject* g = GameObject::Find(std::string("Buildings/") + building + "/DoorVolume");
    return g ? &g->transform() : nullptr;
  }
  Vector2 MapPointOf(const Vector3& w) { return arena->WorldPositionToNormalizedPosition(w); }
  static Vector3 Nearest(const Vector3& p, int mask) {
    NavMeshHit hit;
    // With no limit on the distance, the search fails only if the mesh has no area of the mask at
    // all.
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, Mathf::Infinity, mask));
    return hit.position;
  }
  void ExpectCorrected(const Vector3& result, const Vector2& corrected) {
    // The search also reports where its result lies on the map. That must be the map point of the
    // result itself, not of the point asked for.
    ExpectNear(corrected, MapPointOf({result.x, 0, result.z}), 1e-4f, "corrected point");
  }
};

TEST_F(WalkableSearch, FindsTheNearestMeshPointOrTheOutdoorOne) {
  // A field point, a point inside the warehouse, and a point in the canal (no mesh there).
  const Vector3 field(-100, 0, -10), indoor(120, 0, 20), canal(40, 0, -50);
  Vector2 c;
  Vector3 r = arena->NormalizedPositionToWalkablePosition(MapPointOf(field), c, false);
  ExpectNear(r, Nearest(field, NavMesh::AllAreas), 1e-3f, "field");
  ExpectCorrected(r, c);

  r = arena->NormalizedPositionToWalkablePosition(MapPointOf(indoor), c, false);
  NavMeshHit hit;
  // The result already lies on the mesh, so a radius of 0.1 is enough to read which area it
  // belongs to.
  ASSERT_TRUE(NavMesh::SamplePosition(r, hit, 0.1f, NavMesh::AllAreas));
  EXPECT_NE(hit.mask & Arena::indoorMask, 0) << "all areas keep the indoor floor";
  r = arena->NormalizedPositionToWalkablePosition(MapPointOf(indoor), c, true);
  ASSERT_TRUE(NavMesh::SamplePosition(r, hit, 0.1f, NavMesh::AllAreas));
  EXPECT_NE(hit.mask & Arena::outdoorMask, 0) << "the outdoor search leaves the building";
  ExpectCorrected(r, c);

  r = arena->NormalizedPositionToWalkablePosition(MapPointOf(canal), c, true);
  EXPECT_TRUE(OnMesh(r, 0.3f));
  // The canal point has z = -50, so the result must lie below -55 or above -45.
  EXPECT_GT(std::fabs(r.z - canal.z), 5) << "moved out of the water";
}

TEST_F(WalkableSearch, ClampsAtTheMapEdges) {
  Vector2 a, b;
  // Both coordinates are outside the map and clamp to (0, 1), the corner asked for directly on the
  // next line.
  Vector3 out = arena->NormalizedPositionToWalkablePosition({-0.4f, 1.3f}, a, false);
  Vector3 edge = arena->NormalizedPositionToWalkablePosition({0, 1}, b, false);
  ExpectNear(out, edge, 1e-4f, "corner");
  ExpectNear(a, b, 1e-6f, "corner's corrected point");
  EXPECT_TRUE(InsideArena(out));
}

TEST_F(WalkableSearch, ADoorVolumeStandsForItsStartPoint) {
  Transform* vol = door("Warehouse");
  ASSERT_NE(vol, nullptr);
  auto* nd = vol->gameObject().GetComponent<game::NavDoor>();
  ASSERT_NE(nd, nullptr);
  ASSERT_TRUE(nd->startTransform);
  // Taken from the volume itself, so that the searched map point falls on the door.
  const Vector2 n = MapPointOf(vol->position());
  const Vector3 p = arena->NormalizedPositionToWorldPosition(n);
  Vector2 c;

  // With its start point: the outdoor point there.
  Vector3 r = arena->NormalizedPositionToWalkablePosition(n, c, true);
  ExpectNear(r, Nearest(nd->startTransform->position(), Arena::outdoorMask), 1e-3f, "start point");
  ExpectCorrected(r, c);

  // A start point off the mesh (in the canal) gives the outdoor point nearest to it.
  const Vector3 authored = nd->startTransform->position();
  // The canal again, where the mesh has no floor, so the start point cannot be used as it stands.
  nd->startTransform->SetPosition({40, -3, -50});
  r = arena->NormalizedPositionToWalkablePosition(n, c, true);
  ExpectNear(r, Nearest({40, -3, -50}, Arena::outdoorMask), 1e-3f, "start off the mesh");
  nd->startTransform->SetPosition(authored);

  // Without a start point, or a volume without its marker: the raw map point.
  nd->startTransform = nullptr;
  // Here the result is not moved onto the mesh: a door without a start point returns the map point
  // unchanged.
  r = arena->NormalizedPositionToWalkablePosition(n, c, true);
  ExpectNear(r, p, 1e-4f, "no start point");
  ExpectCorrected(r, c);
  // Destroyed at once, because the next search follows without a world step in which a delayed
  // removal could happen.
  Object::DestroyImmediate(nd);
  r = arena->NormalizedPositionToWalkablePosition(n, c, true);
  ExpectNear(r, p, 1e-4f, "no marker");

  // The search over all areas does not look for doors.
  r = arena->NormalizedPositionToWalkablePosition(n, c, false);
  ExpectNear(r, Nearest(p, NavMesh::AllAreas), 1e-3f, "all areas");
}

TEST_F(ArenaMap, ATapBecomesTheSpawnAndTheMarkerSlidesToTheWalkablePoint) {
  GameObject* map = GameObject::Create("SpawnMap");
  auto make = [&](const char* name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&map->transform(), false);
    g->transform().SetLocalPosition(at);
    return &g->transform();
  };
  auto* sel = map->AddComponent<game::SpawnSelector>();
  // The three markers make a map 400 wide and 200 high with its lower left corner at (100, 50).
  sel->origin = make("Origin", {100, 50, 0});
  sel->top = make("Top", {100, 250, 0});
  sel->right = make("Right", {500, 50, 0});
  sel->marker = make("Marker", {});
  // Starts switched off, so that finding it active later shows the tap turned it on.
  sel->marker->gameObject().SetActive(false);

  // (300 - 100) / 400 and (150 - 50) / 200 are both 0.5.
  ExpectNear(sel->NormalizedPosition({300, 150}), {0.5f, 0.5f}, 1e-5f, "centre");
  // |0 - 100| / 400 = 0.25 and (450 - 50) / 200 = 2.
  ExpectNear(sel->NormalizedPosition({0, 450}), {0.25f, 2.0f}, 1e-5f, "outside: positive, unclamped");

  // A tap on the warehouse: the spawn is outdoors, the marker starts at the tap.
  const Vector2 n = arena->WorldPositionToNormalizedPosition({120, 0, 20});
  PointerEventData e;
  // Reverses NormalizedPosition, so the press lands on map point n.
  e.pressPosition = Vector2(100 + 400 * n.x, 50 + 200 * n.y);
  // Set elsewhere on purpose: a selector that read this field instead of pressPosition would get
  // (0.25, 0.25) and choose another spawn.
  e.position = Vector2(0, 0);
  sel->OnPointerClick(e);
  Vector2 c;
  const Vector3 spawn = arena->NormalizedPositionToWalkablePosition(n, c, true);
  ExpectNear(game::NetworkedPlayer::mySpawnPosition, spawn, 1e-3f, "spawn");
  EXPECT_TRUE(sel->marker->gameObject().activeSelf());
  // Checked before any step, while the marker is still where the tap put it; sliding needs time to
  // pass.
  ExpectNear(sel->marker->localPosition(), Vector3(100 + 400 * n.x, 50 + 200 * n.y, 0), 1e-2f, "marker at the tap");
  ExpectNear(sel->markerTarget, Vector3(100 + 400 * c.x, 50 + 200 * c.y, 0), 1e-2f, "marker target");
  world.StepSeconds(2);
  ExpectNear(sel->marker->localPosition(), sel->markerTarget, 0.05f, "slid to the target");
}

TEST_F(ArenaMap, CreationSetsTheCameraColourAndTheDefaultSurface) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->backgroundColor, arena->clearColor);
  EXPECT_EQ(game::FootstepZone::defaultSurface, arena->defaultSurface);
  EXPECT_NE(arena->AiWanderLoop(), nullptr);
  EXPECT_EQ(arena->lootAreas.size(), 23u);
}

TEST(ArenaDataCheck, CoincidingMapMarkersAreReported) {
  // The random suffix keeps runs on the same machine from sharing a directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mf-arena-check-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir / "scenes");
  // F has no position and so coincides with O, which leaves the map no depth. The second scene
  // differs only in placing F 10 units away.
  std::ofstream(dir / "scenes" / "flat.json") << R"({"name": "flat", "objects": [
    {"name": "Arena", "components": [{"type": "Arena", "origin": "M/O", "right": "M/R", "forward": "M/F"}]},
    {"name": "M", "children": [{"name": "O"}, {"name": "R", "position": [10, 0, 0]}, {"name": "F"}]}]})";
  std::ofstream(dir / "scenes" / "good.json") << R"({"name": "good", "objects": [
    {"name": "Arena", "components": [{"type": "Arena", "origin": "M/O", "right": "M/R", "forward": "M/F"}]},
    {"name": "M", "children": [{"name": "O"}, {"name": "R", "position": [10, 0, 0]}, {"name": "F", "position": [0, 0, 10]}]}]})";
  Paths::SetAssetDir(dir.string());
  Debug::quiet = true;
  const auto problems = SceneLoader::CheckAllData();
  Debug::quiet = false;
  // The asset directory and the quiet flag are shared by the whole process, so both are put back
  // before the results are examined.
  Paths::SetAssetDir({});
  std::filesystem::remove_all(dir);
  int flat = 0, good = 0;
  for (const auto& p : problems) {
    // Problems of other sorts are passed over, so the counts depend only on reports of coinciding
    // markers.
    if (p.find("coincide") == std::string::npos) continue;
    flat += p.find("flat.json") != std::string::npos;
    good += p.find("good.json") != std::string::npos;
  }
  EXPECT_EQ(flat, 1);
  EXPECT_EQ(good, 0);
}

}  // namespace
}  // namespace arenatest
