// The blinking routine the engine guide shows: it toggles a child, so it keeps running; toggling
// its own object would stop it after one blink.
#include <gtest/gtest.h>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Blinker : Behaviour {
  Ref<GameObject> lamp;  // a child: deactivating it does not stop this object's routines
  int blinks = 0;

  Routine Blink() {
    for (;;) {
      co_await Seconds{0.5};
      lamp->SetActive(!lamp->activeSelf());
      ++blinks;
    }
  }

  Routine BlinkSelf() {
    for (;;) {
      co_await Seconds{0.5};
      gameObject().SetActive(!gameObject().activeSelf());
      ++blinks;
    }
  }
};

struct BlinkFixture : ::testing::Test {
  engine::testing::TestWorld world{1, 0.05};
  GameObject* lampObject = GameObject::Create("Lamp");
  GameObject* light = World::CreateObject("Light", &lampObject->transform());
  Blinker* blinker = lampObject->AddComponent<Blinker>();
};

TEST_F(BlinkFixture, BlinkingAChildKeepsBlinking) {
  blinker->lamp = light;
  blinker->StartCoroutine(blinker->Blink());
  world.StepSeconds(2.1);
  EXPECT_EQ(blinker->blinks, 4);
  EXPECT_TRUE(light->activeSelf());  // four toggles: back on
  world.StepSeconds(0.5);
  EXPECT_FALSE(light->activeSelf());
}

TEST_F(BlinkFixture, DeactivatingItsOwnObjectStopsTheRoutineAfterOneBlink) {
  blinker->StartCoroutine(blinker->BlinkSelf());
  world.StepSeconds(2.1);
  EXPECT_EQ(blinker->blinks, 1);
  EXPECT_FALSE(lampObject->activeSelf());
}

}  // namespace
