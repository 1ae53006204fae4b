// Animator state machines: triggers, bool and int conditions, exit times, events, curves.
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

// A waits for Go and B returns after its 0.5 s, or four frames, so the state's name tells after
// each step whether the trigger was used, kept or dropped.
TEST_F(AnimTest, TriggerIsConsumedOnlyByTheTransitionItFires) {
  Animator* a = Make(Controller(R"({"parameters": {"Go": "trigger"},
      "layers": [{"default": "A", "states": {
        "A": {"length": 1, "loop": true, "transitions": [{"to": "B", "when": [{"param": "Go"}]}]},
        "B": {"length": 0.5, "transitions": [{"to": "A", "exitTime": 1}]}}}]})"));
  world.Step();
  EXPECT_EQ(State(a), "A");
  a->SetTrigger("Go");
  world.Step();
  EXPECT_EQ(State(a), "B") << "a trigger set before the animator runs fires in the same frame";
  world.Step(4);
  EXPECT_EQ(State(a), "A") << "back after B's exit time";
  world.Step(8);
  EXPECT_EQ(State(a), "A") << "the trigger was consumed: no second trip";

  a->SetTrigger("Go");
  world.Step();
  // Set in B, Go stays pending through the four frames back to A and fires on the frame after, as
  // one frame takes one transition here.
  a->SetTrigger("Go");  // B has no transition on Go: it waits
  world.Step(4);
  EXPECT_EQ(State(a), "A");
  world.Step();
  EXPECT_EQ(State(a), "B") << "the waiting trigger fires as soon as A can take it";

  world.Step(4);
  a->SetTrigger("Go");
  // A reset before the next frame withdraws the trigger, so A stays.
  a->ResetTrigger("Go");
  world.Step(3);
  EXPECT_EQ(State(a), "A");
  // Four SetTrigger calls were made in this test; the one withdrawn by ResetTrigger still counts
  // in the history.
  EXPECT_EQ(a->triggerHistory().size(), 4u);
}

// Off and On follow Active, and On branches to Two or Many by Count. An empty optional in a step
// leaves that parameter as it was.
TEST_F(AnimTest, BoolAndIntConditions) {
  Animator* a = Make(Controller(R"({"parameters": {"Active": "bool", "Count": {"type": "int", "default": 0}},
      "layers": [{"default": "Off", "states": {
        "Off": {"transitions": [{"to": "On", "when": [{"param": "Active"}]}]},
        "On": {"transitions": [{"to": "Off", "when": [{"param": "Active", "is": false}]},
                               {"to": "Two", "when": [{"param": "Count", "op": "==", "value": 2}]},
                               {"to": "Many", "when": [{"param": "Count", "op": ">", "value": 3}]}]},
        "Two": {"transitions": [{"to": "On", "when": [{"param": "Count", "op": "!=", "value": 2}]}]},
        "Many": {"transitions": [{"to": "On", "when": [{"param": "Count", "op": "<", "value": 4}]}]}}}]})"));
  struct Step {
    std::optional<bool> active;
    std::optional<int> count;
    const char* expected;
  };
  // One transition is taken a frame: Count is already 2 when Active leads to On, yet Two comes
  // only on the next step. A Count of 3 fits neither == 2 nor > 3, so On stays. Many looks at
  // Count alone, so clearing Active there shows only after Count falls to 1: first On, then Off.
  const Step steps[] = {
      {std::nullopt, 2, "Off"},      {true, std::nullopt, "On"}, {std::nullopt, std::nullopt, "Two"},
      {std::nullopt, 3, "On"},       {std::nullopt, 3, "On"},    {std::nullopt, 4, "Many"},
      {false, std::nullopt, "Many"}, {std::nullopt, 1, "On"},    {std::nullopt, 1, "Off"},
  };
  int i = 0;
  for (const Step& s : steps) {
    if (s.active) a->SetBool("Active", *s.active);
    if (s.count) a->SetInteger("Count", *s.count);
    world.Step();
    EXPECT_EQ(State(a), s.expected) << "step " << i++;
  }
  EXPECT_EQ(a->GetInteger("Count"), 1);
  EXPECT_FALSE(a->GetBool("Active"));
  // Neither a setter of another type nor an unknown name changes anything, and reading the unknown
  // name gives 0.
  a->SetBool("Count", true);  // the wrong type does nothing
  a->SetFloat("Nope", 1);
  EXPECT_EQ(a->GetInteger("Count"), 1);
  EXPECT_EQ(a->GetFloat("Nope"), 0);
}

// An exit time of 0.5 on a looping state is a point passed once in every loop, while an exit time
// of 2 is a total the state has to reach.
TEST_F(AnimTest, ExitTimeBelowOneIsMetOncePerLoopAndAboveOneFromThenOn) {
  Animator* a = Make(Controller(R"({"parameters": {"Ready": "bool"},
      "layers": [{"default": "Loop", "states": {
        "Loop": {"length": 1, "loop": true, "transitions": [{"to": "Done", "exitTime": 0.5, "when": [{"param": "Ready"}]}]},
        "Done": {"length": 1, "transitions": [{"to": "Loop", "exitTime": 2}]}}}]})"));
  world.Step(6);  // normalised time 0.75: past this loop's exit point
  a->SetBool("Ready", true);
  // Five more frames go from 0.75 to 1.375, just short of the next exit point at 1.5, which the
  // following frame reaches.
  world.Step(5);
  EXPECT_EQ(State(a), "Loop");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.375f);
  world.Step();
  EXPECT_EQ(State(a), "Done") << "fires when the next loop crosses 1.5";
  a->SetBool("Ready", false);
  // Done needs 2 s, or 16 frames, so after 15 it must still be there.
  world.Step(15);
  EXPECT_EQ(State(a), "Done");
  world.Step();
  EXPECT_EQ(State(a), "Loop") << "exit time 2: two full turns of a one-second state";
}

TEST_F(AnimTest, EventsFireAtTheirNormalisedTimesEveryLoop) {
  Animator* a = Make(Controller(R"({"layers": [{"states": {
        "Walk": {"length": 1, "loop": true, "events": [{"time": 0, "function": "Take", "int": 7},
                                                      {"time": 0.5, "function": "Step"}]}}}]})"));
  // Sixteen frames are two loops. The event at time 0 fires on the first frame and again as each
  // loop is completed.
  world.Step(16);
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"Take7", "Step", "Take7", "Step", "Take7"}));
  // The recorded times are those after the frame's advance, so the event at 0 is seen at 0.125 on
  // the first frame and at 1.0 and 2.0 later.
  EXPECT_EQ(sink->times, (std::vector<float>{0.125f, 0.5f, 1.0f, 1.5f, 2.0f}));
  (void)a;
}

// Makes animators from an animation event, enough to move the list of animators in memory.
class Breeder : public Behaviour {
 public:
  static inline AnimatorControllerRef controller;
  static inline std::vector<Ref<Animator>> born;
  // Called from inside the animators' pass; `born` keeps references so the test can read every new
  // animator afterwards.
  void Spawn(int n) {
    for (int i = 0; i < n; ++i) {
      auto* a = GameObject::Create("Born")->AddComponent<Animator>();
      a->SetController(controller);
      born.emplace_back(a);
    }
  }
  static void Describe(TypeBuilder& t) { t.Method("Spawn", &Breeder::Spawn); }
};
MF_COMPONENT(Breeder);

// The spawning event lies at 0.5 of a 1 s state, so it fires on the fourth frame. The 300 new
// animators must still be at 0 after that frame and at 0.125 after the next, while the one already
// listed behind the spawner misses no step.
TEST_F(AnimTest, AnimatorsMadeByAnEventStartTheNextFrame) {
  Breeder::controller = Controller(R"({"layers": [{"states": {"Loop": {"length": 1, "loop": true}}}]})");
  Breeder::born.clear();
  Animator* a = Make(Controller(R"({"layers": [{"states": {
        "Once": {"length": 1, "events": [{"time": 0.5, "function": "Spawn", "int": 300}]}}}]})"));
  a->gameObject().AddComponent<Breeder>();
  Animator* after = Make(Breeder::controller, "After");  // listed behind the spawner: still steps
  world.Step(4);
  ASSERT_EQ(Breeder::born.size(), 300u);
  EXPECT_FLOAT_EQ(after->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  for (auto& b : Breeder::born) EXPECT_FLOAT_EQ(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  world.Step();
  for (auto& b : Breeder::born) EXPECT_FLOAT_EQ(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
  // These statics outlive the test's world, so they are emptied here and don't hold its objects or
  // the controller any longer.
  Breeder::born.clear();
  Breeder::controller.reset();
}

TEST_F(AnimTest, EventAtTheEndOfAOneShotStateFiresOnce) {
  Animator* a = Make(Controller(R"({"parameters": {"Go": "trigger"},
      "layers": [{"default": "Idle", "states": {
        "Idle": {"length": 1, "loop": true, "transitions": [{"to": "Slide", "when": [{"param": "Go"}]}]},
        "Slide": {"length": 0.25, "events": [{"time": 1, "function": "End"}]}}}]})"));
  a->SetTrigger("Go");
  // Slide starts on the first frame and lasts two more, which leaves several frames at its end
  // where a repeated event would show up as a second call.
  world.Step(10);
  EXPECT_EQ(State(a), "Slide") << "no exit: it stays, holding its last frame";
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"End"}));
}

// A moves x along a ramp of 10 a second and B holds it at 100 and turns the child, with a fade of
// 0.5 s between them. C has no clip, so it shows what becomes of properties that nothing animates
// any longer.
TEST_F(AnimTest, CurvesDriveNodesAndTransitionsCrossFade) {
  Animator* a = Make(Controller(R"({"parameters": {"Go": "trigger", "Rest": "trigger"},
      "clips": {"Ramp": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]},
                "Far": {"length": 1, "curves": [{"property": "localPosition.x", "keys": [[0, 100], [1, 100]]},
                                                {"path": "Child", "property": "localEulerAngles.z", "keys": [[0, 90], [1, 90]]}]}},
      "layers": [{"default": "A", "states": {
        "A": {"clip": "Ramp", "transitions": [{"to": "B", "when": [{"param": "Go"}], "duration": 0.5}]},
        "B": {"clip": "Far", "transitions": [{"to": "C", "when": [{"param": "Rest"}]}]},
        "C": {"length": 1}}}]})"),
                     "Rig");
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&a->transform());
  // Set before the first frame, this 3 is the default that x returns to in C.
  a->transform().SetLocalPosition({3, 0, 0});
  world.Step(4);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 5);
  a->SetTrigger("Go");
  // The ramp has run 0.625 s and the new state's weight is still 0, so x is 6.25.
  world.Step();
  EXPECT_EQ(State(a), "B");
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_EQ(a->GetPreviousAnimatorStateInfo(0).name, "A");
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 6.25f) << "the fade starts at the old state";
  world.Step();
  // One frame into the four-frame fade the weight is 0.125 / 0.5 = 0.25, and the old state has
  // moved on to 7.5, so x is 7.5 + 92.5 * 0.25 = 30.625.
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 7.5f + (100 - 7.5f) * 0.25f);
  // Three more frames complete the fade and leave B alone.
  world.Step(3);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 100);
  EXPECT_NEAR(child->transform().localEulerAngles().z, 90, 1e-3);
  a->SetTrigger("Rest");
  world.Step();
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 3) << "unanimated properties go back to their defaults";
  EXPECT_NEAR(child->transform().localEulerAngles().z, 0, 1e-3);
}

TEST_F(AnimTest, PlayJumpsToAStateOnAnyLayer) {
  Animator* a = Make(Controller(R"({"layers": [
        {"name": "Base Layer", "states": {"A": {"length": 1}, "B": {"length": 1}}},
        {"name": "Upper", "weight": 0.5, "default": "Y", "states": {"X": {"length": 2}, "Y": {"length": 2}}}]})"));
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerName(1), "Upper");
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.5f);
  // Play takes effect at once: the state is read below before any frame has run.
  a->Play("B");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.B"));
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Upper.B"));
  // With layer -1 the layer comes from the name's prefix. Starting at 0.5, two frames of a 2 s
  // state add 0.25 / 2, which gives 0.625.
  a->Play("Upper.X", -1, 0.5f);
  world.Step(2);
  EXPECT_EQ(State(a, 1), "X");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.625f);
  EXPECT_EQ(State(a, 2), "") << "no such layer";
  EXPECT_TRUE(a->HasState(1, "Y"));
}

// Disabling the component freezes the state and its time. Deactivating the object puts both state
// and parameters back to their defaults, unless keepStateOnDisable is set.
TEST_F(AnimTest, DeactivationResetsTheMachineButDisablingOnlyPausesIt) {
  Animator* a = Make(Controller(R"({"parameters": {"Active": "bool"},
      "layers": [{"default": "Off", "states": {
        "Off": {"transitions": [{"to": "On", "when": [{"param": "Active"}]}]}, "On": {"length": 4}}}]})"));
  a->SetBool("Active", true);
  world.Step(2);
  float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  a->SetEnabled(false);
  world.Step(5);
  EXPECT_EQ(State(a), "On");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  a->SetEnabled(true);
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(State(a), "Off");
  EXPECT_FALSE(a->GetBool("Active"));
  a->keepStateOnDisable = true;
  a->SetBool("Active", true);
  // One frame is needed for Active to lead from Off to On before the object is switched off again.
  world.Step();
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(State(a), "On");
}

// Both animators share one controller but keep their own time, so only the unscaled one moves
// while the time scale is 0: four frames bring it to 0.5.
TEST_F(AnimTest, UnscaledAnimatorsRunWhileTimeStands) {
  auto c = Controller(R"({"layers": [{"states": {"A": {"length": 1, "loop": true}}}]})");
  Animator* scaled = Make(c, "Scaled");
  Animator* unscaled = Make(c, "Unscaled");
  unscaled->unscaledTime = true;
  Time::timeScale = 0;
  world.Step(4);
  EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_FLOAT_EQ(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // timeScale is global, so it is put back; at speed 2 the next frame then adds 0.25.
  Time::timeScale = 1;
  scaled->speed = 2;
  world.Step();
  EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimTest, MalformedControllersAreRefusedWithReasons) {
  // Each case breaks one rule, such as a default of the wrong type, a missing target state, a
  // transition with neither condition nor exit time, == on a float, or keys out of order. Each
  // must still be well-formed JSON, because the parsed value is dereferenced without a check.
  const char* cases[] = {
      R"([])",
      R"({"parameters": {"x": "colour"}})",
      R"({"parameters": {"x": {"type": "int", "default": true}}})",
      R"({"layers": [{"states": {}}]})",
      R"({"layers": [{"default": "Nope", "states": {"A": {}}}]})",
      R"({"layers": [{"states": {"A": {"clip": "Missing"}}}]})",
      R"({"layers": [{"states": {"A": {"transitions": [{"to": "Nowhere", "exitTime": 1}]}}}]})",
      R"({"layers": [{"states": {"A": {"transitions": [{"to": "A"}]}}}]})",
      R"({"layers": [{"states": {"A": {"transitions": [{"to": "A", "when": [{"param": "ghost"}]}]}}}]})",
      R"({"parameters": {"n": "int"}, "layers": [{"states": {"A": {"transitions": [{"to": "A", "when": [{"param": "n"}]}]}}}]})",
      R"({"parameters": {"f": "float"}, "layers": [{"states": {"A": {"transitions": [{"to": "A", "when": [{"param": "f", "op": "==", "value": 1}]}]}}}]})",
      R"({"clips": {"c": {"length": 0}}})",
      R"({"clips": {"c": {"curves": [{"property": "localPosition.x", "keys": [[1, 0], [0, 1]]}]}}})",
      R"({"clips": {"c": {"events": [{"time": 2, "function": "End"}]}}})",
  };
  for (const char* c : cases) {
    std::vector<std::string> errors;
    // A refusal has two parts: no controller comes back, and at least one reason is listed.
    EXPECT_FALSE(AnimatorController::Parse("bad", *engine::Json::Parse(c), errors)) << c;
    EXPECT_FALSE(errors.empty()) << c;
  }
  // Load likewise yields nothing for a path that climbs out with ".." and for a name that has no
  // controller.
  EXPECT_FALSE(AnimatorController::Load("../etc/passwd"));
  EXPECT_FALSE(AnimatorController::Load("No/Such/Animator"));
}

}  // namespace
}  // namespace engine::testing
