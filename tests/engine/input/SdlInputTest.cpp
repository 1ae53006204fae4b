// SDL device events as Input sees them (no window: positions scale 1:1 to the screen).
#include "engine/input/sdl/SdlInput.h"
#include "engine/app/PlatformEvents.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::testing {
namespace {

// Tests build SDL events by hand and pass them through SdlInput::Translate, whose output is posted
// to Input and becomes visible at the next step. SdlInput keeps state of its own, such as which
// finger ids are taken, so it is reset along with Input around each test. The Key and Finger
// helpers start from a zeroed event and fill in only the fields that matter.
class SdlInputTest : public InputTest {
 protected:
  SdlInputTest() { SdlInput::Reset(); }
  ~SdlInputTest() override { SdlInput::Reset(); }
  void Send(const SDL_Event& e) {
    SdlInput::Translate(e, [](const InputEvent& ie) { Input::Post(ie); });
  }
  void Key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    Send(e);
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  }
};

TEST_F(SdlInputTest, KeysByPhysicalPositionWithoutRepeats) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the system back key is Escape";
  Key(SDL_KEYDOWN, SDL_SCANCODE_W, true);
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  Key(SDL_KEYUP, SDL_SCANCODE_W);
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(SdlInputTest, TheWindowsEventsReachInput) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_Z;
  // Takes the window's route in place of the Send helper, so it checks that SDL events given to
  // PlatformEvents reach Input without the test connecting them.
  PlatformEvents::Dispatch(e);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
}

TEST_F(SdlInputTest, MouseYIsFlippedAndTouchMadeMouseIsDropped) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 20;
  Send(e);
  e.button.which = SDL_TOUCH_MOUSEID;
  // The right button makes a leak visible: the left one is already held, so a second left press
  // would change nothing.
  e.button.button = SDL_BUTTON_RIGHT;
  Send(e);
  world.Step();
  // SDL counts y from the top and Input from the bottom: 720 - 20 is 700.
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 700, 0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, FingerIds::Mouse);
}

TEST_F(SdlInputTest, TouchesBecomeFingersFromOneAndFreeTheirIds) {
  Finger(SDL_FINGERDOWN, 555, 0.25f, 0.25f);
  Finger(SDL_FINGERDOWN, 777, 0.75f, 0.5f);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // SDL gives finger positions as fractions: 0.25 * 1280 is 320, and flipped, (1 - 0.25) * 720 is
  // 540.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 540));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  Finger(SDL_FINGERUP, 555, 0.25f, 0.25f);
  world.Step();
  // Device id 999 is new, yet it should get the lowest free id, 1, and not 3.
  Finger(SDL_FINGERDOWN, 999, 0.5f, 0.5f);
  world.Step(2);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_NE(Input::FindTouch(1), nullptr) << "the freed id is taken again";
}

TEST_F(SdlInputTest, ControllerButtonsPressKeysAndSticksHoldVirtualFingers) {
  DesktopControls::SetEnabled(true);
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(e);
  // SDL_Event is a union, so the button event had to be sent before the axis fields overwrite it.
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick y grows downwards, so a negative value must raise the finger.
  e.caxis.value = -32767;  // pushed up
  Send(e);
  world.Step(2);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  const Touch* move = Input::FindTouch(FingerIds::MoveStick);
  ASSERT_NE(move, nullptr);
  EXPECT_GT(move->position.y, move->rawPosition.y);
  // About 0.09 of full travel. The type and axis are still set from the event above.
  e.caxis.value = 3000;  // inside the dead zone
  Send(e);
  world.Step();
  EXPECT_EQ(Input::FindTouch(FingerIds::MoveStick)->phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace engine::testing
