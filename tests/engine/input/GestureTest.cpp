// Gesture sequences from touches: start, swipe, up; long taps; taps; handler lifetimes.
#include "engine/core/Time.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::testing {
namespace {

using G = GestureType;

// Tests post raw touches and compare the gestures that come out with an expected sequence. The
// Touch helper posts one phase and steps one frame, so each call is one frame of a finger's life.
// Tests that need two fingers to act in the same frame call Input::SimulateTouch directly and step
// once. Screen-size sources and the over-UI test are static hooks, so a test that sets one puts
// null back at the end.
class GestureTest : public InputTest {
 protected:
  GestureRecorder rec;
  void Touch(TouchPhase p, Vector2 pos, int finger = 1) {
    Input::SimulateTouch(finger, p, pos);
    world.Step();
  }
};

TEST_F(GestureTest, StartSwipeAndUp) {
  Touch(TouchPhase::Began, {100, 360});
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::TouchStart}));
  // 100 / 1280 across and 360 / 720 up, which gives (0.078125, 0.5).
  EXPECT_EQ(rec.events[0].normalized, Vector2(100.0f / 1280, 0.5f));

  Touch(TouchPhase::Moved, {110, 360});  // within the stationary tolerance
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::TouchStart}));
  // The Began frame yields TouchStart alone, so two frames with the finger down give just one
  // TouchDown.
  EXPECT_EQ(rec.Count(G::TouchDown), 1);

  // Now 40 pixels from the start, the finger leaves the tolerance, and this one frame raises both
  // SwipeStart and the first Swipe. The next move adds the second Swipe.
  Touch(TouchPhase::Moved, {140, 360});
  Touch(TouchPhase::Moved, {200, 380});
  Touch(TouchPhase::Ended, {200, 380});
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::TouchStart, G::SwipeStart, G::Swipe, G::Swipe, G::SwipeEnd, G::TouchUp}));
  const GestureRecord& last = rec.events.back();
  EXPECT_EQ(last.finger, 1);
  EXPECT_EQ(last.position, Vector2(200, 380));
  EXPECT_NEAR(last.normalized.y, 380.0f / 720, 1e-6);
}

TEST_F(GestureTest, LongTapStartsOnceRepeatsAndEndsWhenTheFingerMoves) {
  Touch(TouchPhase::Began, {640, 300});
  // The threshold lies between the two waits: 0.9 s is too short, and 1.1 s in total is enough.
  world.StepSeconds(0.9);
  EXPECT_EQ(rec.Count(G::LongTapStart), 0);
  world.StepSeconds(0.2);
  EXPECT_EQ(rec.Count(G::LongTapStart), 1);
  int repeats = rec.Count(G::LongTap);
  EXPECT_GT(repeats, 0);
  world.Step(3);
  EXPECT_EQ(rec.Count(G::LongTap), repeats + 3) << "a long tap repeats every frame it is held";
  EXPECT_EQ(rec.Count(G::LongTapStart), 1);

  rec.Clear();
  Touch(TouchPhase::Moved, {700, 300});  // becomes a swipe
  Touch(TouchPhase::Ended, {700, 300});
  // The long tap is closed before the swipe opens, and lifting the finger gives no tap.
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::LongTapEnd, G::SwipeStart, G::Swipe, G::SwipeEnd, G::TouchUp}));
}

TEST_F(GestureTest, QuickTapsAreSimpleThenDouble) {
  Touch(TouchPhase::Began, {50, 50});
  Touch(TouchPhase::Ended, {50, 50});
  // The second tap lands 2 pixels away, which is still near enough to count as a double. It
  // replaces SimpleTap for that tap and does not follow it.
  Touch(TouchPhase::Began, {52, 50});
  Touch(TouchPhase::Ended, {52, 50});
  EXPECT_EQ(rec.Types(),
            (std::vector<G>{G::TouchStart, G::SimpleTap, G::TouchUp, G::TouchStart, G::DoubleTap, G::TouchUp}));
}

TEST_F(GestureTest, FingersAreTrackedApart) {
  Input::SimulateTouch(1, TouchPhase::Began, {100, 100});
  Input::SimulateTouch(2, TouchPhase::Began, {1000, 100});
  world.Step();
  // Finger 1 rests while finger 2 moves, then lifts as a plain tap. If the two shared state,
  // finger 2's swipe would turn that tap into a SwipeEnd.
  Touch(TouchPhase::Moved, {1100, 100}, 2);
  Touch(TouchPhase::Ended, {100, 100}, 1);
  std::vector<std::pair<G, int>> seen;
  for (auto& e : rec.events)
    if (e.type != G::TouchDown) seen.emplace_back(e.type, e.finger);
  EXPECT_EQ(seen, (std::vector<std::pair<G, int>>{{G::TouchStart, 1},
                                                  {G::TouchStart, 2},
                                                  {G::SwipeStart, 2},
                                                  {G::Swipe, 2},
                                                  {G::SimpleTap, 1},
                                                  {G::TouchUp, 1}}));
}

TEST_F(GestureTest, CancelledTouchStillEndsWithTouchUp) {
  Touch(TouchPhase::Began, {100, 100});
  Touch(TouchPhase::Moved, {200, 100});
  Touch(TouchPhase::Canceled, {200, 100});
  // Cancel comes between the end of the swipe and TouchUp, so a handler that cleans up on TouchUp
  // also works for cancelled touches.
  EXPECT_EQ(rec.Types(), (std::vector<G>{G::TouchStart, G::SwipeStart, G::Swipe, G::SwipeEnd, G::Cancel, G::TouchUp}));
}

TEST_F(GestureTest, OverUiTestMarksGestures) {
  Gestures::SetOverUiTest([](const Vector2& p) { return p.x > 1000; });
  Input::SimulateTouch(1, TouchPhase::Began, {100, 100});
  Input::SimulateTouch(2, TouchPhase::Began, {1100, 100});
  world.Step();
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_FALSE(rec.events[0].overUi);
  EXPECT_TRUE(rec.events[1].overUi);
  EXPECT_TRUE(Gestures::IsFingerOverUi(2));
  EXPECT_FALSE(Gestures::IsFingerOverUi(7)) << "no such finger";
  Gestures::SetOverUiTest(nullptr);
}

TEST_F(GestureTest, HandlerUnsubscribedDuringDispatchIsNotCalled) {
  int second = 0, secondId = 0;
  // secondId is captured by reference because the second handler is subscribed only afterwards.
  // This handler has to run first for the test to mean anything, so the order of the two Subscribe
  // calls matters.
  int first = Gestures::Subscribe(G::TouchStart, [&](const Gesture&) { Gestures::Unsubscribe(secondId); });
  secondId = Gestures::Subscribe(G::TouchStart, [&](const Gesture&) { ++second; });
  Touch(TouchPhase::Began, {10, 10});
  EXPECT_EQ(second, 0);
  Gestures::Unsubscribe(first);
  EXPECT_EQ(Gestures::handlerCount(), kGestureTypeCount) << "only the recorder's handlers are left";
}

TEST_F(GestureTest, NormalisedPositionsFollowTheScreenSource) {
  Input::SetScreenSizeSource([] { return Vector2(800, 600); });
  Touch(TouchPhase::Began, {400, 150});
  // 400 / 800 and 150 / 600. Against the default 1280x720 the result would be (0.3125, 0.208).
  EXPECT_EQ(rec.events.at(0).normalized, Vector2(0.5f, 0.25f));
  Input::SetScreenSizeSource(nullptr);
  EXPECT_EQ(Input::screenSize(), Vector2(1280, 720));
}

}  // namespace
}  // namespace engine::testing
