// Broken invariants stop the program with a message saying what broke, in every build type.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/Engine.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Runs a frame from inside a frame.
struct Reentrant : Behaviour {
  void Update() override { Engine::Step(0.1); }
};

struct Case {
  const char* name;
  std::function<void()> breakIt;
  const char* message;
};

TEST(CheckedInvariantsDeathTest, EachBrokenInvariantStopsWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Case cases[] = {
      {"a handle whose object is gone",
       [] {
         Ref<GameObject> lamp = World::CreateObject("Lamp");
         Object::DestroyImmediate(lamp.get());
         lamp->SetActive(false);
       },
       "Ref<engine::GameObject> dereferenced after its object was destroyed"},
      {"a handle that never had an object",
       [] {
         Ref<Transform> none;
         (void)*none;
       },
       "empty Ref<engine::Transform> dereferenced"},
      {"a load ended twice",
       [] {
         World::BeginLoad();
         World::EndLoad({});
         World::EndLoad({});
       },
       "World::EndLoad without a matching BeginLoad"},
      {"a frame inside a frame",
       [] {
         Engine::Boot({});
         World::CreateObject("Loop")->AddComponent<Reentrant>();
         Engine::Step(0.1);
         Engine::Step(0.1);
       },
       "Engine::Step called from inside a frame"},
      // Release builds keep the standard assertions too.
      {"an index out of range",
       [] {
         volatile int i = 3;
         (void)Vector3()[i];
       },
       "i >= 0 && i < 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.breakIt(), c.message);
  }
}

}  // namespace
