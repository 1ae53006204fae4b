// HighlightFlash: hidden at start, shown for waitTime after each enable, on a fake clock.
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "game/core/effects/HighlightFlash.h"

using namespace engine;
using game::HighlightFlash;

namespace {

class HighlightFlashTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{1, 1.0 / 64};  // 0.5 s is exactly 32 frames
  GameObject* flash = GameObject::Create("Flash");
  HighlightFlash* behaviour = flash->AddComponent<HighlightFlash>();
};

}  // namespace

TEST_F(HighlightFlashTest, CreatedActiveItHidesAtOnce) {
  EXPECT_TRUE(flash->activeSelf());
  world.Step();
  EXPECT_FALSE(flash->activeSelf());
}

TEST_F(HighlightFlashTest, EachEnableShowsItForTheWaitTime) {
  struct Case {
    float waitTime;
    int shownFrames;
  };
  const Case cases[] = {{0.5f, 32}, {1.0f, 64}, {0.5f, 32}};
  world.Step();
  for (const Case& c : cases) {
    behaviour->waitTime = c.waitTime;
    flash->SetActive(true);
    world.Step(c.shownFrames - 1);
    EXPECT_TRUE(flash->activeSelf()) << "still shown just before " << c.waitTime << " s";
    world.Step(2);
    EXPECT_FALSE(flash->activeSelf()) << "hidden again after " << c.waitTime << " s";
  }
}

TEST_F(HighlightFlashTest, HidingItEarlyCancelsThePendingHide) {
  world.Step();
  flash->SetActive(true);
  world.Step(20);
  flash->SetActive(false);
  world.Step(4);
  flash->SetActive(true);
  world.Step(20);  // 44 frames after the first enable: a leftover hide would have run
  EXPECT_TRUE(flash->activeSelf());
  world.Step(13);
  EXPECT_FALSE(flash->activeSelf());
}
