// The end of a body's working life and its pivots' recovery: the hand-over of bones, gun and
// head to a ragdoll that falls and settles on the arena's ground, the pivots forgotten, and
// the per-frame return of the body, head and aim pivots toward rest at their speeds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/json/DataFile.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

// Follows the pivots through their loss and their recovery. In the first test Ragdollify moves the
// skeleton, gun and head under a ragdoll and clears the body's pivots; later rig calls must then
// do nothing while physics brings the ragdoll down on the arena's ground. In the second test the
// pivots are displaced by hand, by damage and by aiming, and their distance from rest is compared
// with a table after given numbers of frames.
class RagdollTest : public ModelsFixture {
 protected:
  // The arena scene's ground boxes (their tops at y = 0).
  void LoadArenaGround() {
    std::string error;
    const std::optional<Json> scene = json::ReadDataFile(std::string(MF_SOURCE_DIR) + "/data/scenes/battleMap2.json",
                                                         error);
    ASSERT_TRUE(scene) << error;
    for (const Json& node : (*scene)["objects"].Items())
      if (node["name"] == "Ground") {
        LoadContext ctx;
        SceneLoader::Load(Json::Array({node}), ctx);
        ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
        return;
      }
    // Reached only when no node matched. Like the ASSERT checks above, it ends this helper and not
    // the test that called it.
    FAIL() << "the arena has no Ground";
  }
};

TEST_F(RagdollTest, TheBonesGunAndHeadGoToARagdollThatSettlesOnTheGround) {
  LoadArenaGround();
  TestHolder* holder = Holder("Bot");
  holder->transform().SetPosition(Vector3(0, 0, 20));
  holder->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  Body* body = BuildRig("male_head_04", {}, &holder->gameObject());
  Gun* gun = GunFor("rifle_m4");
  body->RigGun(gun);
  world.Step();
  Head* head = body->head.get();

  GameObject* ragdoll = factory->CreateRagdoll();
  ASSERT_NE(ragdoll, nullptr);
  // The ragdoll takes the holder's pose before the hand-over: bones arrive with a zero local
  // position, so they end up wherever the ragdoll's bones are.
  ragdoll->transform().SetPositionAndRotation(holder->transform().position(), holder->transform().rotation());
  const Vector3 push(1.5f, 0, 0);
  body->Ragdollify(&ragdoll->transform(), push);

  EXPECT_EQ(ragdoll->transform().parent(), nullptr);
  auto node = [&](const char* name) { return Body::FindDeepChild(&ragdoll->transform(), name); };
  EXPECT_TRUE(gun->transform().IsChildOf(*node("Bip001 R Finger0")) || gun->transform().IsChildOf(*node("tolvane")));
  EXPECT_TRUE(head->transform().IsChildOf(*node("tolvane")));
  for (const char* name : {"Bip001", "Bip001 L Foot", "Bip001 R Foot", "tolvane"}) {
    Transform* bone = Body::FindDeepChild(&ragdoll->transform(), name);
    ASSERT_NE(bone, nullptr);
    // Setting a parent appends to the child list, so the bone just handed over is the last child.
    // Both bones carry the same name, and a search by name would not tell them apart.
    Transform* handed = bone->GetChild(bone->childCount() - 1);
    EXPECT_EQ(handed->gameObject().name, name) << "the body's bone hangs under the ragdoll's";
    EXPECT_EQ(handed->localPosition(), Vector3::zero);
  }
  EXPECT_EQ(Body::FindDeepChild(&body->transform(), "Bip001"), nullptr) << "nothing of the skeleton is left";
  // Read before another frame runs, so gravity has not yet changed the velocities: 1.65 along x
  // here against 1.5 on the bone below.
  EXPECT_EQ(node("tolvane")->GetComponent<Rigidbody>()->velocity(), push * 1.1f);
  EXPECT_EQ(node("Bip001")->GetComponent<Rigidbody>()->velocity(), push);
  EXPECT_FALSE(body->bodyPivot);
  EXPECT_FALSE(body->legsPivot);
  EXPECT_FALSE(body->headPivot_damage);
  EXPECT_FALSE(body->aimUpPivot);

  // The rig is inert now.
  Gun* spare = GunFor("smg_mp5");
  body->RigGun(spare);
  EXPECT_EQ(spare->transform().parent(), nullptr);
  body->RigClothing(factory->CreateClothingPrefab("clothing_hat_00")->GetComponent<Clothing>(), false, true);
  // Nothing is asserted after this call; it has only to get through with the aim pivot already
  // cleared.
  body->AimUp();

  world.StepSeconds(4);
  for (Rigidbody* rb : ragdoll->GetComponentsInChildren<Rigidbody>()) {
    const Vector3 p = rb->position();
    // The ground's top is at 0, so the lower bound allows contacts to sink in by 0.05 units.
    EXPECT_GT(p.y, -0.05f) << rb->name() << " rests on the ground";
    EXPECT_LT(p.y, 0.6f) << rb->name() << " has fallen";
    EXPECT_LT(rb->velocity().magnitude(), 0.2f) << rb->name() << " has settled";
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  }
}

TEST_F(RagdollTest, PivotsReturnToRestAtTheirSpeeds) {
  Body* body = BuildRig("male_head_00", {}, nullptr);
  world.Step();  // the start step takes the rest positions
  const Vector3 rest = body->defaultBodyPosition;
  const Vector3 legsRest = body->defaultLegsPosition;
  body->bodyPivot->SetLocalPosition(rest + Vector3(1, 0, 0));
  body->legsPivot->SetLocalPosition(legsRest + Vector3(0, -0.5f, 0));
  body->TakeDamage(20, Vector3(0, 0, 1));  // the largest flinch: 15 degrees
  body->AimUp();
  const Quaternion up = Quaternion::Euler(-90, 0, 0);
  EXPECT_NEAR(Quaternion::Angle(body->headPivot_damage->localRotation(), Quaternion::identity), 15, 1e-3f);

  struct Step {
    int frames;                   // cumulative, at 1/60 s
    float body, legs, head, aim;  // distance left to rest (units, degrees)
  };
  // Body and legs close at 2 units a second, so 3 frames (0.05 s) take off 0.1. The head turns at
  // 120 degrees a second, from 15 to 9 to 3, and would need 7.5 frames, so it is at rest by frame
  // 8. The aim covers its 90 degrees at 900 a second in 6 frames.
  const std::vector<Step> steps = {
      {3, 0.9f, 0.4f, 9, 45}, {6, 0.8f, 0.3f, 3, 0}, {8, 1 - 16.0f / 60, 0.5f - 16.0f / 60, 0, 0},
      {15, 0.5f, 0, 0, 0},    {30, 0, 0, 0, 0},
  };
  int done = 0;
  for (const Step& s : steps) {
    // The table counts frames from the start, so only the difference from the previous row is
    // stepped.
    world.Step(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(::testing::Message() << "after " << s.frames << " frames");
    EXPECT_NEAR((body->bodyPivot->localPosition() - rest).magnitude(), s.body, 1e-4f);
    EXPECT_NEAR((body->legsPivot->localPosition() - legsRest).magnitude(), s.legs, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(body->headPivot_damage->localRotation(), Quaternion::identity), s.head, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(body->aimUpPivot->localRotation(), up), s.aim, 0.05f);
  }
  // Exact equality holds only if the last step is cut short at the rest position; overshooting or
  // creeping toward it would fail.
  EXPECT_EQ(body->bodyPivot->localPosition(), rest) << "arrives exactly";
  EXPECT_EQ(body->aimUpPivot->localRotation(), up);

  body->AimDown();
  // Ninety degrees at that speed take 0.1 s, which is exactly 6 frames.
  world.Step(6);
  EXPECT_EQ(body->aimUpPivot->localRotation(), Quaternion::identity) << "down again at 900 degrees a second";
}

}  // namespace
}  // namespace game
