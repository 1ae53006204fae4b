// An animator holding still (a clip at its end, a clip that animates nothing, no clip) against
// the same one kept busy by an event on every clip: both must pose and time alike, bit for bit,
// through every change that could end the hold.
#include <cstring>
#include <functional>
#include <string>

#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {
namespace {

// `events` is spliced into every clip; `empty` is the clip-less state's body.
std::string Rig(const std::string& events, const std::string& empty) {
  return R"({"parameters": {"Go": "bool", "Kick": "trigger", "Level": "float"},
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
         events + R"(},
      "Lift": {"length": 0.25, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [0.25, 4]]},
                                          {"path": "Arm", "property": "localEulerAngles.x", "keys": [[0, 0], [0.25, 45]]}])" +
         events + R"(}},
    "layers": [
      {"default": "Hold", "states": {
          "Hold": {"clip": "Hold", "transitions": [{"to": "Nowhere", "when": [{"param": "Go"}], "duration": 0.25}]},
          "Nowhere": {"clip": "Nowhere", "transitions": [{"to": "Hold", "when": [{"param": "Go", "is": false}]}]},
          "Loop": {"clip": "Loop", "transitions": [{"to": "Hold", "when": [{"param": "Level", "op": ">", "value": 1}],
                                                    "duration": 0.125}]},
          "Empty": )" +
         empty + R"(},
       "any": [{"to": "Loop", "when": [{"param": "Kick"}]}]},
      {"name": "Over", "weight": 0, "default": "Lift", "states": {"Lift": {"clip": "Lift"}}}]})";
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class HeldPoseTest : public AnimTest {
 protected:
  struct Rigged {
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    AnimatorControllerRef controller;
  };
  Rigged Build(const AnimatorControllerRef& c, const char* name) {
    Rigged r;
    r.controller = c;
    r.animator = Make(c, name);
    r.arm = &GameObject::Create("Arm")->transform();
    r.arm->SetParent(&r.animator->transform());
    return r;
  }
  // Both the same: state, time, transition, and every animated bit.
  static void ExpectAlike(const Rigged& held, const Rigged& busy, const std::string& when) {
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
    ASSERT_EQ(lateHeld != nullptr, lateBusy != nullptr);
    if (lateHeld) {
      EXPECT_TRUE(SameBits(lateHeld->localPosition(), lateBusy->localPosition())) << when << ": late node";
    }
  }
};

TEST_F(HeldPoseTest, AHeldAnimatorPosesAndTimesAsOneThatNeverHolds) {
  const std::string tick = R"(, "events": [{"time": 0.5, "function": "Step"}])";
  const auto quiet = Controller(Rig("", "{}").c_str());
  const auto busyController = Controller(Rig(tick, R"({"length": 1)" + tick + "}").c_str());
  const Rigged held = Build(quiet, "Held");
  const Rigged busy = Build(busyController, "Busy");

  struct Change {
    const char* what;
    std::function<void(const Rigged&)> make;
    int frames;
    bool ticks = false;  // the busy one's looping clip sends events in the last four frames
  };
  const Change changes[] = {
      {"reaching the hold", [](const Rigged&) {}, 4},
      {"a write over the held pose", [](const Rigged& r) { r.animator->transform().SetLocalPosition({7, 7, 7}); }, 2},
      {"a bool starting a cross-fade to a clip that animates nothing",
       [](const Rigged& r) { r.animator->SetBool("Go", true); }, 8, true},
      {"the bool back", [](const Rigged& r) { r.animator->SetBool("Go", false); }, 4},
      {"a layer's weight", [](const Rigged& r) { r.animator->SetLayerWeight(1, 0.5f); }, 3},
      {"running backwards out of the end", [](const Rigged& r) { r.animator->speed = -1; }, 7},
      {"forwards again", [](const Rigged& r) { r.animator->speed = 1; }, 3},
      {"stopped time", [](const Rigged& r) { r.animator->speed = 0; }, 2},
      {"an any-state trigger", [](const Rigged& r) {
         r.animator->speed = 1;
         r.animator->SetTrigger("Kick");
       }, 6},
      {"a float back to the hold", [](const Rigged& r) { r.animator->SetFloat("Level", 2); }, 4},
      {"defaults no longer written, then a write they would undo",
       [](const Rigged& r) {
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
         r.animator->SetEnabled(false);
         GameObject::Create("Late")->transform().SetParent(&r.animator->transform());
       },
       1},
      {"the animator on again", [](const Rigged& r) { r.animator->SetEnabled(true); }, 2},
      {"switched off and on",
       [](const Rigged& r) {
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
      if (f == c.frames - 4) sent = sink->calls.size();
      world.Step();
      ExpectAlike(held, busy, std::string(c.what) + ", frame " + std::to_string(f + 1));
    }
    if (c.ticks) {
      EXPECT_GT(sink->calls.size(), sent) << c.what << ": a clip with events is never held";
    }
  }
  EXPECT_EQ(held.animator->transform().Find("Late")->localPosition().z, 6) << "the late node is animated";
}

}  // namespace
}  // namespace engine::testing
