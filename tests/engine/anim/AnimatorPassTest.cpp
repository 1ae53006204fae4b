// Which animators the frame steps, in which order, and any-state transitions waiting on triggers.
#include <array>
#include <cstring>
#include <functional>

#include "engine/scene/TypeBuilder.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

// Logs the name of its object each time its animator's clip calls Mark; may enable another
// animator from there, as an event can.
class PassLog : public Behaviour {
 public:
  // Shared by every PassLog, so the names come out in the order the animators stepped; the fixture
  // empties it around each test.
  static inline std::vector<std::string> log;
  static inline Ref<Animator> enableOnMark;
  void Mark() {
    log.push_back(gameObject().name);
    // The reference is cleared before the animator is enabled, so a single Mark uses it and later
    // ones only log.
    if (Animator* a = enableOnMark.get()) {
      enableOnMark = nullptr;
      a->SetEnabled(true);
    }
  }
  static void Describe(TypeBuilder& t) { t.Method("Mark", &PassLog::Mark); }
};
MF_COMPONENT(PassLog);

class AnimatorPassTest : public AnimTest {
 protected:
  AnimatorPassTest() { PassLog::log.clear(); }
  ~AnimatorPassTest() override {
    PassLog::log.clear();
    PassLog::enableOnMark = nullptr;
  }
  // One loop a frame, one Mark per loop.
  Animator* Marker(const char* name, GameObject* parent = nullptr) {
    // Each frame is 0.125 s, exactly one loop, so the event at half a loop is crossed once a frame
    // and a name appears once for each animator that stepped.
    static const auto c = Controller(R"({"layers": [{"states": {"Tick": {"length": 0.125, "loop": true,
        "events": [{"time": 0.5, "function": "Mark"}]}}}]})");
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform().SetParent(&parent->transform());
    g->AddComponent<PassLog>();
    auto* a = g->AddComponent<Animator>();
    // Keeps the machine's state when a test switches the object or its parent off and on.
    a->keepStateOnDisable = true;
    a->SetController(c);
    return a;
  }
  // Steps one frame and joins the names logged in it: "ACD" means that A, C and D stepped, in that
  // order.
  std::string Frame() {
    PassLog::log.clear();
    world.Step();
    std::string out;
    for (auto& n : PassLog::log) out += n;
    return out;
  }
};

// Only A sits under the holder, so switching the holder off silences A alone. The expected order
// stays that of creation throughout, however often an animator leaves and comes back.
TEST_F(AnimatorPassTest, AnimatorsStepInWakingOrderWhateverSwitchedThemOffAndOn) {
  GameObject* holder = GameObject::Create("Holder");
  Animator* a = Marker("A", holder);
  Animator* b = Marker("B");
  Animator* c = Marker("C");
  Marker("D");
  EXPECT_EQ(Frame(), "ABCD");

  // Destroy is deferred, so the next frame covers B while it is still waiting to go and the one
  // after covers it gone; it must not step in either.
  Object::Destroy(b);
  EXPECT_EQ(Frame(), "ACD") << "a component waiting to be destroyed";
  EXPECT_EQ(Frame(), "ACD");

  // `off` is the expected log while the switch is off. Each case switches back on before the next
  // begins, and C must return between A and D, not at the end.
  struct Switch {
    const char* what;
    std::function<void(bool)> set;
    const char* off;
  };
  const Switch switches[] = {
      {"the component", [&](bool on) { c->SetEnabled(on); }, "AD"},
      {"its object", [&](bool on) { c->gameObject().SetActive(on); }, "AD"},
      {"a parent", [&](bool on) { holder->SetActive(on); }, "CD"},
  };
  for (const Switch& s : switches) {
    s.set(false);
    EXPECT_EQ(Frame(), s.off) << "switched off: " << s.what;
    s.set(true);
    EXPECT_EQ(Frame(), "ACD") << "switched back on: " << s.what;
  }

  // A's Mark enables C in the middle of the pass. C's place comes after A's, so the pass still
  // reaches it in that frame.
  c->SetEnabled(false);
  PassLog::enableOnMark = Ref<Animator>(c);
  EXPECT_EQ(Frame(), "ACD") << "enabled by an event of an animator before it: steps the same frame";

  // E wakes last and so steps last, and C, destroyed at once, leaves no gap in the order.
  Marker("E");
  Object::DestroyImmediate(&c->gameObject());
  EXPECT_EQ(Frame(), "ADE");
  a->SetEnabled(false);
  EXPECT_EQ(Frame(), "DE");
}

// Covers two any-state transitions, one on trigger a alone and one needing both Ready and trigger
// b. Setting, consuming or resetting a must not disturb b while it waits.
TEST_F(AnimatorPassTest, AnyStateTransitionsSeeEveryTriggerStillSet) {
  Animator* a = Make(Controller(R"({"parameters": {"a": "trigger", "b": "trigger", "Ready": "bool"},
      "layers": [{"default": "Idle", "states": {"Idle": {"length": 1, "loop": true},
        "A": {"length": 1, "loop": true}, "B": {"length": 1, "loop": true}},
        "any": [{"to": "A", "when": [{"param": "a"}], "self": false},
                {"to": "B", "when": [{"param": "Ready"}, {"param": "b"}], "self": false}]}]})"));
  a->SetTrigger("b");  // waits for Ready
  a->SetTrigger("a");
  // Setting a trigger that is already set doesn't queue a second firing.
  a->SetTrigger("a");
  a->ResetTrigger("Ready");  // not a trigger: nothing
  world.Step();
  EXPECT_EQ(State(a), "A");
  a->ResetTrigger("a");  // already consumed
  world.Step(2);
  EXPECT_EQ(State(a), "A");
  // b was set several frames ago and is still pending, so Ready alone completes the condition.
  a->SetBool("Ready", true);
  world.Step();
  EXPECT_EQ(State(a), "B") << "b stayed set through the other trigger's comings and goings";

  a->SetTrigger("a");
  // A copy of the controller starts from its default state and parameters, so Ready has to be set
  // again. Staying in Idle afterwards shows that neither a nor b was carried over.
  a->SetController(std::make_shared<AnimatorController>(*a->controller));  // a new machine: the trigger is gone
  a->SetBool("Ready", true);
  world.Step(2);
  EXPECT_EQ(State(a), "Idle");
  a->SetTrigger("a");
  world.Step();
  EXPECT_EQ(State(a), "A");

  Animator* open = Make(Controller(R"({"parameters": {"On": "bool"},
      "layers": [{"default": "Off", "states": {"Off": {}, "On": {"length": 1, "loop": true}},
        "any": [{"to": "On", "when": [{"param": "On"}], "self": false}]}]})"));
  open->SetBool("On", true);
  world.Step();
  EXPECT_EQ(State(open), "On") << "an any-state transition without a trigger fires with none set";
}

// Each case lets a fresh animator sit in Wait for three frames, so that it has settled with
// nothing to do, then makes one change that must be noticed on time. The target states have no way
// out, so the name read at the end is the one the change led to.
TEST_F(AnimatorPassTest, AWaitingStateWakesForEveryChangeItsTransitionsRead) {
  const auto c = Controller(R"({"parameters": {"b": "bool", "i": "int", "f": "float", "t": "trigger",
        "yes": {"type": "bool", "default": true}},
      "layers": [{"default": "Wait", "states": {
        "Wait": {"length": 1, "loop": true, "transitions": [{"to": "ByBool", "when": [{"param": "b"}]},
          {"to": "ByInt", "when": [{"param": "i", "op": "==", "value": 2}]},
          {"to": "ByFloat", "when": [{"param": "f", "op": ">", "value": 0.5}]}]},
        "Ready": {"length": 1, "loop": true, "transitions": [{"to": "Left", "when": [{"param": "yes"}]}]},
        "Timed": {"length": 1, "loop": true, "transitions": [{"to": "ByTime", "when": [{"param": "yes"}],
          "exitTime": 2}]},
        "ByBool": {}, "ByInt": {}, "ByFloat": {}, "ByTrigger": {}, "Left": {}, "ByTime": {}},
        "any": [{"to": "ByTrigger", "when": [{"param": "t"}], "self": false}]}]})");
  // `frames` is the number of frames after the change at which `state` must be reached; when it is
  // more than 1, the frame before is checked too.
  struct Change {
    const char* what;
    std::function<void(Animator&)> make;
    int frames;
    const char* state;
  };
  // `yes` is true by default, so Ready leaves on its first frame with no parameter set. Timed has
  // the same condition held but an exit time of 2 loops of 1 s, which is 16 frames: after 15 it is
  // at 1.875 and must still be there.
  const Change changes[] = {
      {"a bool", [](Animator& a) { a.SetBool("b", true); }, 1, "ByBool"},
      {"an int", [](Animator& a) { a.SetInteger("i", 2); }, 1, "ByInt"},
      {"a float", [](Animator& a) { a.SetFloat("f", 1); }, 1, "ByFloat"},
      {"a trigger", [](Animator& a) { a.SetTrigger("t"); }, 1, "ByTrigger"},
      {"a jump to a state that leaves at once", [](Animator& a) { a.Play("Ready"); }, 1, "Left"},
      {"time alone, with the condition held throughout", [](Animator& a) { a.Play("Timed"); }, 16, "ByTime"},
  };
  for (const Change& ch : changes) {
    Animator* a = Make(c);
    world.Step(3);
    ch.make(*a);
    world.Step(ch.frames - 1);
    if (ch.frames > 1) {
      EXPECT_NE(State(a), ch.state) << ch.what << ": too soon";
    }
    world.Step();
    EXPECT_EQ(State(a), ch.state) << ch.what;
  }
}

// The base layer holds x = 2 at the end of Hold, and the layer above it holds x = 10 but starts
// with weight 0, so it adds nothing until its weight is raised.
TEST_F(AnimatorPassTest, AHeldPoseIsSampledAgainWhenAnythingFeedingItChanges) {
  Animator* a = Make(Controller(R"({
      "clips": {"Hold": {"length": 0.25, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.25, 2]]}]},
                "Other": {"length": 0.25, "curves": [{"property": "localPosition.x", "keys": [[0, 3], [0.25, 3]]}]},
                "Up": {"length": 0.25, "curves": [{"property": "localPosition.x", "keys": [[0, 10], [0.25, 10]]}]}},
      "layers": [{"default": "Hold", "states": {"Hold": {"clip": "Hold"}, "Other": {"clip": "Other"}}},
                 {"name": "Over", "weight": 0, "default": "Up", "states": {"Up": {"clip": "Up"}}}]})"));
  auto x = [&] { return a->transform().localPosition().x; };
  world.Step(3);
  EXPECT_FLOAT_EQ(x(), 2) << "held at the clip's end";
  a->transform().SetLocalPosition({7, 0, 0});
  world.Step();
  EXPECT_FLOAT_EQ(x(), 2) << "a held pose is still written every frame";

  struct Change {
    const char* what;
    std::function<void()> make;
    float x;
  };
  // The cases run in order on one animator, each starting where the last one ended. Weight 0.5
  // gives 2 + (10 - 2) * 0.5 = 6. Hold restarted at 0 is halfway through its 0.25 s after one
  // frame, so x is 1, and the next frame holds it at 2 again.
  const Change changes[] = {
      {"a layer's weight", [&] { a->SetLayerWeight(1, 0.5f); }, 6},
      {"the weight back", [&] { a->SetLayerWeight(1, 0); }, 2},
      {"another state", [&] { a->Play("Other", 0, 2); }, 3},
      {"the same clip at another time", [&] { a->Play("Hold", 0, 0); }, 1},
      {"held again", [] {}, 2},
      {"a new binding of the same pose",
       [&] {
         a->gameObject().SetActive(false);
         a->gameObject().SetActive(true);
       },
       2},
  };
  // Needed by the last case: switching off and on must return to the held state and give 2, where
  // a reset machine would be one frame into Hold and give 1.
  a->keepStateOnDisable = true;
  for (const Change& c : changes) {
    c.make();
    world.Step();
    EXPECT_FLOAT_EQ(x(), c.x) << c.what;
  }
}

// A held pose leaves its transforms alone while they hold its values, and writes them back over
// any other write, bit for bit (-0 is not 0), leaving the axes it does not animate as set.
TEST_F(AnimatorPassTest, AHeldPoseIsWrittenBackOverEveryOtherWrite) {
  Animator* a = Make(Controller(R"({
      "clips": {"Hold": {"length": 0.25, "curves": [
          {"property": "localPosition.y", "keys": [[0, 1], [0.25, 0]]},
          {"property": "localScale.x", "keys": [[0, 1], [0.25, 2]]},
          {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [0.25, 30]]}]}},
      "layers": [{"default": "Hold", "states": {"Hold": {"clip": "Hold"}}}]})"));
  Transform& arm = GameObject::Create("Arm")->transform();
  arm.SetParent(&a->transform());
  a->Rebind();
  // Four frames are twice the clip's length, so every curve is past its last key and the pose is
  // held.
  world.Step(4);
  Transform& t = a->transform();
  const Vector3 position = t.localPosition(), scale = t.localScale();
  const Quaternion rotation = arm.localRotation();
  // Compares bytes because == on floats treats -0 and 0 as equal and would let the first case pass
  // unnoticed.
  auto bits = [](const auto& v) {
    std::array<unsigned char, sizeof v> b;
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  // The first case writes -0 over this value, so the held y has to be exactly +0 to begin with.
  ASSERT_EQ(bits(position.y), bits(0.0f));
  ASSERT_FLOAT_EQ(scale.x, 2);
  // The stamp staying the same through a frame stands for no transform having been written in it.
  const std::uint64_t stamp = Transform::changeStamp();
  world.Step();
  EXPECT_EQ(Transform::changeStamp(), stamp) << "a held pose on its own values touches nothing";

  // `position` and `scale` are the full values expected after the next frame, not what the case
  // writes. Since the cases share one object, axes that aren't animated carry over from case to
  // case.
  struct Change {
    const char* what;
    std::function<void()> make;
    Vector3 position, scale;
  };
  // Only position y, scale x and the arm's rotation are animated. Writing scale {1, 3, 1}
  // therefore ends as {2, 3, 1}: x goes back to the clip's 2 and y keeps the 3. In the last case
  // {0, 4, 0} becomes {0, 0, 0} and {5, 5, 5} becomes {2, 5, 5}.
  const Change changes[] = {
      {"-0 for 0",
       [&] {
         t.SetLocalPosition({5, -0.0f, 1});
       },
       {5, 0, 1},
       scale},
      {"another scale",
       [&] {
         t.SetLocalScale({1, 3, 1});
       },
       {5, 0, 1},
       {2, 3, 1}},
      {"the child's rotation", [&] { arm.SetLocalRotation(Quaternion::identity); }, {5, 0, 1}, {2, 3, 1}},
      {"all at once",
       [&] {
         t.SetLocalPosition({0, 4, 0});
         t.SetLocalScale({5, 5, 5});
         arm.SetLocalRotation(Quaternion::Euler({10, 0, 0}));
       },
       {0, 0, 0},
       {2, 5, 5}},
  };
  for (const Change& c : changes) {
    c.make();
    world.Step();
    EXPECT_EQ(bits(t.localPosition()), bits(c.position)) << c.what;
    EXPECT_EQ(bits(t.localScale()), bits(c.scale)) << c.what;
    EXPECT_EQ(bits(arm.localRotation()), bits(rotation)) << c.what;
  }
}

}  // namespace
}  // namespace engine::testing
