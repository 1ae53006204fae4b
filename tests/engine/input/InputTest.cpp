// Keys, mouse, touches and axes as the frame sees them.
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::testing {
namespace {

// Input is posted as events and takes effect at the next world step, so every test follows the
// same pattern: post, step, then query. The queries describe a single frame, which is why down, up
// and typed text vanish again after one more step. When several events for one key or finger
// arrive together, they are spread over frames so that no press is lost. Mouse, keys and touches
// share this frame model, and the tests also check how axes and focus loss build on it.
TEST_F(InputTest, KeyIsDownForOneFrameHeldThenUp) {
  Input::SimulateKeyDown(KeyCode::Z);
  EXPECT_FALSE(Input::GetKey(KeyCode::Z)) << "posted events wait for the next frame";
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
  EXPECT_TRUE(Input::GetKey(KeyCode::Z));
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Z));
  EXPECT_TRUE(Input::GetKey(KeyCode::Z));
  Input::SimulateKeyUp(KeyCode::Z);
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Z));
  EXPECT_FALSE(Input::GetKey(KeyCode::Z));
  world.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Z));
}

TEST_F(InputTest, PressAndReleaseInOneFrameIsSeenOverTwoFrames) {
  // Three events in one frame take three frames to play out: down, up, down. If they were merged,
  // a fast tap would never show as held.
  Input::SimulateKeyDown(KeyCode::Escape);
  Input::SimulateKeyUp(KeyCode::Escape);
  Input::SimulateKeyDown(KeyCode::Escape);  // a second press waits behind the release
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesWithDeltas) {
  // One row is one frame. An empty post means that no event arrives, which is how the Stationary
  // case arises.
  struct Frame {
    const char* what;
    std::optional<TouchPhase> post;
    Vector2 pos;
    int expectedCount;
    TouchPhase expectedPhase;
    Vector2 expectedDelta;
  };
  // Deltas are measured from the previous frame: (15, 28) - (10, 20) is (5, 8), and the last row
  // gives (1, 0). A Moved event that changes nothing is reported as Stationary.
  const Frame frames[] = {
      {"down", TouchPhase::Began, {10, 20}, 1, TouchPhase::Began, {0, 0}},
      {"still", std::nullopt, {}, 1, TouchPhase::Stationary, {0, 0}},
      {"move", TouchPhase::Moved, {15, 28}, 1, TouchPhase::Moved, {5, 8}},
      {"move to the same place", TouchPhase::Moved, {15, 28}, 1, TouchPhase::Stationary, {0, 0}},
      {"up", TouchPhase::Ended, {16, 28}, 1, TouchPhase::Ended, {1, 0}},
  };
  for (const Frame& f : frames) {
    if (f.post) Input::SimulateTouch(3, *f.post, f.pos);
    world.Step();
    ASSERT_EQ(Input::touchCount(), f.expectedCount) << f.what;
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3) << f.what;
    EXPECT_EQ(t.phase, f.expectedPhase) << f.what;
    EXPECT_EQ(t.deltaPosition, f.expectedDelta) << f.what;
    // rawPosition keeps the point where the finger first touched, whatever the later moves.
    EXPECT_EQ(t.rawPosition, Vector2(10, 20)) << f.what;
  }
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
}

TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
  Input::SimulateTouch(1, TouchPhase::Began, {50, 50});
  // The move is folded into the Began frame, which therefore reports the newer position (52, 50),
  // while Ended has to wait a frame.
  Input::SimulateTouch(1, TouchPhase::Moved, {52, 50});
  Input::SimulateTouch(1, TouchPhase::Ended, {52, 50});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(52, 50));
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapsAtOnePlaceCountUp) {
  for (int i = 0; i < 2; ++i) {
    Input::SimulateTouch(1, TouchPhase::Began, {50, 50});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, i + 1);
    Input::SimulateTouch(1, TouchPhase::Ended, {50, 50});
    // The first frame shows Ended and the second removes the touch, so the next tap starts from an
    // empty list.
    world.Step(2);
  }
  world.StepSeconds(0.5);
  Input::SimulateTouch(1, TouchPhase::Began, {50, 50});
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << "too late for the series";
}

TEST_F(InputTest, MouseLeftButtonIsFingerZero) {
  Input::SimulateMouseMove({300, 200});
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0) << "hovering is no touch";
  EXPECT_EQ(Input::mousePosition(), Vector3(300, 200, 0));
  Input::SimulateMouseButton(0, true, {300, 200});
  // A real finger pressed alongside the mouse must keep its own id, so the mouse's touch may not
  // absorb it.
  Input::SimulateTouch(1, TouchPhase::Began, {900, 100});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Input::SimulateMouseMove({340, 210});
  world.Step();
  ASSERT_NE(Input::FindTouch(0), nullptr);
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Moved);
  // (340, 210) - (300, 200).
  EXPECT_EQ(Input::FindTouch(0)->deltaPosition, Vector2(40, 10));
  Input::SimulateMouseButton(1, true, {340, 210});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Stationary) << "other buttons are no fingers";
  Input::SimulateMouseButton(0, false, {340, 210});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
}

TEST_F(InputTest, AxesSmoothTowardsKeysAndSnapThroughZero) {
  Input::SimulateKeyDown(KeyCode::D);
  world.Step();
  // The axis moves by 3 per second, so one frame at 60 per second gives 0.05, while the raw axis
  // jumps straight to 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-5);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  // 21 frames of 0.05 would make 1.05. The value is clamped, so it equals 1 exactly.
  world.Step(20);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
  Input::SimulateKeyUp(KeyCode::D);
  Input::SimulateKeyDown(KeyCode::LeftArrow);
  world.Step();
  // Moving on from 1 would give 0.95. The change of direction drops the old value to 0 first, and
  // one frame then leads to -0.05.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-5) << "reversing starts from zero";
  Input::SimulateKeyUp(KeyCode::LeftArrow);
  Input::SimulateKeyDown(KeyCode::W);
  world.Step();
  // With the key released, one frame is enough to bring -0.05 back to 0.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-5);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 3.0f / 60, 1e-5);
  EXPECT_EQ(Input::GetAxis("Jump"), 0) << "unknown axes read zero";
}

TEST_F(InputTest, FocusLossReleasesEverything) {
  Input::SimulateKeyDown(KeyCode::W);
  Input::SimulateMouseButton(0, true, {10, 10});
  world.Step();
  world.Step();
  FrameHooks::Raise(AppEvent::FocusLost);
  world.Step();
  // The loss shows up as an ordinary key release on the next frame, but the mouse's finger is
  // Canceled instead of Ended, so it can be told apart from a real lift.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  Input::SimulateText("a");
  // One character of three UTF-8 bytes. The texts of a frame are joined in posting order, with the
  // bytes unchanged.
  Input::SimulateText("\xe4\xbd\xa0");
  world.Step();
  EXPECT_EQ(Input::inputString(), "a\xe4\xbd\xa0");
  world.Step();
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    // This also proves that names are unique: if two codes shared a name, at least one of them
    // would not come back as itself.
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k);
  }
  EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("NoSuchKey"), KeyCode::None);
}

}  // namespace
}  // namespace engine::testing
