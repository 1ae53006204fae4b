// The legacy clip player: play, queue, cross-fade, speed and events.
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

class AnimationTest : public AnimTest {
 protected:
  // Builds a crate with an event sink and three clips whose lengths are whole numbers of 0.125 s
  // frames, so the tests can expect exact values: In takes 4 frames, Open 8, and Spin moves x by 1
  // a frame.
  Animation* MakeAnimation(const char* clipToPlay = "") {
    GameObject* g = GameObject::Create("Crate");
    sink = g->AddComponent<EventSink>();
    auto* anim = g->AddComponent<Animation>();
    anim->clips = Controller(R"({"clips": {
        "In": {"length": 0.5, "curves": [{"property": "localPosition.y", "keys": [[0, -10], [0.5, 0]]}],
               "events": [{"time": 1, "function": "End"}]},
        "Open": {"length": 1, "curves": [{"property": "localEulerAngles.x", "keys": [[0, 0], [1, 80]]}]},
        "Spin": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 8]]}]}}})");
    anim->clip = clipToPlay;
    return anim;
  }
};

TEST_F(AnimationTest, PlayRunsAClipOnceAndKeepsItsLastFrame) {
  Animation* anim = MakeAnimation();
  ASSERT_TRUE(anim->Play("In"));
  EXPECT_TRUE(anim->IsPlaying("In"));
  // Two frames are 0.25 s, half of In, so y is halfway from -10 to 0.
  world.Step(2);
  EXPECT_FLOAT_EQ(anim->transform().localPosition().y, -5);
  world.Step(2);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->transform().localPosition().y, 0);
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"End"}));
  world.Step(3);
  EXPECT_FLOAT_EQ(anim->transform().localPosition().y, 0) << "a stopped clip leaves its properties";
  EXPECT_FALSE(anim->Play("Nope"));
}

TEST_F(AnimationTest, PlayQueuedStartsWhenTheOthersAreDone) {
  Animation* anim = MakeAnimation();
  anim->Play("In");
  anim->PlayQueued("Open");
  // In ends on the fourth frame and Open takes over from its start, so four more frames bring it
  // to 0.5 s and 80 * 0.5 = 40 degrees.
  world.Step(4);
  EXPECT_FALSE(anim->IsPlaying("In"));
  EXPECT_TRUE(anim->IsPlaying("Open"));
  world.Step(4);
  EXPECT_NEAR(anim->transform().localEulerAngles().x, 40, 1e-3);
  anim->PlayQueued("Spin", QueueMode::PlayNow);
  world.Step();
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  EXPECT_TRUE(anim->IsPlaying("Open")) << "PlayNow doesn't wait";
}

TEST_F(AnimationTest, SpeedAndLengthOfAState) {
  Animation* anim = MakeAnimation();
  AnimationState* open = (*anim)["Open"];
  ASSERT_NE(open, nullptr);
  EXPECT_FLOAT_EQ(open->length(), 1);
  open->speed = 2;
  anim->Play("Open");
  // At double speed each frame adds 0.25, so three frames reach 0.75 and the fourth ends the clip.
  world.Step(3);
  EXPECT_TRUE(anim->IsPlaying("Open"));
  EXPECT_FLOAT_EQ(open->normalizedTime(), 0.75f);
  world.Step();
  EXPECT_FALSE(anim->IsPlaying("Open"));
  EXPECT_EQ(anim->GetClipCount(), 3);
}

TEST_F(AnimationTest, PlayingAClipAgainDoesNotRewindIt) {
  Animation* anim = MakeAnimation();
  anim->Play("Spin");
  world.Step(4);
  anim->Play("Spin");
  // Five frames in all give 8 * 0.625 = 5; a rewind by the second Play would leave x at 1.
  world.Step();
  EXPECT_FLOAT_EQ(anim->transform().localPosition().x, 5);
  anim->Play("In");
  EXPECT_FALSE(anim->IsPlaying("Spin")) << "Play stops the others";
}

TEST_F(AnimationTest, CrossFadeHandsOverTheWeight) {
  Animation* anim = MakeAnimation();
  anim->Play("Spin");
  world.Step();
  anim->CrossFade("Open", 0.5f);
  // The fade of 0.5 s lasts four frames: two bring both weights to one half, and two more finish
  // it and stop Spin.
  world.Step(2);
  EXPECT_FLOAT_EQ(anim->GetState("Spin")->weight, 0.5f);
  EXPECT_FLOAT_EQ(anim->GetState("Open")->weight, 0.5f);
  world.Step(2);
  EXPECT_FALSE(anim->IsPlaying("Spin"));
  EXPECT_TRUE(anim->IsPlaying("Open"));
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyOnEnable) {
  Animation* anim = MakeAnimation("Spin");
  // The clip is assigned after the component was added, so the object is switched off and on to be
  // enabled with the clip in place.
  anim->gameObject().SetActive(false);
  anim->gameObject().SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  anim->gameObject().SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
}  // namespace engine::testing
