// The animation events of the body's controller, driven frame by frame: footsteps that
// alternate across a change of surface, the parachute and healing sounds, the end of a pick-up,
// the landing and the resume call to the avatar (sounds recorded by the audio backend).
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/sound/ListenerTarget.h"
#include "game/core/sound/SoundManager.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

class BodyEventsTest : public ModelsFixture {
 protected:
  void SetUp() override {
    ModelsFixture::SetUp();
    AudioSystem::Reset();
    SetListenerTargetSource({});
    // The sound service as the first scene places it.
    Json scene;
    std::string error;
    ASSERT_TRUE(SceneLoader::ReadJsonFile(std::string(MF_SOURCE_DIR) + "/data/scenes/Main.json", scene, error));
    for (const Json& node : scene["objects"])
      if (node["name"] == "SoundManager") {
        LoadContext ctx;
        SceneLoader::Load(Json::array({node}), ctx);
      }
    ASSERT_TRUE(SoundManager::soundManager);
  }
  std::vector<std::string> Clips() {
    std::vector<std::string> out;
    for (const PlayRecord& p : AudioSystem::recording()->plays()) out.push_back(p.clip);
    return out;
  }
};

TEST_F(BodyEventsTest, FootstepsAlternateAcrossASurfaceChange) {
  TestHolder* holder = Holder("Bot");
  Body* body = BuildRig("male_head_00", {}, &holder->gameObject());
  world.Step();
  Animator* anim = body->anim.get();
  ASSERT_NE(anim, nullptr);
  anim->SetTrigger("run");
  world.Step();  // in the run state from the next frame
  AudioSystem::recording()->Clear();
  world.StepSeconds(0.6);  // one cycle: two steps
  body->surfaceType = SurfaceType::Wood;
  world.StepSeconds(0.6);
  body->surfaceType = SurfaceType(42);  // outside the enumeration: metal
  world.StepSeconds(0.3);
  EXPECT_EQ(Clips(), (std::vector<std::string>{"Gameplay_Step_Grass2", "Gameplay_Step_Grass1", "Gameplay_Step_Wood2",
                                               "Gameplay_Step_Wood1", "Gameplay_Step_Metal2"}));
  for (const PlayRecord& p : AudioSystem::recording()->plays()) EXPECT_FLOAT_EQ(p.volume, 0.8f);
}

TEST_F(BodyEventsTest, PickupHealingLandingAndResume) {
  TestHolder* holder = Holder("Bot");
  Body* body = BuildRig("male_head_00", {}, &holder->gameObject());
  world.Step();
  Animator* anim = body->anim.get();
  AudioSystem::recording()->Clear();

  anim->SetBool("PickingUp", true);
  anim->SetTrigger("Heal");
  world.StepSeconds(1.0);
  EXPECT_TRUE(anim->GetBool("PickingUp")) << "the heal is still running";
  world.StepSeconds(1.1);
  EXPECT_FALSE(anim->GetBool("PickingUp"));
  EXPECT_EQ(Clips(), std::vector<std::string>{"Gameplay_MaleHealing"});

  anim->SetBool("InAir", true);
  world.StepSeconds(0.5);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("falling"));
  anim->SetBool("InAir", false);
  world.StepSeconds(0.5);
  EXPECT_EQ(AudioSystem::recording()->Count("Gameplay_ParachuteClose"), 1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("idle"));

  anim->SetTrigger("Throw");
  world.StepSeconds(0.8);
  EXPECT_EQ(holder->resumes, 1) << "the end of a throw resumes the avatar's state";

  // Called by name, as the controller calls them.
  anim->SetBool("InAir", true);
  body->gameObject().SendMessage("Landed");
  EXPECT_FALSE(anim->GetBool("InAir"));
  body->male = false;
  body->gameObject().SendMessage("PlayHealingSound");
  EXPECT_EQ(AudioSystem::recording()->Count("Gameplay_FemaleHealing"), 1);
}

}  // namespace
}  // namespace game
