/*
 * Checks what ray and overlap queries report: which collider comes first, at what distance, and
 * which ones are left out by layer, trigger policy, disabling or destruction. The fixture lays out
 * a fixed row of colliders whose near faces give the expected distances. Several tests move or
 * reparent objects and query again without a step between, since a query must see the scene as it
 * is now and not as the last step left it. The last part fires the same random rays at bare shapes
 * and at shapes carried by a body, to compare the two ways a ray is tested.
 */
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Layer numbers, not masks: a query wants the bit, as in 1 << kWalls.
constexpr int kWalls = 10;
constexpr int kPlayers = 8;

// A row of colliders along +z: a wall at 5, a trigger at 3, a player at 8 and a wall at 12.
class RaycastTest : public PhysicsTest {
 protected:
  // The boxes are 0.5 deep, so a ray from the origin meets the trigger at 2.75, the near wall at
  // 4.75, the player at 7.5 and the far wall at 11.75. The distances expected in the tests come
  // from these.
  RaycastTest() {
    nearWall = Box("nearWall", {0, 0, 5}, {2, 2, 0.5f}, kWalls);
    trigger = Box("trigger", {0, 0, 3}, {2, 2, 0.5f});
    trigger->isTrigger = true;
    player = Sphere("player", {0, 0, 8}, 0.5f, kPlayers);
    farWall = Box("farWall", {0, 0, 12}, {2, 2, 0.5f}, kWalls);
  }
  BoxCollider *nearWall, *trigger, *farWall;
  SphereCollider* player;
};

TEST_F(RaycastTest, FirstHitIsTheNearestCollider) {
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), nearWall);
  // The wall's centre at 5 less half its depth, 0.25. The trigger at 2.75 is nearer but is ignored
  // by the argument.
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.75f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Without a body the hit's transform is the collider's own. With one it is the body's, as the
  // child collider test further down shows.
  EXPECT_EQ(hit.transform.get(), &nearWall->transform());
  EXPECT_FALSE(hit.rigidbody);
}

TEST_F(RaycastTest, MaskAndDistanceLimitWhatIsHit) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, 1 << kPlayers));
  EXPECT_EQ(hit.collider.get(), player);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // The sphere's surface is at 8 - 0.5 = 7.5, so a ray of 7.4 stops just short of it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 7.4f, 1 << kPlayers));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back, 100, Physics::AllLayers));
  // A zero direction must give a plain miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, 100, Physics::AllLayers));
}

TEST_F(RaycastTest, TriggerPolicyFollowsTheArgumentOrTheGlobalSetting) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
  EXPECT_EQ(hit.collider.get(), trigger);  // queriesHitTriggers is on by default
  // A static setting that applies to queries which pass no policy. The explicit Collide below must
  // win over it.
  Physics::queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit));
  EXPECT_EQ(hit.collider.get(), nearWall);
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider.get(), trigger);
}

TEST_F(RaycastTest, AllHitsComeSortedByDistanceOncePerCollider) {
  // Starting at z -1 adds 1 to each distance: 3.75, 5.75, 8.5 and 12.75.
  auto hits = Physics::RaycastAll({0, 0, -1}, Vector3::forward, 100, Physics::AllLayers);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"trigger", "nearWall", "player", "farWall"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  hits = Physics::RaycastAll({0, 0, -1}, Vector3::forward, 100, 1 << kWalls);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"nearWall", "farWall"}));
  // The length of 10 keeps the player at 8.5 and drops the far wall at 12.75, while Ignore drops
  // the trigger.
  hits = Physics::RaycastAll({0, 0, -1}, Vector3::forward, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"nearWall", "player"}));
}

TEST_F(RaycastTest, EqualDistancesKeepCreationOrder) {
  // Two boxes whose faces meet the ray at the same distance.
  Box("twinA", {5, 0, 0}, {1, 4, 4});
  // Both boxes are 1 wide, so both faces stand at x 4.5. Only the order in which they were made
  // can decide the tie.
  Box("twinB", {5, 0, 0}, {1, 2, 2});
  auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::right, 100, Physics::AllLayers);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"twinA", "twinB"}));
}

TEST_F(RaycastTest, IgnoreRaycastLayerIsLeftOutByDefault) {
  // DefaultRaycastLayers leaves this layer out, so the same ray passes on to the player, whereas
  // AllLayers still finds the wall.
  nearWall->gameObject().SetLayer(Layers::IgnoreRaycast);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), player);
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), nearWall);
}

TEST_F(RaycastTest, DisabledCollidersAndInactiveObjectsAreNeverHit) {
  RaycastHit hit;
  // Two different switches, the component's own and that of its whole object, must both hide a
  // collider.
  nearWall->SetEnabled(false);
  player->gameObject().SetActive(false);
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), farWall);
  // The sphere reaches from z 4 to 9, where only the near wall and the player stand, and both are
  // off. The trigger ends at 3.25 and the far wall begins at 11.75.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 6.5f}, 2.5f)), std::vector<std::string>{});

  // Inactive through a parent, and destroyed (before the end of the frame) count the same.
  GameObject* parent = GameObject::Create("parent");
  farWall->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  parent->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  // Kept to tell the two stages of destruction apart: queries skip the collider as soon as Destroy
  // is called, but the reference is only expected to be empty after the next step.
  Ref<Collider> gone = farWall;
  Object::Destroy(&farWall->gameObject());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));

  nearWall->SetEnabled(true);
  player->gameObject().SetActive(true);
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), nearWall);
  world.Step();
  EXPECT_FALSE(gone);
}

TEST_F(RaycastTest, RayStartingInsideAColliderPassesThroughIt) {
  RaycastHit hit;
  // The ray begins at the player's centre and does not report it, so the far wall comes first.
  ASSERT_TRUE(Physics::Raycast({0, 0, 8}, Vector3::forward, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider.get(), farWall);
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::back, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider.get(), trigger);
}

TEST_F(RaycastTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  world.Step(2);
  // No step follows the move, so the query itself has to pick up the new position. The near face
  // is then at 2 - 0.25 = 1.75, and a stale one would give 4.75.
  nearWall->transform().SetPosition({0, 0, 2});
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), nearWall);
  EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
}

// Moves and queries in turn inside one Update, as game scripts do.
class MoveAndLook : public Behaviour {
 public:
  std::function<void()> onUpdate;
  // Runs the callback once. It is cleared only after it returns, because assigning to the function
  // while it runs would destroy the captures it is still using. A callback that sets onUpdate anew
  // would therefore lose that value.
  void Update() override {
    if (onUpdate) onUpdate();
    onUpdate = nullptr;
  }
};

TEST_F(RaycastTest, EveryQuerySeesEveryMoveEvenOfLongStillColliders) {
  GameObject* holder = Object("holder", {0, 0, 0});
  // The crate starts 20 to the side of the ray and comes into its path only when the holder is
  // moved by -20 in x.
  Transform& crate = Box("crate", {20, 0, 0}, {1, 1, 1}, kWalls)->transform();
  crate.SetParent(&holder->transform());
  world.StepSeconds(10);  // everything has been still for long
  auto nearest = [](RaycastHit& hit) {
    return Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  };
  // Filled inside Update and checked after the step, so that all five looks happen within one
  // frame.
  std::vector<std::pair<std::string, float>> seen;
  auto look = [&] {
    RaycastHit hit;
    seen.emplace_back(nearest(hit) ? hit.collider->name() : "", hit.distance);
  };
  auto* script = Object("script", {0, 0, 0})->AddComponent<MoveAndLook>();
  script->onUpdate = [&] {
    look();
    player->transform().SetPosition({0, 0, 1});  // the collider itself
    look();
    player->transform().SetPosition({0, 10, 0});
    look();
    holder->transform().SetPosition({-20, 0, 3.5f});  // an ancestor: the crate comes to z 3.5
    look();
    holder->transform().SetPosition({-20, 0, 2});  // and again, with no step between
    look();
  };
  world.Step(1);
  // The sphere at z 1 is met at 1 - 0.5 = 0.5. The crate is 1 deep, so at z 3.5 it is met at 3.0
  // and at z 2 at 1.5. With the player lifted to y 10 the near wall is first again.
  const std::vector<std::pair<std::string, float>> expected = {{"nearWall", 4.75f},
                                                               {"player", 0.5f},
                                                               {"nearWall", 4.75f},
                                                               {"crate", 3.0f},
                                                               {"crate", 1.5f}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].first, expected[i].first);
    EXPECT_NEAR(seen[i].second, expected[i].second, 1e-3f);
  }
}

// Queries remember what lies below a tree that keeps moving; each change to the tree or to the
// colliders in it must show in the next query after a move.
TEST_F(RaycastTest, AMovingTreeShowsCollidersAddedRemovedAndReparentedBelowIt) {
  // A layer of their own keeps the fixture's row out of these queries.
  constexpr int kCrates = 12;
  GameObject* holder = Object("holder", {0, 0, 0});
  auto child = [&](const std::string& name, float z) {
    Transform& t = Box(name, {0, 0, z}, {2, 2, 0.5f}, kCrates)->transform();
    // SetParent keeps the world position here, so the offset below the holder is z less the
    // holder's own z at that moment.
    t.SetParent(&holder->transform());
    return &t.gameObject();
  };
  GameObject* first = child("first", 2);
  Transform& loose = Box("loose", {0, 0, 20}, {2, 2, 0.5f}, kCrates)->transform();
  world.Step(2);
  // The holder's z offset is where it goes before looking along +z from the origin.
  auto lookAfterMove = [&](float z) {
    // The result is the name and the distance in quarters, rounded to a whole number so that it
    // compares exactly as text: a hit at 2.75 on "first" reads "first@11".
    holder->transform().SetPosition({0, 0, z});
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, 1 << kCrates, QueryTriggerInteraction::Ignore)
               ? hit.collider->name() + "@" + std::to_string(static_cast<int>(std::lround(hit.distance * 4)))
               : std::string("none");
  };
  EXPECT_EQ(lookAfterMove(1), "first@11");  // 2 + 1 - 0.25, in quarters
  EXPECT_EQ(lookAfterMove(2), "first@15");
  GameObject* second = child("second", 0.5f);  // made at world z 0.5, so 1.5 below the holder
  // The holder at 3 puts second at 3 - 1.5 = 1.5, and its face at 1.25 is five quarters away.
  // First is behind it at 5.
  EXPECT_EQ(lookAfterMove(3), "second@5");
  second->GetComponent<BoxCollider>()->SetEnabled(false);
  // With second disabled the ray goes on to first at 2 + 4 = 6, whose face is at 5.75, or 23
  // quarters.
  EXPECT_EQ(lookAfterMove(4), "first@23");
  second->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(lookAfterMove(5), "second@13");
  second->transform().SetParent(nullptr);  // stays at world z 3.5
  // The holder is at 5, so loose at z 20 comes to lie 15 below it. Moving the holder to -14 brings
  // it to 1 and its face to 0.75, in front of second, which no longer follows.
  loose.SetParent(&holder->transform());
  EXPECT_EQ(lookAfterMove(-14), "loose@3");
  GameObject::Destroy(first);
  world.Step(1);
  // Made at world z 0 while the holder is at -14, so its offset is 14. At -13 it stands at z 1,
  // ahead of loose at 2.
  child("third", 0);
  EXPECT_EQ(lookAfterMove(-13), "third@3");
}

// More moves than the change list holds: the query falls back to looking at every collider.
TEST_F(RaycastTest, QueriesStayExactWhenMoreMovedThanTheChangeListHolds) {
  world.Step(1);
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  // These come after the first query, so the second one has all of them to catch up on. The player
  // moves last, when the list is already full.
  for (int i = 0; i < 9000; ++i) GameObject::Create("crowd");
  player->transform().SetPosition({0, 0, 1});
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "player");
}

TEST_F(RaycastTest, ScaledAndRotatedParentsShapeTheCollider) {
  GameObject* parent = Object("parent", {0, 0, 20}, 0, Quaternion::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  BoxCollider* child = Box("child", {0, 0, 0});
  // False keeps the local pose, so the box takes on the parent's position, turn and scale instead
  // of staying at the origin.
  child->transform().SetParent(&parent->transform(), false);
  child->center = {0, 0, 1};  // local +z is world +x after the turn, scaled by 2
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0, 20}, Vector3::left, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider.get(), child);
  EXPECT_NEAR(hit.point.x, 3.0f, 1e-3f);  // centre at x 2, half size 1
  Bounds b = child->bounds();
  EXPECT_NEAR(b.center.x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.size().y, 2.0f, 1e-3f);
}

TEST_F(RaycastTest, MeshSurfacesAreHitFromTheFrontOnly) {
  // A floor quad facing up at y = -3.
  auto* floor = Object("floor", {0, -3, 0})->AddComponent<MeshCollider>();
  // The index order decides which side is the front. For 0, 2, 1 the cross product of the edges
  // (10, 0, 10) and (10, 0, 0) points along +y, and 0, 1, 2 would face down.
  floor->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::down, hit, 10, Physics::AllLayers));
  EXPECT_EQ(hit.collider.get(), floor);
  EXPECT_NEAR(hit.point.y, -3.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // From below, the ray meets only the back of the triangles and must pass.
  EXPECT_FALSE(Physics::Raycast({0, -6, 0}, Vector3::up, 10, Physics::AllLayers));
  std::vector<Vector3> verts;
  std::vector<int> tris;
  floor->GetWorldTriangles(verts, tris);
  ASSERT_EQ(tris.size(), 6u);
  // The triangles handed out must keep the winding that the rays use, so the normal computed from
  // them also points up.
  Vector3 n = Vector3::Cross(verts[tris[1]] - verts[tris[0]], verts[tris[2]] - verts[tris[0]]);
  EXPECT_GT(n.y, 0);
}

TEST_F(RaycastTest, HitsOnABodysChildColliderNameTheChildAndTheBody) {
  GameObject* body = Object("body", {20, 0, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* head = Sphere("head", {0, 0, 0}, 0.25f);
  head->transform().SetParent(&body->transform(), false);
  // The head keeps its local pose under the body, so it ends at (20, 2, 0) and its top is at 2.25.
  head->transform().SetLocalPosition({0, 2, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 10, 0}, Vector3::down, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider.get(), head);
  EXPECT_EQ(hit.rigidbody.get(), rb);
  // The transform is the body's, not that of the child that was struck. The child is found through
  // hit.collider.
  EXPECT_EQ(hit.transform.get(), &body->transform());
  EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
  EXPECT_EQ(head->attachedRigidbody(), rb);
}

// Boxes and spheres on their own take an exact shortcut; the same shapes as a body's children
// go through Bullet's general (approximate) test. They agree, and the shortcut is exact.
class RaycastShortcut : public PhysicsTest {};

TEST_F(RaycastShortcut, IsExactAndAgreesWithTheGeneralTest) {
  Quaternion turn = Quaternion::Euler(20, 35, -10);
  const Vector3 offset{50, 0, 0};
  const Vector3 half{1, 0.5f, 1.5f};
  Box("box", {0, 0, 0}, half * 2, 0, turn);
  // The carried copies have the same size and turn but stand 50 along x, so a ray shifted by
  // offset should give the same answer.
  GameObject* boxCarrier = Object("boxCarrier", offset, 0, turn);
  boxCarrier->AddComponent<Rigidbody>()->isKinematic = true;
  boxCarrier->AddComponent<BoxCollider>()->size = half * 2;
  Sphere("sphere", {0, 0, 10}, 0.8f);
  GameObject* sphereCarrier = Object("sphereCarrier", offset + Vector3(0, 0, 10));
  sphereCarrier->AddComponent<Rigidbody>()->isKinematic = true;
  sphereCarrier->AddComponent<SphereCollider>()->radius = 0.8f;

  // A fixed seed gives the same rays on each run, so the ray number in a failure message can be
  // looked up again.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    const bool onBox = i % 2 == 0;
    // Targets spread up to 1.5 each way, which is further than the shapes reach along most axes,
    // so that both hits and misses occur.
    Vector3 target{u(rng) * 1.5f, u(rng) * 1.5f, (onBox ? 0 : 10) + u(rng) * 1.5f};
    Vector3 origin = target + Vector3(u(rng), u(rng), u(rng)).normalized() * 4;
    RaycastHit a, b;
    bool hitA = Physics::Raycast(origin, target - origin, a, 10);
    bool hitB = Physics::Raycast(origin + offset, target - origin, b, 10);
    ASSERT_EQ(hitA, hitB) << "ray " << i;
    if (!hitA) continue;
    ++hits;
    // The wide tolerance is for the general test. The checks below hold the shortcut's own result
    // to 1e-4.
    EXPECT_NEAR(a.distance, b.distance, 0.05f) << "ray " << i;
    if (onBox) {
      // On the surface, with the normal of the face it lies on.
      Vector3 p = Quaternion::Inverse(turn) * a.point, n = Quaternion::Inverse(turn) * a.normal;
      // In the box's own space a surface point has at least one coordinate equal to the half size
      // there. For (1, 0.2, 0.9) the ratios are 1, 0.4 and 0.6, and the largest is 1. A point
      // inside gives less and one outside gives more.
      float onFace = std::max({std::fabs(p.x) / half.x, std::fabs(p.y) / half.y, std::fabs(p.z) / half.z});
      EXPECT_NEAR(onFace, 1, 1e-4f) << "ray " << i;
      // A face normal has a single component of size 1. One blended over an edge, such as (0.71,
      // 0.71, 0), would give 0.71.
      EXPECT_NEAR(std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)}), 1, 1e-4f) << "ray " << i;
    } else {
      EXPECT_NEAR((a.point - Vector3(0, 0, 10)).magnitude(), 0.8f, 1e-4f) << "ray " << i;
      EXPECT_GT(Vector3::Dot(a.normal, (a.point - Vector3(0, 0, 10)).normalized()), 0.9999f) << "ray " << i;
    }
  }
  // Misses skip the checks above, so without this the test could pass without comparing a single
  // hit.
  EXPECT_GT(hits, 100);
}

}  // namespace
}  // namespace physics_test
