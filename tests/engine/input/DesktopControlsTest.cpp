// The desktop mapping: keys and a controller hold virtual fingers that gestures see as touches.
#include "engine/core/Time.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::testing {
namespace {

using G = GestureType;

// Each test feeds simulated keys or stick values in, steps the world, then looks up the resulting
// virtual finger by its fixed id with Input::FindTouch. The base fixture switches the desktop
// mapping off, and this constructor switches it on again afterwards. The recorder listens from
// before the first step, so a test can also check that a virtual finger produces the same gesture
// sequence as a real one.
class DesktopControlsTest : public InputTest {
 protected:
  DesktopControlsTest() { DesktopControls::SetEnabled(true); }
  GestureRecorder rec;
};

TEST_F(DesktopControlsTest, MoveKeysHoldAFingerOnTheMoveHalfAndSteerIt) {
  Input::SimulateKeyDown(KeyCode::W);
  world.Step();
  const Touch* t = Input::FindTouch(FingerIds::MoveStick);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  // The finger lands at its rest point first, (256, 216) on the 1280x720 screen, and the held key
  // moves it from the next frame on. That gap is what lets gestures see a start and then a swipe.
  EXPECT_EQ(t->position, Vector2(0.2f * 1280, 0.3f * 720));
  EXPECT_LT(Input::Normalize(t->position).x, 0.5f);
  world.Step();
  t = Input::FindTouch(FingerIds::MoveStick);
  EXPECT_EQ(t->position, Vector2(0.2f * 1280, 0.3f * 720 + 0.15f * 720)) << "W pushes the finger up";
  Input::SimulateKeyDown(KeyCode::D);
  world.Step();
  Vector2 d = Input::FindTouch(FingerIds::MoveStick)->position - t->rawPosition;
  EXPECT_NEAR(d.x, d.y, 1e-3) << "W+D pushes it diagonally";
  // The diagonal keeps the length of a single key's push: 108 pixels in total, so about 76.4 on
  // each axis instead of 108 on both.
  EXPECT_NEAR(d.magnitude(), 0.15f * 720, 1e-3);
  Input::SimulateKeyUp(KeyCode::W);
  Input::SimulateKeyUp(KeyCode::D);
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::MoveStick)->phase, TouchPhase::Ended);
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::TouchStart, G::SwipeStart, G::Swipe, G::Swipe, G::SwipeEnd, G::TouchUp}));
}

TEST_F(DesktopControlsTest, BoundKeyPressesItsPointWhileHeld) {
  Vector2 button(1150, 120);
  // The callback returns the point to press and reads the local by reference, so the binding must
  // not be used after this test returns.
  int id = DesktopControls::BindKey(KeyCode::Space, [&] { return std::optional<Vector2>(button); });
  Input::SimulateKeyDown(KeyCode::Space);
  world.Step();
  const Touch* t = Input::FindTouch(FingerIds::FirstKeyPoint);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position, button);
  world.Step(5);
  EXPECT_EQ(Input::FindTouch(FingerIds::FirstKeyPoint)->phase, TouchPhase::Stationary);
  Input::SimulateKeyUp(KeyCode::Space);
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::FirstKeyPoint)->phase, TouchPhase::Ended);
  EXPECT_EQ(Input::FindTouch(FingerIds::FirstKeyPoint)->position, button) << "lifts where it pressed";

  Input::SimulateKeyDown(KeyCode::Space);
  world.Step();
  DesktopControls::UnbindKey(id);
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::FirstKeyPoint)->phase, TouchPhase::Ended) << "unbinding lifts a held finger";
}

TEST_F(DesktopControlsTest, BindingWithoutAPointPressesNothing) {
  // An empty optional means there is currently nothing to press, so the held key creates no touch
  // at all.
  DesktopControls::BindKey(KeyCode::G, [] { return std::optional<Vector2>(); });
  Input::SimulateKeyDown(KeyCode::G);
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DesktopControlsTest, ControllerRightStickAimsOnTheAimHalf) {
  DesktopControls::SetControllerSticks({}, {1, 0});
  // Two frames are needed: the finger begins at its rest point and is pushed away from rawPosition
  // only in the second.
  world.Step(2);
  const Touch* t = Input::FindTouch(FingerIds::AimStick);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(Input::Normalize(t->rawPosition).x, 0.5f);
  EXPECT_GT(t->position.x, t->rawPosition.x);
  DesktopControls::SetControllerSticks({}, {});
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::AimStick)->phase, TouchPhase::Ended);
}

TEST_F(DesktopControlsTest, DisablingLiftsTheVirtualFingers) {
  DesktopControls::BindKey(KeyCode::Space, [] { return std::optional<Vector2>(Vector2(900, 100)); });
  Input::SimulateKeyDown(KeyCode::A);
  Input::SimulateKeyDown(KeyCode::Space);
  world.Step(2);
  DesktopControls::SetEnabled(false);
  // This frame must still report the lifted fingers as Ended, so that listeners can finish their
  // gestures. They leave the touch list one frame later.
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::MoveStick)->phase, TouchPhase::Ended);
  EXPECT_EQ(Input::FindTouch(FingerIds::FirstKeyPoint)->phase, TouchPhase::Ended) << "with its key still down";
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine::testing
