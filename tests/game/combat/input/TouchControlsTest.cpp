// The move and aim sticks driven by real touches through the gesture facility, their readings
// through a fixed camera, the look stick and the drag threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/core/Time.h"
#include "game/combat/input/DragThreshholdSetter.h"
#include "game/combat/input/InputManager.h"
#include "game/combat/input/Joystick.h"

namespace {

using namespace engine;
using game::InputManager;

// A camera 10 units above the origin looking straight down (screen up is world +z), and the
// controls with thumb and origin images on a 1280 x 720 canvas.
class Controls : public ::testing::Test {
 protected:
  // Places the camera, the canvas marks and the controls by hand, then runs one frame so that they
  // have started before the first touch. With the marks at 1280 and 720 a canvas unit equals a
  // pixel, and thumb positions can be compared with touch positions directly. The frozen state is
  // static and outlives a fixture, so it is cleared here and again in the destructor.
  Controls() {
    Screen::SetSize(1280, 720);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vector3(0, 10, 0));
    cam->transform().SetEulerAngles(Vector3(90, 0, 0));
    cam->AddComponent<Camera>();
    GameObject* hud = GameObject::Create("Hud");
    auto point = [&](const char* name, Vector3 p) {
      GameObject* g = GameObject::Create(name);
      g->transform().SetParent(&hud->transform());
      g->transform().SetLocalPosition(p);
      return g;
    };
    GameObject* o = point("CanvasOrigin", Vector3(0, 0, 0));
    GameObject* r = point("CanvasRight", Vector3(1280, 0, 0));
    GameObject* t = point("CanvasTop", Vector3(0, 720, 0));
    im = hud->AddComponent<InputManager>();
    im->canvasOrigin = &o->transform();
    im->canvasRight = &r->transform();
    im->canvasTop = &t->transform();
    im->leftOrigin = point("LeftOrigin", Vector3());
    im->leftThumb = point("LeftThumb", Vector3());
    im->rightOrigin = point("RightOrigin", Vector3());
    im->rightThumb = point("RightThumb", Vector3());
    InputManager::Unfreeze();
    world.Step();
  }
  ~Controls() override {
    InputManager::Unfreeze();
    Screen::Reset();
  }
  // Runs a frame after the event, so events sent through this helper arrive in separate frames and
  // in the order written.
  void Touch(int finger, TouchPhase phase, Vector2 pixels) {
    Input::SimulateTouch(finger, phase, pixels);
    world.Step();
  }

  engine::testing::TestWorld world;
  // Belongs to the hud object in the scene; the fixture only borrows it.
  InputManager* im = nullptr;
};

struct ScriptStep {
  int finger;
  TouchPhase phase;
  float nx;  // normalised x; y is always the middle of the screen
};
// A script of touches and the finger id expected to hold each stick afterwards, with -1 for a free
// stick.
struct OwnerCase {
  const char* name;
  std::vector<ScriptStep> script;
  int moveIndex;
  int attackIndex;
};

TEST_F(Controls, GestureScriptsGiveTheStickOwners) {
  const OwnerCase cases[] = {
      {"left half takes the move stick", {{1, TouchPhase::Began, 0.2f}}, 1, -1},
      {"right half takes the aim stick", {{1, TouchPhase::Began, 0.8f}}, -1, 1},
      {"exactly the middle is the aim half", {{1, TouchPhase::Began, 0.5f}}, -1, 1},
      {"just left of the middle is the move half", {{1, TouchPhase::Began, 0.499f}}, 1, -1},
      {"one finger per half", {{1, TouchPhase::Began, 0.1f}, {2, TouchPhase::Began, 0.9f}}, 1, 2},
      {"a second left finger is ignored, also by the aim stick",
       {{1, TouchPhase::Began, 0.1f}, {2, TouchPhase::Began, 0.3f}},
       1,
       -1},
      {"the ignored finger's release changes nothing",
       {{1, TouchPhase::Began, 0.1f}, {2, TouchPhase::Began, 0.3f}, {2, TouchPhase::Ended, 0.3f}},
       1,
       -1},
      {"the holder's release frees the stick", {{1, TouchPhase::Began, 0.1f}, {1, TouchPhase::Ended, 0.1f}}, -1, -1},
      {"a freed half takes the next finger",
       {{1, TouchPhase::Began, 0.1f}, {1, TouchPhase::Ended, 0.1f}, {3, TouchPhase::Began, 0.2f}},
       3,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The middle is at pixel 640: 0.499 gives 638.72 and falls to the move stick, while 0.5 gives
    // exactly 640 and falls to the aim stick.
    for (const auto& s : c.script) Touch(s.finger, s.phase, Vector2(s.nx * 1280, 360));
    EXPECT_EQ(im->moveIndex, c.moveIndex);
    EXPECT_EQ(im->attackIndex, c.attackIndex);
    // Lifts the three fingers whether or not the row used them. The release point lies on the move
    // half even for a finger holding the aim stick, so a stick has to be freed by finger id and
    // not by position.
    for (int f : {1, 2, 3}) Touch(f, TouchPhase::Ended, Vector2(0, 0));
    // A stick still held here would spoil the rows that follow, so the test stops instead of going
    // on.
    ASSERT_EQ(im->moveIndex, -1);
    ASSERT_EQ(im->attackIndex, -1);
  }
}

TEST_F(Controls, ReadingsAreGroundVectorsThroughTheCamera) {
  // 360 pixels from the centre are tan(30 deg) x 10 units on the ground.
  const float unitsPerPixel = 5.7735027f / 360.0f;
  Touch(1, TouchPhase::Began, Vector2(320, 360));
  // The finger travels 180 pixels from where it went down, which is about 2.89 units on the
  // ground.
  Touch(1, TouchPhase::Moved, Vector2(500, 360));
  Vector2 m = InputManager::MoveInput();
  EXPECT_NEAR(m.x, 180 * unitsPerPixel, 1e-3);
  EXPECT_NEAR(m.y, 0, 1e-4);
  Touch(2, TouchPhase::Began, Vector2(960, 300));
  Touch(2, TouchPhase::Moved, Vector2(960, 400));
  Vector2 a = InputManager::AttackInput();
  EXPECT_NEAR(a.x, 0, 1e-4);
  EXPECT_NEAR(a.y, 100 * unitsPerPixel, 1e-3);  // screen up is world forward
  // Freezing hides the readings but keeps the touches: after Unfreeze the same drag reads as
  // before without a new event.
  InputManager::Freeze();
  EXPECT_EQ(InputManager::MoveInput(), Vector2());
  EXPECT_EQ(InputManager::AttackInput(), Vector2());
  InputManager::Unfreeze();
  EXPECT_NEAR(InputManager::MoveInput().x, 180 * unitsPerPixel, 1e-3);
  Touch(1, TouchPhase::Ended, Vector2(500, 360));
  EXPECT_EQ(InputManager::MoveInput(), Vector2());
}

TEST_F(Controls, DisablingReleasesBothSticks) {
  Touch(1, TouchPhase::Began, Vector2(100, 300));
  Touch(1, TouchPhase::Moved, Vector2(300, 300));
  Touch(2, TouchPhase::Began, Vector2(1000, 300));
  Touch(2, TouchPhase::Moved, Vector2(1100, 300));
  ASSERT_NE(InputManager::MoveInput(), Vector2());
  // No frame runs between the two calls, so the release has to happen in the switching itself and
  // not in a later update.
  im->SetEnabled(false);
  im->SetEnabled(true);
  EXPECT_EQ(im->moveIndex, -1);
  EXPECT_EQ(im->attackIndex, -1);
  EXPECT_EQ(InputManager::MoveInput(), Vector2());
  EXPECT_EQ(InputManager::AttackInput(), Vector2());
  // The fingers still down are not sticks any more; a fresh touch is.
  Touch(1, TouchPhase::Moved, Vector2(400, 300));
  EXPECT_EQ(InputManager::MoveInput(), Vector2());
  Touch(3, TouchPhase::Began, Vector2(200, 300));
  EXPECT_EQ(im->moveIndex, 3);
}

TEST_F(Controls, ThumbIsClampedWhileTheReadingFollowsTheFinger) {
  Touch(1, TouchPhase::Began, Vector2(200, 300));
  Touch(1, TouchPhase::Moved, Vector2(600, 300));
  Vector3 origin = im->leftOrigin->transform().position();
  Vector3 thumb = im->leftThumb->transform().position();
  EXPECT_NEAR(origin.x, 200, 1e-3);
  // The finger is 400 pixels from the origin but the thumb stops at 250, which is 50 from the
  // origin at 200. The ground reading below still uses all 400 pixels, about 6.4 units.
  EXPECT_NEAR(Vector3::Distance(origin, thumb), InputManager::thumbUiRadius, 1e-3);
  EXPECT_NEAR(thumb.x, 250, 1e-3);
  // The stored position is a fraction of the screen's width, here 600 of 1280, or 0.46875.
  EXPECT_NEAR(InputManager::curMove.x, 600.0f / 1280.0f, 1e-5);
  EXPECT_NEAR(InputManager::MoveInput().x, 400 * 5.7735027f / 360.0f, 1e-3);
  EXPECT_TRUE(im->leftThumb->activeSelf());
  Touch(1, TouchPhase::Ended, Vector2(600, 300));
  EXPECT_FALSE(im->leftThumb->activeSelf());
  EXPECT_FALSE(im->leftOrigin->activeSelf());
}

TEST_F(Controls, LongTapsNeverAimAtTheScreenCorner) {
  // The aim finger resting where it went down: its long tap reads zero.
  Touch(2, TouchPhase::Began, Vector2(900, 300));
  // Waits 0.2 s beyond the long-tap time, so the gesture has certainly been recognised by the time
  // the aim is read.
  world.StepSeconds(Gestures::settings().longTapTime + 0.2);
  EXPECT_EQ(InputManager::AttackInput(), Vector2());
  EXPECT_EQ(im->attackIndex, 2);
  // Another finger resting on the move half leaves a dragged aim as it is.
  Touch(2, TouchPhase::Moved, Vector2(1000, 300));
  Touch(1, TouchPhase::Began, Vector2(200, 300));
  world.StepSeconds(Gestures::settings().longTapTime + 0.2);
  EXPECT_NEAR(InputManager::AttackInput().x, 100 * 5.7735027f / 360.0f, 1e-3);
  // The start stays where the aim finger went down; the other finger's touch at 200 must not
  // replace it.
  EXPECT_EQ(InputManager::attackStart_screen, Vector3(900, 300, 0));
}

TEST_F(Controls, LookDragsTurnTheYawOnly) {
  GameObject* area = GameObject::Create("LookArea");
  auto* look = area->AddComponent<game::Joystick>();
  world.Step();
  // The quaternion is static and may hold a value from earlier use, so it is reset here and once
  // more at the end.
  game::Joystick::quaternion = Quaternion::identity;
  EXPECT_EQ(game::Joystick::Qu(), Quaternion::identity);
  EXPECT_FLOAT_EQ(look->lookSensitivity, 5.0f);  // 1280 pixels wide
  PointerEventData e;
  e.position = Vector2(700, 300);
  // The pointer handlers are called directly, without the gesture facility; LookDown gives the
  // point from which the next move is measured.
  look->LookDown(e);
  e.position = Vector2(740, 500);
  look->LookMove(e);
  float dt = Time::deltaTime;
  // A drag of 40 pixels right and 200 up is scaled by the sensitivity of 5 and the frame time, and
  // the upward part counts as negative. No frame runs in between, so the time read above is the
  // one LookMove used.
  EXPECT_NEAR(look->rotY, 40 * 5 * dt, 1e-4);
  EXPECT_NEAR(look->rotX, -200 * 5 * dt, 1e-4);
  Vector3 euler = game::Joystick::Qu().eulerAngles();
  // The pitch in rotX has changed by now, yet the quaternion handed out carries only the yaw.
  EXPECT_NEAR(euler.x, 0, 1e-3);
  EXPECT_NEAR(euler.y, 40 * 5 * dt, 1e-3);
  // Keeps dragging upward far past the limit, to show that rotX stops at -80.
  for (int i = 0; i < 50; ++i) {
    e.position.y += 400;
    look->LookMove(e);
  }
  EXPECT_FLOAT_EQ(look->rotX, -80);
  game::Joystick::quaternion = Quaternion::identity;
}

TEST(DragThreshold, FollowsTheScreenDensity) {
  // A density of zero or below gives the same 5 as ordinary low ones, so 5 acts as the floor. The
  // pair 381 and 382 pins the point where the result steps up to 6.
  const std::pair<float, int> table[] = {{0, 5}, {-10, 5}, {160, 5}, {381, 5}, {382, 6}, {480, 7}, {1000, 15}};
  for (auto [dpi, expected] : table) EXPECT_EQ(game::DragThreshholdSetter::ThresholdFor(dpi), expected) << dpi;
}

}  // namespace
