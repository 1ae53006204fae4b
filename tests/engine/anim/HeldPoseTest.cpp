// An animator holding still (a clip at its end, a clip that animates nothing, no clip) against
// the same one kept from holding by a transition on time that never fires: both must pose, time
// and send events alike, bit for bit, through every change that could end the hold.
#include <cstring>
#include <functional>
#include <string>

#include "engine/scene/TypeBuilder.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

// Sets "Snap" or turns "Go" off from an event, as many times as it is armed for each, or
// destroys its object.
class Nudger : public Behaviour {
 public:
  int snaps = 0;
  int armed = 0;
  // Counts each event, armed or not, so that two rigs can be compared by it and a test can tell
  // that events still arrive.
  int calls = 0;
  bool destroys = false;  // its own object, at once
  void Nudge() {
    ++calls;
    if (destroys) {
      // This component goes with its object, so no member may be touched after the call; the count
      // is raised before it for that reason.
      Object::DestroyImmediate(&gameObject());
      return;
    }
    // One event does one thing, and snaps go first: with snaps and armed both at 1, the first
    // event sets Snap and the second turns Go off.
    if (snaps > 0) {
      --snaps;
      GetComponent<Animator>()->SetTrigger("Snap");
      return;
    }
    if (armed == 0) return;
    --armed;
    GetComponent<Animator>()->SetBool("Go", false);
  }
  static void Describe(TypeBuilder& t) { t.Method("Nudge", &Nudger::Nudge); }
};
MF_COMPONENT(Nudger);

// `waits` adds to each layer an any-state transition on time whose bool is never set; `sends`
// puts an event in the middle of every clip.
std::string Rig(bool waits, bool sends) {
  // The text opens with a comma because it follows the curves of a clip; left empty, it keeps the
  // JSON valid.
  const std::string events = sends ? R"(, "events": [{"time": 0.5, "function": "Step"}])" : "";
  // Only the Nowhere clip calls Nudge, so an armed Nudger acts only while that clip plays, and
  // never in a rig built without events.
  const std::string nudge = sends ? R"(, "events": [{"time": 0.5, "function": "Nudge"}])" : "";
  // Returns the bare object and leaves the comma to the caller: the first layer already lists two
  // any-state transitions, while the list of the second is otherwise empty.
  auto never = [](const char* to) {
    return std::string(R"({"to": ")") + to + R"(", "when": [{"param": "Never"}], "exitTime": 0.5})";
  };
  // Hold stops at its end after 0.25 s, Nowhere loops over a node that does not exist, and Empty
  // has no clip: three ways to stand still. Loop is the clip that keeps moving. The Late node is
  // missing at first and made halfway through the changes. Over starts at weight 0, so Lift shows
  // in the pose only once a change raises the weight.
  return R"({"parameters": {"Go": "bool", "Kick": "trigger", "Snap": "trigger", "Level": "float", "Never": "bool"},
    "clips": {
      "Hold": {"length": 0.25, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.25, 2]]},
                                          {"property": "localScale.y", "keys": [[0, 1], [0.25, 3]]},
                                          {"path": "Late", "property": "localPosition.z", "keys": [[0, 0], [0.25, 6]]}])" +
         events + R"(},
      "Loop": {"length": 0.375, "loop": true, "curves": [
          {"property": "localPosition.x", "keys": [[0, 1], [0.375, 5]]},
          {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [0.375, 90]]}])" +
         events + R"(},
      "Nowhere": {"length": 0.5, "loop": true,
                  "curves": [{"path": "Missing", "property": "localPosition.x", "keys": [[0, 0], [0.5, 1]]}])" +
         nudge + R"(},
      "Lift": {"length": 0.25, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [0.25, 4]]},
                                          {"path": "Arm", "property": "localEulerAngles.x", "keys": [[0, 0], [0.25, 45]]}])" +
         events + R"(}},
    "layers": [
      {"default": "Hold", "states": {
          "Hold": {"clip": "Hold", "transitions": [{"to": "Nowhere", "when": [{"param": "Go"}], "duration": 0.25}]},
          "Nowhere": {"clip": "Nowhere", "transitions": [{"to": "Hold", "when": [{"param": "Go", "is": false}]}]},
          "Loop": {"clip": "Loop", "transitions": [{"to": "Hold", "when": [{"param": "Level", "op": ">", "value": 1}],
                                                    "duration": 0.125}]},
          "Empty": {}},
       "any": [{"to": "Loop", "when": [{"param": "Kick"}]},
               {"to": "Loop", "when": [{"param": "Snap"}], "exitTime": 0.5})" +
         (waits ? ", " + never("Hold") : "") + R"(]},
      {"name": "Over", "weight": 0, "default": "Lift", "states": {"Lift": {"clip": "Lift"}},
       "any": [)" +
         (waits ? never("Lift") : "") + R"(]}]})";
}

// Stricter than comparing values: 0 and -0 differ here, and a NaN equals itself. T has to be plain
// data without padding, since padding bytes would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class HeldPoseTest : public AnimTest {
 protected:
  struct Rigged {
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    // Kept so that a change can take the controller away and a later one can put the same one
    // back.
    AnimatorControllerRef controller;
    EventSink* sink = nullptr;
    Nudger* nudger = nullptr;
  };
  Rigged Build(const AnimatorControllerRef& c, const char* name) {
    Rigged r;
    r.controller = c;
    r.animator = Make(c, name);
    // Taken right after Make, because the fixture has a single sink member and the second rig
    // needs its own recording.
    r.sink = sink;
    // Goes on the animator's own object, where Nudge looks for the Animator.
    r.nudger = r.animator->gameObject().AddComponent<Nudger>();
    r.arm = &GameObject::Create("Arm")->transform();
    // The arm joins after the animator is made but before the first step, so the Arm curves have a
    // node from the first frame on.
    r.arm->SetParent(&r.animator->transform());
    return r;
  }
  // Both the same: state, time, transition, and every animated bit.
  static void ExpectAlike(const Rigged& held, const Rigged& busy, const std::string& when) {
    // Layer 1 is compared even at weight 0, when a wrong state or time in it would not show in the
    // pose.
    for (int layer = 0; layer < 2; ++layer) {
      const auto a = held.animator->GetCurrentAnimatorStateInfo(layer);
      const auto b = busy.animator->GetCurrentAnimatorStateInfo(layer);
      EXPECT_EQ(a.name, b.name) << when << " layer " << layer;
      EXPECT_TRUE(SameBits(a.normalizedTime, b.normalizedTime))
          << when << " layer " << layer << ": " << a.normalizedTime << " vs " << b.normalizedTime;
      EXPECT_EQ(held.animator->IsInTransition(layer), busy.animator->IsInTransition(layer)) << when;
    }
    const Transform& h = held.animator->transform();
    const Transform& b = busy.animator->transform();
    EXPECT_TRUE(SameBits(h.localPosition(), b.localPosition()))
        << when << ": position " << h.localPosition().x << "," << h.localPosition().y << " vs "
        << b.localPosition().x << "," << b.localPosition().y;
    EXPECT_TRUE(SameBits(h.localScale(), b.localScale())) << when << ": scale";
    EXPECT_TRUE(SameBits(held.arm->localRotation(), busy.arm->localRotation())) << when << ": arm";
    const Transform* lateHeld = h.Find("Late");
    const Transform* lateBusy = b.Find("Late");
    // A failed ASSERT leaves this function, which protects the use of lateBusy below. Both are
    // null until the change that makes the node.
    ASSERT_EQ(lateHeld != nullptr, lateBusy != nullptr);
    EXPECT_EQ(held.sink->calls, busy.sink->calls) << when;
    EXPECT_EQ(held.nudger->calls, busy.nudger->calls) << when;
    // Equal calls are not enough: an event sent a frame late would show only in the layer time
    // recorded with it.
    EXPECT_EQ(held.sink->times, busy.sink->times) << when;
    if (lateHeld) {
      EXPECT_TRUE(SameBits(lateHeld->localPosition(), lateBusy->localPosition())) << when << ": late node";
    }
  }
  // Each change made to both, then frames compared one by one.
  void PlayChanges(bool sends);
};

void HeldPoseTest::PlayChanges(bool sends) {
  // The two controllers differ only in the transitions that never fire, so any difference between
  // the rigs comes from holding.
  const Rigged held = Build(Controller(Rig(false, sends).c_str()), "Held");
  const Rigged busy = Build(Controller(Rig(true, sends).c_str()), "Busy");

  struct Change {
    const char* what;
    // Runs once for each rig, so it must do the same both times and reach objects only through the
    // rig it is given.
    std::function<void(const Rigged&)> make;
    // Must be at least 4 where ticks is set: with fewer, the count before the last four frames is
    // never taken, and events of earlier changes would satisfy the check.
    int frames;
    bool ticks = false;  // a looping clip sends events in the last four frames
  };
  // The changes build on each other, so their order matters. Level stays at 2 once set, the layer
  // weight stays at 0.5 until it is put back to 0, and armed or snaps have an effect only if
  // Nowhere is playing by then. Without events those two entries change nothing, and Go is turned
  // off by the later entry instead.
  const Change changes[] = {
      {"reaching the hold", [](const Rigged&) {}, 4},
      {"a write over the held pose", [](const Rigged& r) { r.animator->transform().SetLocalPosition({7, 7, 7}); }, 2},
      {"a bool starting a cross-fade to a clip that animates nothing",
       [](const Rigged& r) { r.animator->SetBool("Go", true); }, 8, true},
      {"an event of the held clip ending the hold", [](const Rigged& r) { r.nudger->armed = 1; }, 4},
      {"held again", [](const Rigged& r) { r.animator->SetBool("Go", true); }, 8},
      {"an event's trigger meeting a transition on time", [](const Rigged& r) { r.nudger->snaps = 1; }, 4},
      {"the bool back", [](const Rigged& r) { r.animator->SetBool("Go", false); }, 4},
      {"a layer's weight", [](const Rigged& r) { r.animator->SetLayerWeight(1, 0.5f); }, 3},
      {"running backwards out of the end", [](const Rigged& r) { r.animator->speed = -1; }, 7},
      {"forwards again", [](const Rigged& r) { r.animator->speed = 1; }, 3},
      {"stopped time", [](const Rigged& r) { r.animator->speed = 0; }, 2},
      {"an any-state trigger", [](const Rigged& r) {
         // The change before stopped time, and the looping clip needs it running again.
         r.animator->speed = 1;
         r.animator->SetTrigger("Kick");
       }, 6},
      {"a float back to the hold", [](const Rigged& r) { r.animator->SetFloat("Level", 2); }, 4},
      {"defaults no longer written, then a write they would undo",
       [](const Rigged& r) {
         // Lift drives the height and the arm, so its layer must be back at no weight, or it could
         // cover the two writes below.
         r.animator->SetLayerWeight(1, 0);
         r.animator->writeDefaults = false;
         r.arm->SetLocalRotation(Quaternion::Euler({0, 20, 0}));
         r.animator->transform().SetLocalPosition({0, 9, 0});
       },
       2},
      {"defaults written again", [](const Rigged& r) { r.animator->writeDefaults = true; }, 2},
      {"a state without clip", [](const Rigged& r) { r.animator->Play("Empty", 0, 0.5f); }, 3},
      {"a cross-fade back", [](const Rigged& r) { r.animator->CrossFade("Hold", 0.25f); }, 4},
      {"the hold again at another time", [](const Rigged& r) { r.animator->Play("Hold", 0, 0.5f); }, 3},
      {"no controller", [](const Rigged& r) { r.animator->controller = nullptr; }, 2},
      {"the controller back", [](const Rigged& r) { r.animator->controller = r.controller; }, 3},
      {"the animator off while a node it animates is made",
       [](const Rigged& r) {
         // Switched off first, so that the node appears while the animator is not running and has
         // to be picked up when it is switched on again.
         r.animator->SetEnabled(false);
         GameObject::Create("Late")->transform().SetParent(&r.animator->transform());
       },
       1},
      {"the animator on again", [](const Rigged& r) { r.animator->SetEnabled(true); }, 2},
      {"switched off and on",
       [](const Rigged& r) {
         // No frame runs between the two calls, so the world never steps with the object inactive;
         // the switch itself must leave both rigs alike.
         r.animator->gameObject().SetActive(false);
         r.animator->gameObject().SetActive(true);
       },
       4},
  };
  for (const Change& c : changes) {
    c.make(held);
    c.make(busy);
    std::size_t sent = 0;
    for (int f = 0; f < c.frames; ++f) {
      // Counted before the step, so the last four frames are all included: with 8 frames this
      // happens at f = 4.
      if (f == c.frames - 4) sent = held.sink->calls.size() + static_cast<std::size_t>(held.nudger->calls);
      // Both rigs live in one world, so a single step moves them by the same time.
      world.Step();
      ExpectAlike(held, busy, std::string(c.what) + ", frame " + std::to_string(f + 1));
    }
    if (sends && c.ticks) {
      // Four frames of 0.125 s make 0.5 s, one full loop of Nowhere, so its event must fall among
      // them wherever the loop stood.
      EXPECT_GT(held.sink->calls.size() + static_cast<std::size_t>(held.nudger->calls), sent)
          << c.what << ": a held clip sends its events";
    }
  }
  // 6 is the last key of Hold's curve for this node. It is reached only if the node made late was
  // bound and the rig came to rest in Hold again. Checking one rig is enough, as the frames above
  // compared the two.
  EXPECT_EQ(held.animator->transform().Find("Late")->localPosition().z, 6) << "the late node is animated";
}

TEST_F(HeldPoseTest, AHeldAnimatorPosesAndTimesAsOneThatNeverHolds) { PlayChanges(false); }

TEST_F(HeldPoseTest, AHeldAnimatorSendsItsEventsAsOneThatNeverHolds) { PlayChanges(true); }

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A curve whose node is missing drops out of the blend; the clip's other curves do not, and a
// clip with none left fades out as if it were not there.
TEST_F(HeldPoseTest, ClipsReachingNoNodeLeaveOnlyTheirOwnCurvesOut) {
  // Blank has no curve that finds a node. Part has one that does not and one on the object itself,
  // which must still play.
  Animator* a = Make(Controller(R"({"parameters": {"Go": "trigger"},
      "clips": {"Blank": {"length": 1, "loop": true,
                          "curves": [{"path": "Missing", "property": "localPosition.x", "keys": [[0, 0], [1, 9]]}]},
                "Part": {"length": 1, "loop": true, "curves": [
                    {"path": "Missing", "property": "localPosition.y", "keys": [[0, 0], [1, 9]]},
                    {"property": "localPosition.x", "keys": [[0, 0], [1, 4]]}]}},
      "layers": [{"default": "Blank", "states": {
          "Blank": {"clip": "Blank", "transitions": [{"to": "Part", "when": [{"param": "Go"}], "duration": 0.5}]},
          "Part": {"clip": "Part"}}}]})"));
  auto x = [&] { return a->transform().localPosition().x; };
  world.Step(2);
  EXPECT_EQ(x(), 0) << "nothing animated";
  a->SetTrigger("Go");
  // This step takes the trigger and begins the fade, so Part has neither weight nor time yet.
  world.Step();
  EXPECT_EQ(x(), 0) << "the fade starts at no weight";
  world.Step();
  // After one frame of 0.125 s the weight is 0.125 / 0.5 = 0.25 and the clip stands at 4 * 0.125 =
  // 0.5, so x is 0.25 * 0.5 = 0.125 above a default of 0. These are exact binary fractions, so
  // plain equality works.
  EXPECT_EQ(x(), 0.125f) << "a quarter of the way from the default to 0.5";
  world.Step(3);
  // Four frames into the fade the weight is 1 and the clip gives 4 * 0.5 = 2.
  EXPECT_EQ(x(), 2) << "faded in: the clip alone at 0.5 s";
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(HeldPoseTest, AHeldClipsEventMayDestroyItsObject) {
  // The state carries length, loop and event itself, with no clip and no curves, so there is
  // nothing to animate from the first frame on.
  const auto c = Controller(R"({"layers": [{"states": {"Spin": {"length": 0.5, "loop": true,
      "events": [{"time": 0.5, "function": "Nudge"}]}}}]})");
  Animator* doomed = Make(c, "Doomed");
  Nudger* bomb = doomed->gameObject().AddComponent<Nudger>();
  bomb->destroys = true;
  Animator* after = Make(c, "After");
  Nudger* counter = after->gameObject().AddComponent<Nudger>();
  // Tells after the steps whether the animator still exists. The plain pointers doomed and bomb
  // are dangling by then and must not be used.
  const Ref<Animator> gone(doomed);
  world.Step(8);
  EXPECT_FALSE(gone) << "destroyed by its own event";
  // Eight frames of 0.125 s are 1 s, two loops of 0.5 s, with one event in each.
  EXPECT_EQ(counter->calls, 2) << "the pass went on: one event a loop";
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A rotation no playing clip touches is written back to its default only while defaults are
// written, whatever the held frames before.
TEST_F(HeldPoseTest, AnUntouchedRotationFollowsWriteDefaults) {
  // Turn is never played, but its curve makes the arm's rotation a property of this controller,
  // with a default to write back. Still leaves the arm alone.
  Animator* a = Make(Controller(R"({
      "clips": {"Still": {"length": 0.25, "curves": [{"property": "localScale.x", "keys": [[0, 1], [0.25, 2]]}]},
                "Turn": {"length": 0.25, "curves": [{"path": "Arm", "property": "localEulerAngles.z",
                                                     "keys": [[0, 0], [0.25, 90]]}]}},
      "layers": [{"default": "Still", "states": {"Still": {"clip": "Still"}, "Turn": {"clip": "Turn"}}}]})"));
  Transform& arm = GameObject::Create("Arm")->transform();
  arm.SetParent(&a->transform());
  // Read before the first step, so it is the pose that counts as the default.
  const Quaternion rest = arm.localRotation();
  const Quaternion turned = Quaternion::Euler({0, 0, 30});
  // Four frames are 0.5 s, twice the length of Still, so the animator is already holding when the
  // flag changes.
  world.Step(4);
  // Cleared before the write below; otherwise the next step would put the default back over it.
  a->writeDefaults = false;
  arm.SetLocalRotation(turned);
  world.Step(2);
  EXPECT_TRUE(SameBits(arm.localRotation(), turned)) << "left alone";
  a->writeDefaults = true;
  // One step must do, although the clip has long ended and nothing else about the animator
  // changed.
  world.Step();
  EXPECT_TRUE(SameBits(arm.localRotation(), rest)) << "the default again";
}

}  // namespace
}  // namespace engine::testing
