// A headless world, controllers built from inline JSON, and a behaviour that records the
// operations animation events call on it.
#pragma once
#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/testing/TestWorld.h"

namespace engine::testing {

class EventSink : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<float> times;  // the animator's normalised time at each call (layer 0)
  void End() { Record("End"); }
  void Step() { Record("Step"); }
  void Take(int n) { Record("Take" + std::to_string(n)); }
  // The body rig's events.
  void PlayFootStep() { Record("PlayFootStep"); }
  void ResetPickup() { Record("ResetPickup"); }
  void PlayHealingSound() { Record("PlayHealingSound"); }
  void Landed() { Record("Landed"); }
  static void Describe(TypeBuilder& t);

 private:
  void Record(std::string what);
};

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() { AnimatorController::ClearCache(); }
  ~AnimTest() override { AnimatorController::ClearCache(); }

  static AnimatorControllerRef Controller(const char* json) {
    std::vector<std::string> errors;
    auto c = AnimatorController::Parse("test", *engine::Json::Parse(json), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return c;
  }
  // An object with an animator on `controller` and an event sink.
  Animator* Make(const AnimatorControllerRef& controller, const char* name = "Widget") {
    GameObject* g = GameObject::Create(name);
    sink = g->AddComponent<EventSink>();
    auto* a = g->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  }
  static std::string State(const Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }

  TestWorld world{1, 0.125};  // eight frames a second: exact binary steps
  EventSink* sink = nullptr;
};

}  // namespace engine::testing
