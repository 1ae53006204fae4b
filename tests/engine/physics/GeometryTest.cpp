/*
 * Checks collider shapes by their numbers: surface triangles, bounds, ray hits and debug lines are
 * compared with values worked out by hand from position, turn and scale. Each test builds its
 * colliders in code or from JSON and then asks the collider or the physics queries about them.
 * Tolerances are small where the result is exact and wider where a ray meets a sloped or round
 * mesh. Colliders are moved, scaled or reshaped after they are made and queried with no step in
 * between, so queries must pick up such changes by themselves.
 */
#include "engine/json/Value.h"

#include "PhysicsFixture.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

namespace physics_test {
namespace {

class GeometryTest : public PhysicsTest {
 protected:
  // Every triangle faces away from the inside (all shapes here are convex, so the corners'
  // average lies inside).
  static void ExpectOutwardTriangles(const Collider& c, std::size_t minTriangles) {
    // Three entries in tris make one triangle, each an index into verts, hence the division by 3
    // for the count.
    std::vector<Vector3> verts;
    std::vector<int> tris;
    c.GetWorldTriangles(verts, tris);
    ASSERT_GE(tris.size() / 3, minTriangles) << c.name();
    Vector3 centre;
    for (const Vector3& v : verts) centre += v / static_cast<float>(verts.size());
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3 &a = verts[tris[i]], &b = verts[tris[i + 1]], &d = verts[tris[i + 2]];
      // The cross product of two edges gives the facing from the order of the corners. It points
      // outwards when it agrees with the way from the centre to the triangle's middle, so the dot
      // product must be positive.
      Vector3 n = Vector3::Cross(b - a, d - a);
      // A triangle without area has no facing, so the dot product after it would mean nothing.
      ASSERT_GT(n.magnitude(), 1e-6f) << c.name() << " degenerate triangle " << i / 3;
      EXPECT_GT(Vector3::Dot(n, (a + b + d) / 3.0f - centre), 0) << c.name() << " triangle " << i / 3;
    }
  }
};

TEST_F(GeometryTest, SurfaceTrianglesOfEveryShapeFaceOutwards) {
  Quaternion turn = Quaternion::Euler(10, 30, 50);
  // Six faces of two triangles each make 12.
  ExpectOutwardTriangles(*Box("box", {1, 2, 3}, {1, 2, 3}, 0, turn), 12);
  ExpectOutwardTriangles(*Sphere("sphere", {0, 5, 0}, 0.7f), 20);
  auto* capsule = Object("capsule", {4, 0, 0}, 0, turn)->AddComponent<CapsuleCollider>();
  capsule->direction = 2;
  ExpectOutwardTriangles(*capsule, 20);
  for (const char* primitive : {"box", "ramp", "cylinder"}) {
    auto* m = Object(primitive, {-3, 1, 0}, 0, turn)->AddComponent<MeshCollider>();
    m->primitive = primitive;
    m->transform().SetLocalScale({2, 1, 3});
    // A ramp is a wedge: two triangular ends and three four-sided faces give 2 + 3 * 2 = 8.
    ExpectOutwardTriangles(*m, std::string(primitive) == "ramp" ? 8 : 12);
  }
  // A mirrored mesh keeps its outside.
  auto* hull = Object("hull", {0, -5, 0})->AddComponent<MeshCollider>();
  hull->convex = true;
  // No triangles are given, so the surface has to come from the convex hull of the four points,
  // which has four faces.
  hull->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {});
  // Mirroring one axis reverses the corner order of every triangle. Unless the order is swapped
  // back, all of them would face inwards.
  hull->transform().SetLocalScale({-1, 1, 1});
  ExpectOutwardTriangles(*hull, 4);
}

TEST_F(GeometryTest, BoundsOfTurnedAndScaledShapes) {
  BoxCollider* box = Box("box", {0, 0, 0}, {2, 1, 1}, 0, Quaternion::Euler(0, 90, 0));
  // The centre is local, so the 90 degree turn about y carries (1, 0, 0) to (0, 0, -1), and the
  // box's length of 2 moves from x to z.
  box->center = {1, 0, 0};
  Bounds b = box->bounds();
  EXPECT_NEAR(b.center.z, -1, 1e-4f);  // local +x turns to world -z
  EXPECT_NEAR(b.size().x, 1, 1e-4f);
  EXPECT_NEAR(b.size().z, 2, 1e-4f);
  SphereCollider* sphere = Sphere("sphere", {0, 0, 0}, 1);
  // Factor 3 applies to the whole sphere: a diameter of 2 becomes 6 along x too, though x itself
  // is scaled by 1.
  sphere->transform().SetLocalScale({1, 3, 1});
  EXPECT_NEAR(sphere->bounds().size().x, 6, 1e-4f);  // the largest factor grows it evenly
  // The untouched capsule is 2 high and 1 thick, standing along y. The turn about z lays it down.
  auto* capsule = Object("capsule", {0, 0, 0}, 0, Quaternion::Euler(0, 0, 90))->AddComponent<CapsuleCollider>();
  EXPECT_NEAR(capsule->bounds().size().x, 2, 1e-4f);  // lying along x
  EXPECT_NEAR(capsule->bounds().size().y, 1, 1e-4f);
  capsule->SetEnabled(false);
  // A disabled collider reports bounds of no size, not its last ones.
  EXPECT_EQ(capsule->bounds().size(), Vector3::zero);
}

TEST_F(GeometryTest, RampPrimitiveSlopesAsDocumented) {
  auto* ramp = Object("ramp", {0, 0.5f, 0})->AddComponent<MeshCollider>();
  ramp->primitive = "ramp";
  // The ramp now spans z from -2 to 2 and height from 0 to 1, so the surface height is (z + 2) /
  // 4. At z = 1.9 that gives 0.975.
  ramp->transform().SetLocalScale({2, 1, 4});
  RaycastHit hit;
  // Halfway up the slope (z = 0) the surface is at height 0.5; its normal leans back toward -z.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
  EXPECT_LT(hit.normal.z, -0.1f);
  ASSERT_TRUE(Physics::Raycast({0, 5, 1.9f}, Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 0.975f, 0.02f);
  auto* cylinder = Object("cylinder", {5, 0, 0})->AddComponent<MeshCollider>();
  cylinder->primitive = "cylinder";
  ASSERT_TRUE(Physics::Raycast({5, 0, -5}, Vector3::forward, hit));
  EXPECT_NEAR(hit.point.z, -0.5f, 0.02f);
  ASSERT_TRUE(Physics::Raycast({5.45f, 0, -5}, Vector3::forward, hit));  // grazing the round side
  // With radius 0.5 and the ray 0.45 off the axis, the side is met at z = -sqrt(0.25 - 0.2025),
  // about -0.218. At 0.55 the ray passes outside.
  EXPECT_NEAR(hit.point.z, -0.218f, 0.03f);
  EXPECT_FALSE(Physics::Raycast({5.55f, 0, -5}, Vector3::forward));
}

TEST_F(GeometryTest, CollidersLoadFromSceneDataWithTheirFieldNames) {
  const char* node = R"({"name": "Props", "children": [
    {"name": "wall", "layer": 10, "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [4, 2, 0.5]}]},
    {"name": "post", "position": [3, 0, 0],
     "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 1, "isTrigger": true}]},
    {"name": "ball", "position": [-3, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.4}]},
    {"name": "floor", "components": [{"type": "MeshCollider", "vertices": [[-9, 0, -9], [9, 0, -9], [9, 0, 9], [-9, 0, 9]],
                                      "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"name": "step", "position": [0, 0, 5], "components": [{"type": "MeshCollider", "primitive": "box"}]}]})";
  GameObject* props = Instantiate(Templates::Register("Tests/Props", *Json::Parse(node)));
  ASSERT_NE(props, nullptr);
  // At height 0.25 the ray runs above the floor and between post and ball, which stand 3 to either
  // side. It meets the wall, which reaches from 0 to 2, and then the step.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0.25f, -5}, Vector3::forward, 20)),
            (std::vector<std::string>{"wall", "step"}));
  auto* post = props->transform().Find("post")->gameObject().GetComponent<CapsuleCollider>();
  EXPECT_TRUE(post->isTrigger);
  // The height of 3 includes the round caps; the radius is not added on top.
  EXPECT_NEAR(post->bounds().size().y, 3, 1e-4f);
  RaycastHit hit;
  // Mask 1 lets through layer 0 only, where objects without a "layer" land. The ball's top at 0.4
  // lies above the floor, so it is hit first.
  ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, Vector3::down, hit, 10, 1));
  EXPECT_EQ(hit.collider->name(), "ball");
  ASSERT_TRUE(Physics::Raycast({7, 5, 7}, Vector3::down, hit, 10, 1));
  EXPECT_EQ(hit.collider->name(), "floor");
}

TEST_F(GeometryTest, DebugLinesOutlineEveryColliderInTheWorld) {
  Box("box", {0, 0, 0});
  Sphere("sphere", {3, 0, 0});
  std::vector<std::pair<Vector3, Vector3>> lines;
  Physics::DebugLines(lines);
  // Twelve edges for the box and at least three rings of 16 segments for the sphere.
  EXPECT_GE(lines.size(), 12u + 3 * 16u);
  // Both shapes together reach from -0.5 to 3.5 along x. The bounds run from -0.55 to 3.55, so a
  // line straying more than 0.05 fails.
  Bounds all(Vector3(1.5f, 0, 0), Vector3(4.1f, 1.1f, 1.1f));
  for (auto& [a, b] : lines) {
    EXPECT_TRUE(all.Contains(a)) << a;
    EXPECT_TRUE(all.Contains(b)) << b;
  }
}

}  // namespace
}  // namespace physics_test
