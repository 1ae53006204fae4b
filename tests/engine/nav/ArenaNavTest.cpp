// The arena scene (battleMap2) and its navigation mesh: the data loads cleanly, every authored
// point stands on the mesh, the area masks pick the right floors, rays and paths behave on the
// real level, and an agent crosses the map.
#include <gtest/gtest.h>

#include <cmath>

#include "ArenaScene.h"
#include "engine/core/Debug.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

constexpr int kOutdoorMask = 14736;  // grass, snow, stone, sand, marsh, dock
constexpr int kIndoorMask = 18016;   // sand, metal, tile, wood, stone (indoor)
constexpr float kInf = std::numeric_limits<float>::infinity();

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::vector<Transform*> ChildrenOf(std::string_view root) {
  GameObject* g = GameObject::Find(root);
  return g ? g->transform().children() : std::vector<Transform*>{};
}

float Length(const NavMeshPath& p) {
  float d = 0;
  for (std::size_t i = 1; i < p.corners.size(); ++i) d += Vector3::Distance(p.corners[i - 1], p.corners[i]);
  return d;
}

class ArenaNavTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { navtest::ArenaScene::Load("nav"); }
  static void TearDownTestSuite() { navtest::ArenaScene::Unload(); }
  void SetUp() override { ASSERT_TRUE(navtest::ArenaScene::Ready()); }
};

TEST_F(ArenaNavTest, DataChecksClean) {
  std::vector<std::string> mine;
  Debug::quiet = true;  // other folders' data may still be incomplete; only ours counts here
  const auto problems = SceneLoader::CheckAllData();
  Debug::quiet = false;
  for (auto& p : problems)
    if (p.find("battleMap2") != std::string::npos || p.find("Arena/") != std::string::npos) mine.push_back(p);
  EXPECT_TRUE(mine.empty()) << mine.front();
  const NavMeshBakeReport& r = NavMeshBaker::lastReport();
  EXPECT_TRUE(r.built);
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.links, 3);
  EXPECT_GT(r.polygons, 100);
  EXPECT_NEAR(NavMesh::boundsMax().x - NavMesh::boundsMin().x, 400, 2);
  EXPECT_NEAR(NavMesh::boundsMax().z - NavMesh::boundsMin().z, 400, 2);
}

TEST_F(ArenaNavTest, EveryAuthoredPointStandsOnTheMesh) {
  int checked = 0;
  for (const char* group : {"SpawnPoints", "LootAreas", "WanderLoop"}) {
    for (Transform* t : ChildrenOf(group)) {
      NavMeshHit hit;
      const Vector3 p = t->position();
      ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 1.0f, NavMesh::AllAreas)) << group << "/" << t->gameObject().name;
      EXPECT_LT(Flat(hit.position, p), 0.05f) << group << "/" << t->gameObject().name;
      EXPECT_LT(std::fabs(hit.position.y - p.y), 0.3f) << group << "/" << t->gameObject().name;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 16 + 23 + 14);
  // Spawn pads stand outdoors; the door start points too.
  for (Transform* t : ChildrenOf("SpawnPoints")) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(t->position(), hit, 0.5f, NavMesh::AllAreas));
    EXPECT_NE(hit.mask & kOutdoorMask, 0) << t->gameObject().name;
  }
  for (Transform* b : ChildrenOf("Buildings")) {
    Transform* start = b->Find("DoorVolume/Start");
    ASSERT_NE(start, nullptr) << b->gameObject().name;
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(start->position(), hit, 0.5f, kOutdoorMask)) << b->gameObject().name;
  }
}

bool UnderABuilding(const Vector3& p) {
  for (Transform* b : ChildrenOf("Buildings")) {
    const Transform* floor = b->Find("Floor");
    const Vector3 c = floor->position(), half = floor->lossyScale() * 0.5f;
    if (std::fabs(p.x - c.x) < half.x + 8 && std::fabs(p.z - c.z) < half.z + 8) return true;
  }
  return false;
}

TEST_F(ArenaNavTest, AreaMasksPickTheRightFloors) {
  // Each ground piece answers with its own area, outdoors, away from buildings and obstacles.
  for (Transform* t : ChildrenOf("Ground")) {
    const NavArea* area = t->gameObject().GetComponent<NavArea>();
    ASSERT_NE(area, nullptr);
    const int bit = 1 << area->area;
    EXPECT_NE(bit & kOutdoorMask, 0) << t->gameObject().name;
    // A little off the exact middle, where no obstacle stands.
    bool found = false;
    for (float dx : {0.0f, 9.0f, -9.0f, 17.0f, -17.0f, 31.0f, -31.0f})
      for (float dz : {0.0f, 9.0f, -9.0f, 23.0f, -23.0f}) {
        NavMeshHit hit;
        const Vector3 p = t->position() + Vector3(dx, 4, dz);
        if (found || UnderABuilding(p) || !NavMesh::SamplePosition(p, hit, 2.5f, NavMesh::AllAreas) ||
            Flat(hit.position, p) > 0.05f)
          continue;
        EXPECT_EQ(hit.mask, bit) << t->gameObject().name;
        found = true;
      }
    EXPECT_TRUE(found) << t->gameObject().name;
  }
  // Inside every building the floor is indoor; the outdoor mask answers outside its walls.
  for (Transform* b : ChildrenOf("Buildings")) {
    Transform* floor = b->Find("Floor");
    ASSERT_NE(floor, nullptr);
    const int bit = 1 << floor->gameObject().GetComponent<NavArea>()->area;
    const Vector3 inside = floor->position() + Vector3(0, 0.5f, 0);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(inside, hit, 1.0f, NavMesh::AllAreas)) << b->gameObject().name;
    EXPECT_EQ(hit.mask, bit) << b->gameObject().name;
    EXPECT_NE(bit & kIndoorMask, 0);
    EXPECT_EQ(bit & kOutdoorMask, 0);
    ASSERT_TRUE(NavMesh::SamplePosition(inside, hit, kInf, kIndoorMask));
    EXPECT_EQ(hit.mask, bit);
    ASSERT_TRUE(NavMesh::SamplePosition(inside, hit, kInf, kOutdoorMask));
    EXPECT_NE(hit.mask & kOutdoorMask, 0);
    const Vector3 half = floor->lossyScale() * 0.5f;
    EXPECT_TRUE(std::fabs(hit.position.x - inside.x) > half.x - 0.5f ||
                std::fabs(hit.position.z - inside.z) > half.z - 0.5f)
        << b->gameObject().name << " " << hit.position;
  }
}

TEST_F(ArenaNavTest, OutdoorSamplesNearADoorFindItsVolume) {
  // The walkable search's door rule: an outdoor point in front of a door lies under its volume.
  for (Transform* b : ChildrenOf("Buildings")) {
    Transform* volume = b->Find("DoorVolume");
    ASSERT_NE(volume, nullptr);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(volume->position(), hit, kInf, kOutdoorMask));
    RaycastHit ray;
    ASSERT_TRUE(Physics::Raycast(hit.position + Vector3::up * 10, Vector3::down, ray, 20, 1 << Layers::NavDoor,
                                 QueryTriggerInteraction::Collide))
        << b->gameObject().name;
    EXPECT_EQ(&ray.collider->gameObject(), &volume->gameObject());
    Transform* start = volume->Find("Start");
    EXPECT_FALSE(Physics::Raycast(start->position() + Vector3::up * 10, Vector3::down, 20, 1 << Layers::NavDoor,
                                  QueryTriggerInteraction::Collide));
  }
}

TEST_F(ArenaNavTest, RaysReportHeightsAndEdges) {
  NavMeshHit hit;
  // Up the outcrop's ramp onto its top, three units up.
  EXPECT_FALSE(NavMesh::Raycast({153, 0, 100}, {153, 3, 130}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 3, 0.25f);
  EXPECT_EQ(hit.mask, 1 << 8);
  // Across the canal away from any bridge: the bank stops it.
  ASSERT_TRUE(NavMesh::Raycast({-40, 0, -30}, {-40, 0, -70}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.z, -40, 1.0f);
  EXPECT_NEAR(hit.position.y, 0, 0.25f);
  // Over the west bridge it is clear, and the far end is on the marsh.
  EXPECT_FALSE(NavMesh::Raycast({-108, 0, -30}, {-108, 0, -70}, hit, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 12);
  // The outcrop's walls stop a ray from the meadow below.
  ASSERT_TRUE(NavMesh::Raycast({130, 0, 135}, {160, 0, 135}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 140, 1.0f);
}

TEST_F(ArenaNavTest, LinksShortenTheWay) {
  NavMeshPath path;
  // Pier to pier over the gap, instead of round by a bridge.
  ASSERT_TRUE(NavMesh::CalculatePath({143, 0, -58}, {143, 0, -42}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_LT(Length(path), 25);
  ASSERT_TRUE(NavMesh::CalculatePath({143, 0, -58}, {143, 0, -42}, NavMesh::AllAreas & ~(1 << 2), path));
  EXPECT_GT(Length(path), 80);  // by the east bridge
  // Down from the outcrop by the drop, but never up it.
  ASSERT_TRUE(NavMesh::CalculatePath({155, 3, 140}, {155, 0, 156}, NavMesh::AllAreas, path));
  EXPECT_LT(Length(path), 20);
  ASSERT_TRUE(NavMesh::CalculatePath({155, 0, 156}, {155, 3, 140}, NavMesh::AllAreas, path));
  EXPECT_GT(Length(path), 60);  // round to the ramp
}

TEST_F(ArenaNavTest, WanderLoopAndTheMapAreConnected) {
  auto nodes = ChildrenOf("WanderLoop");
  ASSERT_GE(nodes.size(), 8u);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    NavMeshPath path;
    const Vector3 a = nodes[i]->position(), b = nodes[(i + 1) % nodes.size()]->position();
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path)) << i;
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << nodes[i]->gameObject().name;
  }
  // A coarse version of the reachability drawing: every walkable point reaches the middle.
  const Vector3 target(0, 0, 0);
  int partial = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      NavMeshHit hit;
      const Vector3 p(-200 + 40.0f * static_cast<float>(i), 0, -200 + 40.0f * static_cast<float>(j));
      ASSERT_TRUE(NavMesh::SamplePosition(p, hit, kInf, NavMesh::AllAreas));
      NavMeshPath path;
      if (!NavMesh::CalculatePath(hit.position, target, NavMesh::AllAreas, path) ||
          path.status != NavMeshPathStatus::PathComplete)
        ++partial;
    }
  EXPECT_EQ(partial, 0);
}

TEST_F(ArenaNavTest, AnAgentCrossesTheMap) {
  const Vector3 from = GameObject::Find("SpawnPoints/Spawn01")->transform().position();
  const Vector3 to = GameObject::Find("SpawnPoints/Spawn09")->transform().position();
  GameObject* g = GameObject::Create("Runner");
  g->transform().SetPosition(from);
  auto* agent = g->AddComponent<NavMeshAgent>();
  agent->speed = 12;
  agent->acceleration = 30;
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(to));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  const float planned = agent->remainingDistance();
  EXPECT_GT(planned, Flat(from, to));
  float walked = 0;
  Vector3 last = g->transform().position();
  for (int frame = 0; frame < 60 * 90 && Flat(g->transform().position(), to) > 0.1f; ++frame) {
    navtest::ArenaScene::world().Step();
    walked += Vector3::Distance(last, g->transform().position());
    last = g->transform().position();
    NavMeshHit hit;
    if (!agent->isOnOffMeshLink()) {
      ASSERT_TRUE(NavMesh::SamplePosition(last, hit, 0.5f, NavMesh::AllAreas)) << "left the mesh at " << last;
    }
  }
  EXPECT_LT(Flat(g->transform().position(), to), 0.1f);
  EXPECT_NEAR(walked, planned, planned * 0.05f);
  Object::DestroyImmediate(g);
}

TEST_F(ArenaNavTest, ASecondLoadReadsTheCache) {
  NavMeshHit before;
  ASSERT_TRUE(NavMesh::SamplePosition({33.3f, 4, -77.7f}, before, kInf, kOutdoorMask));
  ASSERT_TRUE(navtest::ArenaScene::world().LoadScene("battleMap2"));
  EXPECT_TRUE(NavMeshBaker::lastReport().fromCache);
  NavMeshHit after;
  ASSERT_TRUE(NavMesh::SamplePosition({33.3f, 4, -77.7f}, after, kInf, kOutdoorMask));
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.mask, before.mask);
}

}  // namespace
