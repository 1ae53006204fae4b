// The animator files under data/animators: all valid, and the widgets behave as their
// scripts expect (state names polled, events called).
#include "engine/core/Paths.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

using AuthoredAnimatorsTest = AnimTest;

TEST_F(AuthoredAnimatorsTest, EveryFileIsAValidController) {
  auto files = AnimatorController::ListFiles();
  // The loading loop below would pass on an empty listing, so these names also prove that
  // ListFiles found something.
  for (const char* expected :
       {"UI/JoinPromptSide", "UI/JoinPromptBottom", "HUD/KillFeed", "HUD/Banner", "Characters/Body"})
    EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
  for (const auto& f : files) EXPECT_TRUE(AnimatorController::Load(f)) << f;
}

TEST_F(AuthoredAnimatorsTest, JoinPromptSlidesOnThenAwayCallingEnd) {
  Animator* a = Make(AnimatorController::Load("UI/JoinPromptSide"));
  world.Step();
  EXPECT_EQ(State(a), "SideMessage_Idle");
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 600);
  a->SetTrigger("NewGame");
  world.Step(4);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("SideMessage_SlideOn"));
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
  a->SetTrigger("Reset");
  world.Step(4);
  // Comparing the whole list shows that neither the slide on nor the wait in idle sent an event:
  // the slide away sent one End and nothing else.
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"End"}));
  EXPECT_EQ(State(a), "SideMessage_Idle");

  a->SetTrigger("NewGame");
  world.Step();
  // Sent one step after NewGame, while the message is still on its way in. The recorded calls are
  // not cleared between the two rounds, so a size of 1 below still counts the End of the first.
  a->SetTrigger("QuickClear");
  world.Step();
  EXPECT_EQ(State(a), "SideMessage_Idle");
  EXPECT_EQ(sink->calls.size(), 1u) << "a quick clear skips the slide and its End";
}

TEST_F(AuthoredAnimatorsTest, KillFeedReturnsToIdleForTheNextLine) {
  Animator* a = Make(AnimatorController::Load("HUD/KillFeed"));
  a->SetTrigger("On");
  world.Step();
  EXPECT_EQ(State(a), "DeathMessage_Show");
  world.StepSeconds(2.5);
  EXPECT_EQ(State(a), "DeathMessage_Idle");
}

TEST_F(AuthoredAnimatorsTest, BodyRunsFootstepsAndEndsAPickUp) {
  Animator* a = Make(AnimatorController::Load("Characters/Body"));
  a->SetTrigger("run");
  world.StepSeconds(1.2);
  EXPECT_EQ(State(a), "run");
  // 1.2 s is two strides of 0.6 s, at two steps each: 4 calls.
  EXPECT_EQ(std::count(sink->calls.begin(), sink->calls.end(), "PlayFootStep"), 4) << "two steps a 0.6 s stride";
  EXPECT_EQ(a->triggerHistory().back(), "run");
  a->SetTrigger("PickupOther");
  world.StepSeconds(1.0);
  EXPECT_EQ(State(a), "idle");
  // The footsteps of the run are still in the list, so only the last entry tells how the pick-up
  // ended.
  EXPECT_EQ(sink->calls.back(), "ResetPickup");
}

}  // namespace
}  // namespace engine::testing
