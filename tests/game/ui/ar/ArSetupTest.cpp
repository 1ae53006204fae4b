// The table-top setup on scene 0: refused where the mode is not offered; with it on (recorded
// tracking) surfaces, the warning's timing, the frame on a tap, its turn and the camera maths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingArTracking.h"
#include "game/combat/avatar/GameCamera.h"
#include "game/combat/body/Body.h"
#include "game/combat/weapons/Gun.h"
#include "game/ui/ar/ArCameraManager.h"
#include "game/ui/ar/ArPlane.h"
#include "game/ui/ar/ArVideoBackground.h"
#include "game/ui/ar/MenuArSetup.h"
#include "game/ui/menus/MenuSwitchButton.h"
#include "tests/game/ui/menus/FirstSceneFixture.h"

namespace {

using namespace engine;
using game::ArCameraManager;
using game::GameController;
using game::MenuArSetup;
using game::MenuType;

// Drives the table-top setup menu in the first scene and checks the state shared by the menu, the
// camera manager and the static GameController flags. Gestures are handed straight to the menu's
// handlers in most tests, while touches sent through Gestures::Process cover the full input path.
// The base fixture keeps the mode as the scene sets it, and ArSetupModeOn switches it on before
// the menu is opened. Opening starts tracking and lends the setup camera to the manager; closing
// ends both and leaves behind an offset that the match camera uses.
constexpr const char* kMenu = "Menus/ArSetupMenu";
constexpr const char* kContent = "Menus/ArSetupMenu/Content";

Gesture GestureAt(GestureType type, Vector2 position, Vector2 delta = {}) {
  Gesture g;
  g.type = type;
  g.position = position;
  g.deltaPosition = delta;
  return g;
}
// A quaternion and its negation are the same rotation, hence the absolute value. For unit
// quaternions the limit of 0.99999 allows a difference of about half a degree.
bool Near(const Quaternion& a, const Quaternion& b) { return std::abs(Quaternion::Dot(a, b)) > 0.99999f; }
// The same release gesture serves as a tap and as the lift after a swipe. The menu tells them
// apart by isRotating.
const Gesture kTap = GestureAt(GestureType::TouchUp, {640, 360});

// A finger through the gesture facility, as the frame hands it over.
void Finger(TouchPhase phase, Vector2 at, Vector2 delta = {}) {
  // Calls share one finger id, so a Began, Moved, Ended sequence reads as a single finger. Each
  // call processes its touch at once, without a world step.
  engine::Touch t;
  t.fingerId = FingerIds::FirstDevice;
  t.phase = phase;
  t.position = at;
  t.deltaPosition = delta;
  t.deltaTime = 1.0f / 60;
  Gestures::Process({t});
}
void RealTap(Vector2 at) {
  Finger(TouchPhase::Began, at);
  Finger(TouchPhase::Ended, at);
}

class ArSetup : public menustest::FirstScene {
 protected:
  // These flags are static and outlive the fixture, so without the reset the next test in the
  // process would inherit the mode or a turned frame.
  ~ArSetup() override {
    GameController::arMode = false;
    GameController::disableAr = false;
    GameController::arTwistAngle = 0;
  }
  static MenuArSetup* Menu() { return At(kMenu)->GetComponent<MenuArSetup>(); }
  static ArCameraManager* Cameras() { return ArCameraManager::Instance(); }
  // Null means the frame is hidden, not that it is missing: arFrameTransform is dereferenced
  // either way and must be set.
  static GameObject* Frame() {
    return Menu()->arFrameTransform->gameObject().activeSelf() ? &Menu()->arFrameTransform->gameObject() : nullptr;
  }
  static std::vector<game::Body*> Bodies() {
    return Menu()->bodyParent->gameObject().GetComponentsInChildren<game::Body>(true);
  }
};

TEST_F(ArSetup, SceneZeroSwitchesTheModeOffAndNoButtonOpensTheSetup) {
  EXPECT_TRUE(GameController::disableAr);
  EXPECT_FALSE(GameController::arMode);
  ASSERT_NE(Menu(), nullptr);
  ASSERT_NE(Cameras(), nullptr);
  EXPECT_FALSE(Cameras()->enabled());
  for (auto* b : FindObjectsOfType<game::MenuSwitchButton>(true))
    EXPECT_NE(b->menuType, MenuType::AR_SETUP) << b->gameObject().name;
}

TEST_F(ArSetup, ModeOffRefusesToOpenAndTapsDoNothing) {
  // The manager carries out the switch even though the setup refuses, so the start menu closes and
  // neither content is shown until START is opened again.
  game::MenusManager::Instance()->OpenMenu(MenuType::AR_SETUP);
  world.Step();
  EXPECT_FALSE(Shown("Menus/StartMenu/Content")) << "the other menus close";
  EXPECT_FALSE(Shown(kContent));
  EXPECT_FALSE(Menu()->isOpen);
  EXPECT_FALSE(Menu()->arAnchorManager);
  EXPECT_FALSE(services->ar->sessionRunning());
  EXPECT_FALSE(Cameras()->enabled());
  EXPECT_EQ(Cameras()->m_camera.get(), nullptr);
  EXPECT_FALSE(Menu()->arSetupCamera->gameObject().activeSelf());

  // The swipe sits between two taps to show that it leaves neither an angle nor a rotating flag
  // behind, and that the tap after it still reveals nothing. The real tap repeats the check
  // through the gesture path.
  Menu()->OnPosition(kTap);
  Menu()->OnRotate(GestureAt(GestureType::Swipe, {700, 360}, {60, 0}));
  Menu()->OnPosition(kTap);
  RealTap({640, 360});
  world.Step();
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_TRUE(Bodies().empty());
  EXPECT_FALSE(Menu()->isRotating);
  EXPECT_EQ(Menu()->twistAngle, 0);

  // Whoever enables the camera manager, it stays off.
  Cameras()->SetEnabled(true);
  EXPECT_FALSE(Cameras()->enabled());

  game::MenusManager::Instance()->OpenMenu(MenuType::START);
  EXPECT_TRUE(Shown("Menus/StartMenu/Content"));
  EXPECT_FALSE(Shown(kContent));
  // Closing a menu that was really open computes an offset from the frame; here nothing was
  // opened, so it must still be zero.
  EXPECT_EQ(Cameras()->transformOffset, Vector3::zero);
}

class ArSetupModeOn : public ArSetup {
 protected:
  // The base constructors have finished when this body runs, so these values replace what they
  // left. They must be in place before Open, because the menu refuses to open with the mode off.
  ArSetupModeOn() {
    GameController::disableAr = false;
    GameController::arMode = true;
  }
  void Open() {
    game::MenusManager::Instance()->OpenMenu(MenuType::AR_SETUP);
    world.Step();
  }
  // There is no direct close: opening another menu is what closes the setup.
  void Close() {
    game::MenusManager::Instance()->OpenMenu(MenuType::START);
    world.Step();
  }
  static ArPlane Plane(int id) { return {id, Vector3(0, 0, 0.5f), Quaternion::identity, Vector2(0.4f, 0.4f)}; }
  static bool WarningShown() { return Shown("Menus/ArSetupMenu/Content/Warning"); }
};

TEST_F(ArSetupModeOn, OpeningStartsDetectionOnTheSetupCamera) {
  Open();
  EXPECT_TRUE(Shown(kContent));
  EXPECT_TRUE(Menu()->isOpen);
  EXPECT_TRUE(services->ar->sessionRunning());
  EXPECT_TRUE(Cameras()->enabled());
  EXPECT_EQ(Cameras()->m_camera.get(), Menu()->arSetupCamera.get());
  EXPECT_FALSE(Cameras()->transformedMode);
  EXPECT_NE(Menu()->arSetupCamera->GetComponent<game::ArVideoBackground>(), nullptr);
  EXPECT_EQ(game::ArPlane::arCamera.get(), Menu()->arSetupCamera.get());
  EXPECT_TRUE(Menu()->arSetupCamera->gameObject().activeInHierarchy());
  EXPECT_EQ(Frame(), nullptr) << "hidden until the first tap";
}

TEST_F(ArSetupModeOn, SurfacesRegisterWhileTrackedAndTheWarningWaitsThreeSeconds) {
  Open();
  const float opened = Menu()->openTime;
  // 2.9 seconds stays below the limit of three even with the step taken in Open, and the further
  // 0.2 passes it.
  world.StepSeconds(2.9);
  EXPECT_FALSE(WarningShown());
  world.StepSeconds(0.2);
  EXPECT_GT(Time::time - opened, 3.0f);
  EXPECT_TRUE(WarningShown());

  services->ar->scriptedPlanes = {Plane(1), Plane(2)};
  world.Step();
  ASSERT_EQ(Menu()->planes.size(), 2u);
  GameObject* plane = GameObject::Find("Plane 1");
  ASSERT_NE(plane, nullptr);
  EXPECT_NE(plane->GetComponent<game::ArPlane>(), nullptr);
  EXPECT_EQ(plane->transform().position(), Vector3(0, 0, 0.5f));
  // The step before this one created the planes; the warning is checked after one more, once the
  // menu has run with planes in its list.
  world.Step();
  EXPECT_FALSE(WarningShown());

  plane->SetActive(false);
  EXPECT_EQ(Menu()->planes.size(), 1u) << "a disabled plane leaves the list";
  plane->SetActive(true);
  // Whether or not enabling has already listed the plane, this call must leave a single entry for
  // it, which makes two together with plane 2.
  Menu()->RegisterPlane(plane->GetComponent<game::ArPlane>());
  EXPECT_EQ(Menu()->planes.size(), 2u) << "registered once";

  // Dropping plane 1 from the script must remove it from the list and also from the scene, so the
  // pointer to it must not be used after these steps.
  services->ar->scriptedPlanes = {Plane(2)};
  world.Step(2);
  EXPECT_EQ(Menu()->planes.size(), 1u);
  EXPECT_EQ(GameObject::Find("Plane 1"), nullptr);

  Close();
  EXPECT_FALSE(services->ar->sessionRunning());
  EXPECT_FALSE(Menu()->arAnchorManager);
  EXPECT_TRUE(Menu()->planes.empty());
  EXPECT_EQ(GameObject::Find("Plane 2"), nullptr);
}

TEST_F(ArSetupModeOn, ReopeningHidesTheWarningAndRestartsItsClock) {
  Open();
  world.StepSeconds(3.5);
  EXPECT_TRUE(WarningShown());
  Close();
  Open();
  EXPECT_FALSE(WarningShown());
  // Without a restart the clock would stand at 3.5 plus 2.5, or 6 seconds, and the warning would
  // show. Counted from the second opening it is still below three.
  world.StepSeconds(2.5);
  EXPECT_FALSE(WarningShown());
}

TEST_F(ArSetupModeOn, TheFirstTapShowsTheFrameAndBuildsTheCharacterOnce) {
  Open();
  Menu()->OnPosition(kTap);
  ASSERT_NE(Frame(), nullptr);
  ASSERT_EQ(Bodies().size(), 1u);
  // The pointer is kept to compare identity later: a rebuilt character would also leave a count of
  // one.
  game::Body* body = Bodies()[0];
  EXPECT_EQ(body->transform().localPosition(), Vector3::zero);
  EXPECT_EQ(body->GetComponentInChildren<game::Gun>(true), nullptr) << "the pistol waits for the end of the frame";
  world.Step();
  EXPECT_NE(body->GetComponentInChildren<game::Gun>(true), nullptr);
  EXPECT_EQ(body->gameObject().layer(), Layers::AR);

  Menu()->OnPosition(kTap);
  world.Step();
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_EQ(Bodies()[0], body) << "later taps do not rebuild";
}

TEST_F(ArSetupModeOn, SwipesTurnOnlyAShownFrameAndTheirEndStoresTheAngle) {
  Open();
  Menu()->OnRotate(GestureAt(GestureType::Swipe, {700, 360}, {60, 0}));
  EXPECT_FALSE(Menu()->isRotating);
  EXPECT_EQ(Menu()->twistAngle, 0);

  Menu()->OnPosition(kTap);
  world.Step();
  // Only the horizontal movement counts, at one degree per unit: 30 plus 15 gives 45, while the
  // vertical 4 and -2 are ignored. GameController keeps its old angle until the swipe ends.
  Menu()->OnRotate(GestureAt(GestureType::Swipe, {670, 360}, {30, 4}));
  Menu()->OnRotate(GestureAt(GestureType::Swipe, {685, 360}, {15, -2}));
  EXPECT_TRUE(Menu()->isRotating);
  EXPECT_FLOAT_EQ(Menu()->twistAngle, 45);
  EXPECT_TRUE(Near(Menu()->arFrameTransform->rotation(), Quaternion::Euler(0, 45, 0)));
  EXPECT_EQ(GameController::arTwistAngle, 0);
  Menu()->OnRotateEnd(GestureAt(GestureType::SwipeEnd, {685, 360}));
  EXPECT_FLOAT_EQ(GameController::arTwistAngle, 45);

  // The touch release that ends the swipe only clears the flag.
  game::Body* body = Bodies()[0];
  Menu()->OnPosition(kTap);
  EXPECT_FALSE(Menu()->isRotating);
  world.Step();
  EXPECT_EQ(Bodies()[0], body);

  Close();
  Open();
  EXPECT_FLOAT_EQ(Menu()->twistAngle, 45);
  EXPECT_TRUE(Near(Menu()->arFrameTransform->rotation(), Quaternion::Euler(0, 45, 0)));
}

TEST_F(ArSetupModeOn, ClosingHandsTheOffsetAndTheMatchCameraIsScaledAndShifted) {
  Open();
  Menu()->OnPosition(kTap);
  // Closing multiplies the frame's position by 30, so (0.1, 0, 0.2) becomes the offset (3, 0, 6)
  // expected below.
  Menu()->arFrameTransform->SetPosition(Vector3(0.1f, 0, 0.2f));
  Camera* setupCamera = Menu()->arSetupCamera.get();
  setupCamera->transform().SetLocalPosition(Vector3(0.2f, 0.3f, 0.4f));
  world.Step();
  EXPECT_EQ(setupCamera->transform().localPosition(), Vector3(0.2f, 0.3f, 0.4f)) << "no transform while setting up";

  Close();
  EXPECT_TRUE(Vector3::Distance(Cameras()->transformOffset, Vector3(3, 0, 6)) < 1e-5f) << Cameras()->transformOffset;
  EXPECT_TRUE(Cameras()->transformedMode);
  EXPECT_EQ(Cameras()->m_camera.get(), nullptr);
  EXPECT_EQ(setupCamera->GetComponent<game::ArVideoBackground>(), nullptr);
  EXPECT_FALSE(setupCamera->gameObject().activeSelf()) << "the setup view draws only while open";
  EXPECT_NE(Frame(), nullptr) << "the frame keeps its character until the next opening";

  // The match's table-top camera, fields first as the scene loader sets them.
  GameObject* g = GameObject::Create("AR Camera");
  // The object stays inactive until isArCamera is set, so that the component already knows its
  // role when it is enabled and claims the manager's camera slot.
  g->SetActive(false);
  g->AddComponent<Camera>();
  auto* gameCamera = g->AddComponent<game::GameCamera>();
  gameCamera->isArCamera = true;
  g->SetActive(true);
  world.Step();
  ASSERT_EQ(Cameras()->m_camera.get(), g->GetComponent<Camera>());
  EXPECT_NE(g->GetComponent<game::ArVideoBackground>(), nullptr);
  // The position is set again because the previous step has already run with this camera in place.
  // One step then gives (0.2, 0.3, 0.4) times 30, which is (6, 9, 12), less the offset (3, 0, 6):
  // (3, 9, 6).
  g->transform().SetLocalPosition(Vector3(0.2f, 0.3f, 0.4f));
  world.Step();
  EXPECT_TRUE(Vector3::Distance(g->transform().localPosition(), Vector3(3, 9, 6)) < 1e-5f)
      << g->transform().localPosition();

  gameCamera->TearDown();
  EXPECT_EQ(Cameras()->m_camera.get(), nullptr);
  EXPECT_EQ(g->GetComponent<game::ArVideoBackground>(), nullptr);
  g->transform().SetLocalPosition(Vector3(0.2f, 0.3f, 0.4f));
  world.Step();
  EXPECT_EQ(g->transform().localPosition(), Vector3(0.2f, 0.3f, 0.4f)) << "without a camera the step does nothing";
}

TEST_F(ArSetupModeOn, TouchesReachTheMenuThroughTheGestureFacility) {
  Open();
  RealTap({640, 360});
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Bodies().size(), 1u);
  Finger(TouchPhase::Began, {100, 300});
  Finger(TouchPhase::Moved, {160, 300}, {60, 0});
  EXPECT_TRUE(Menu()->isRotating);
  EXPECT_FLOAT_EQ(Menu()->twistAngle, 60);
  // One lift has to produce two effects: the end of the swipe stores the angle of 60, and the
  // release clears isRotating instead of acting as a tap.
  Finger(TouchPhase::Ended, {160, 300});
  EXPECT_FLOAT_EQ(GameController::arTwistAngle, 60);
  EXPECT_FALSE(Menu()->isRotating) << "the release after the swipe clears the flag";
}

}  // namespace
