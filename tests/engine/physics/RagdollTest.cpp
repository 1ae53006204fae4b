/*
 * Drops a jointed seven-body figure onto a floor and checks that it settles and that its joints
 * keep holding. The fixture builds the floor, registers the scene text as a template and
 * instantiates it tilted, so each test starts with a fresh falling figure. The tests advance the
 * world, then turn each authored bone offset into world space through the parent bone and compare
 * it with where the child bone really is. That distance shows how far a joint has stretched,
 * whatever the pose.
 */
#include "engine/json/Value.h"

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/scene/Template.h"

namespace physics_test {
namespace {

// A small ragdoll as scene data: bones nested as in a rig, each with a body, a shape and a joint
// to its parent bone.
const char* kRagdoll = R"({
  "name": "Ragdoll",
  "children": [{
    "name": "Pelvis",
    "components": [{"type": "BoxCollider", "size": [0.3, 0.2, 0.2]}, {"type": "Rigidbody", "mass": 3}],
    "children": [
      {"name": "Spine", "position": [0, 0.1, 0],
       "components": [{"type": "CapsuleCollider", "center": [0, 0.2, 0], "radius": 0.1, "height": 0.4},
                      {"type": "Rigidbody", "mass": 2},
                      {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis", "swing1Limit": 30,
                       "swing2Limit": 30, "lowTwistLimit": -20, "highTwistLimit": 20}],
       "children": [
         {"name": "Head", "position": [0, 0.45, 0],
          "components": [{"type": "SphereCollider", "center": [0, 0.1, 0], "radius": 0.1},
                         {"type": "Rigidbody", "mass": 1},
                         {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis/Spine", "swing1Limit": 40}]},
         {"name": "ArmL", "position": [-0.15, 0.35, 0],
          "components": [{"type": "CapsuleCollider", "center": [-0.15, 0, 0], "radius": 0.05, "height": 0.3,
                          "direction": 0},
                         {"type": "Rigidbody", "mass": 0.5},
                         {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis/Spine", "axis": [0, 1, 0],
                          "swingAxis": [0, 0, 1], "swing1Limit": 80, "swing2Limit": 60}]},
         {"name": "ArmR", "position": [0.15, 0.35, 0],
          "components": [{"type": "CapsuleCollider", "center": [0.15, 0, 0], "radius": 0.05, "height": 0.3,
                          "direction": 0},
                         {"type": "Rigidbody", "mass": 0.5},
                         {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis/Spine", "axis": [0, 1, 0],
                          "swingAxis": [0, 0, 1], "swing1Limit": 80, "swing2Limit": 60}]}]},
      {"name": "LegL", "position": [-0.1, -0.1, 0],
       "components": [{"type": "CapsuleCollider", "center": [0, -0.25, 0], "radius": 0.06, "height": 0.5},
                      {"type": "Rigidbody", "mass": 1.5},
                      {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis", "swing1Limit": 60}]},
      {"name": "LegR", "position": [0.1, -0.1, 0],
       "components": [{"type": "CapsuleCollider", "center": [0, -0.25, 0], "radius": 0.06, "height": 0.5},
                      {"type": "Rigidbody", "mass": 1.5},
                      {"type": "CharacterJoint", "connectedBody": "Ragdoll/Pelvis", "swing1Limit": 60}]}]
  }]
})";

class RagdollTest : public PhysicsTest {
 protected:
  RagdollTest() {
    // The box is 1 high and centred at y -0.5, so the floor's top lies at y 0 and heights below
    // can be read as heights above it.
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    ragdoll = Instantiate(Templates::Register("Tests/Ragdoll", *Json::Parse(kRagdoll)), {0, 1.5f, 0},
                          Quaternion::Euler(0, 0, 20));
  }
  // Paths start below the ragdoll's root, as in "Pelvis/Spine", while connectedBody in the scene
  // text includes the root's own name.
  Transform* Bone(const char* path) { return ragdoll->transform().Find(path); }
  GameObject* ragdoll;
};

TEST_F(RagdollTest, FallsAndSettlesOnTheFloorWithItsJointsHeld) {
  auto bodies = ragdoll->GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 7u);
  // One joint fewer than bodies: the pelvis is the root of the tree and has no parent bone to hang
  // from.
  ASSERT_EQ(ragdoll->GetComponentsInChildren<CharacterJoint>().size(), 6u);
  // Every body gets the same velocity, so the throw itself does not pull any joint apart.
  for (Rigidbody* rb : bodies) rb->SetVelocity({2, 0, 0});  // thrown, as a dying avatar's ragdoll is

  world.StepSeconds(6.0);

  Transform* pelvis = Bone("Pelvis");
  EXPECT_GT(pelvis->position().x, 0.3f);
  EXPECT_LT(pelvis->position().y, 0.5f);
  for (Rigidbody* rb : bodies) {
    EXPECT_LT(rb->velocity().magnitude(), 0.1f) << rb->name();
    // The floor's top is at 0, so this allows a shape to sink in by at most 5 cm.
    EXPECT_GT(rb->GetComponent<Collider>()->bounds().min().y, -0.05f) << rb->name();
  }
  // Each bone still starts where its parent bone holds it.
  struct Link {
    const char* bone;
    const char* parent;
    // These repeat the "position" values in kRagdoll and must change together with them.
    Vector3 attach;  // where the bone was authored, in its parent's space
  };
  for (Link l : {Link{"Pelvis/Spine", "Pelvis", {0, 0.1f, 0}}, Link{"Pelvis/Spine/Head", "Pelvis/Spine", {0, 0.45f, 0}},
                 Link{"Pelvis/Spine/ArmL", "Pelvis/Spine", {-0.15f, 0.35f, 0}},
                 Link{"Pelvis/LegR", "Pelvis", {0.1f, -0.1f, 0}}}) {
    // TransformPoint applies the parent's present rotation, so a bone that has swung within its
    // limits still passes and only separation counts.
    Vector3 held = Bone(l.parent)->TransformPoint(l.attach);
    EXPECT_LT(Vector3::Distance(Bone(l.bone)->position(), held), 0.03f) << l.bone;
  }
  world.StepSeconds(3.0);
  for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->IsSleeping()) << rb->name();
}

TEST_F(RagdollTest, JointsFollowBodiesThatLeaveAndReturn) {
  Transform* head = Bone("Pelvis/Spine/Head");
  world.StepSeconds(0.5);
  // The head's body leaves the simulation while the spine falls on. When it returns, its joint has
  // to take hold again, or the head would drift from the spine during the two seconds that follow.
  head->gameObject().SetActive(false);
  world.StepSeconds(0.5);
  head->gameObject().SetActive(true);
  world.StepSeconds(2.0);
  Vector3 held = Bone("Pelvis/Spine")->TransformPoint({0, 0.45f, 0});
  EXPECT_LT(Vector3::Distance(head->position(), held), 0.03f);
}

}  // namespace
}  // namespace physics_test
