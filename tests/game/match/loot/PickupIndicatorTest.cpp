// The five-segment progress ring: which segment shrinks when, and the ring hidden at the end.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/match/loot/PickupIndicator.h"

namespace {

using namespace engine;

TEST(PickupIndicator, SegmentsShrinkInTurnAndTheRingHidesAtTheEnd) {
  engine::testing::TestWorld world(1, 0.05);
  GameObject* ring = GameObject::Create("ring");
  auto* indicator = ring->AddComponent<game::PickupIndicator>();
  for (int i = 0; i < 5; ++i) {
    GameObject* s = CreatePrimitive(PrimitiveType::Box, "segment");
    s->transform().SetParent(&ring->transform(), false);
    s->transform().SetLocalScale(Vector3(2, 0.5f, 0.5f));
    indicator->progressBars.push_back({Ref<GameObject>(s), Vector3()});
  }
  auto segmentX = [&](int i) { return indicator->progressBars[i].gameObject->transform().localScale().x; };
  auto anyShown = [&] {
    for (MeshRenderer* r : ring->GetComponentsInChildren<MeshRenderer>(true))
      if (r->enabled()) return true;
    return false;
  };
  world.Step();
  EXPECT_FALSE(anyShown());
  indicator->Show(1);
  EXPECT_TRUE(anyShown());
  // Eleven steps update at 0, 0.05, ..., 0.5 of the time.
  world.Step(11);
  EXPECT_NEAR(segmentX(2), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(segmentX(3), 2);
  EXPECT_FLOAT_EQ(segmentX(4), 2);
  // The first two keep the scale of their last update, short but not forced to nothing.
  EXPECT_NEAR(segmentX(0), 2 * 0.2f, 1e-4f);
  EXPECT_NEAR(segmentX(1), 2 * 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(indicator->progressBars[2].gameObject->transform().localScale().y, 0.5f);
  world.Step(10);
  EXPECT_FALSE(anyShown());
  // Shown again, every segment is whole.
  indicator->Show(0);
  EXPECT_FLOAT_EQ(segmentX(0), 2);
  world.Step();
  EXPECT_TRUE(anyShown());
}

}  // namespace
