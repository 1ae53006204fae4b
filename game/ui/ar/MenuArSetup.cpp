// The table-top setup menu: opening and closing in either mode, surfaces, the frame and its turn.
#include "game/ui/ar/MenuArSetup.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/Util.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/ar/ArCameraManager.h"
#include "game/ui/ar/ArPlane.h"
#include "game/ui/menus/MenuArena.h"

namespace game {

// Runs the table-top setup from opening to closing. Opening hands the video background to the
// setup camera and starts a plane session, which Update keeps in step while surface objects
// register themselves. A tap shows the frame and fills it with the player's dressed avatar, and
// swipes turn it. Closing turns the frame's position into the camera manager's offset and ends the
// session. Gesture handlers follow the component's enabled state rather than the menu being open,
// so each handler checks for itself whether it applies.
MF_COMPONENT(MenuArSetup);

void MenuArSetup::Describe(engine::TypeBuilder& t) {
  Menu::Describe(t);
  t.Field("arSetupCamera", &MenuArSetup::arSetupCamera)
      .Field("planePrefab", &MenuArSetup::planePrefab)
      .Field("arFrameTransform", &MenuArSetup::arFrameTransform)
      .Field("warningMessage", &MenuArSetup::warningMessage)
      .Field("bodyParent", &MenuArSetup::bodyParent);
}

void MenuArSetup::Awake() {
  Menu::Awake();
  _instance = this;
}

void MenuArSetup::OnEnable() {
  using engine::GestureType;
  // The lambdas capture this, so the ids are kept for OnDisable to unsubscribe them; a handler
  // left behind could run on a destroyed menu.
  gestureHandlers_ = {
      engine::Gestures::Subscribe(GestureType::TouchUp, [this](const engine::Gesture& g) { OnPosition(g); }),
      engine::Gestures::Subscribe(GestureType::Swipe, [this](const engine::Gesture& g) { OnRotate(g); }),
      engine::Gestures::Subscribe(GestureType::SwipeEnd, [this](const engine::Gesture& g) { OnRotateEnd(g); }),
  };
}

void MenuArSetup::OnDisable() {
  for (int id : gestureHandlers_) engine::Gestures::Unsubscribe(id);
  gestureHandlers_.clear();
}

void MenuArSetup::OnDestroy() {
  // The world is taking the plane objects down with everything else.
  if (arAnchorManager) arAnchorManager->Abandon();
  // With the list emptied first, the destructor has no objects left to destroy and only stops the
  // session.
  arAnchorManager.reset();
}

void MenuArSetup::OpenMenu() {
  if (GameController::disableAr) return;
  ArPlane::arCamera = arSetupCamera;
  if (engine::Transform* frame = arFrameTransform.get()) frame->gameObject().SetActive(false);
  if (MenuArena* arena = MenuArena::Instance()) arena->Hide();
  if (ArCameraManager* cameras = ArCameraManager::Instance()) {
    // Enabled before SetCamera: OnEnable may fall back to the main camera, and the call after it
    // puts the setup camera in its place.
    cameras->SetEnabled(true);
    cameras->SetCamera(arSetupCamera.get());
  }
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::OFF);
  isOpen = true;
  if (!arAnchorManager) arAnchorManager = std::make_unique<ArAnchorManager>(planePrefab);
  // During setup the camera moves in plain tracked units, the same ones the surfaces are placed
  // in. CloseMenu switches the scaling back on.
  if (ArCameraManager* cameras = ArCameraManager::Instance()) cameras->DisableTransformedMode();
  planes.clear();
  openTime = engine::Time::time;
  if (engine::GameObject* warning = warningMessage.get()) warning->SetActive(false);
  // The setup view draws only while the menu is open.
  if (engine::Camera* camera = arSetupCamera.get()) camera->gameObject().SetActive(true);
  Menu::OpenMenu();
}

void MenuArSetup::CloseMenu() {
  if (!GameController::disableAr) {
    // Closing a menu that was not open must leave the manager's camera and offset alone, so the
    // hand-back is skipped and only the base class closes.
    if (isOpen) {
      if (ArCameraManager* cameras = ArCameraManager::Instance()) {
        cameras->SetCamera(nullptr);
        cameras->EnableTransformedMode();
        // SetOffset scales the position by 30: a frame left at (0.2, 0, 0.1) gives an offset of
        // (6, 0, 3), which puts the arena's origin where the frame stood.
        if (engine::Transform* frame = arFrameTransform.get()) cameras->SetOffset(frame->position());
      }
      arAnchorManager.reset();
      // The view outlives scene loads; only the open menu draws it.
      if (engine::Camera* camera = arSetupCamera.get()) camera->gameObject().SetActive(false);
    }
    isOpen = false;
  }
  Menu::CloseMenu();
}

void MenuArSetup::RegisterPlane(ArPlane* plane) {
  if (!plane) return;
  // Each plane is listed once, however often it registers.
  if (std::find(planes.begin(), planes.end(), plane) == planes.end()) planes.emplace_back(plane);
}

void MenuArSetup::DeregisterPlane(ArPlane* plane) {
  // Also sweeps out references whose plane is already gone, so the emptiness check in Update does
  // not count them.
  planes.erase(std::remove_if(planes.begin(), planes.end(),
                              [plane](const engine::Ref<ArPlane>& p) { return p == plane || !p; }),
               planes.end());
}

void MenuArSetup::Update() {
  if (arAnchorManager) arAnchorManager->Sync();
  engine::GameObject* warning = warningMessage.get();
  if (!warning) return;
  if (planes.empty()) {
    // The delay runs from opening, not from the last surface seen: once it has passed, losing the
    // last surface brings the warning up at the next Update.
    if (!warning->activeSelf() && engine::Time::time - openTime > kWarningDelay) warning->SetActive(true);
  } else if (warning->activeSelf()) {
    warning->SetActive(false);
  }
}

bool MenuArSetup::HitTestWithResultType(const engine::Vector2& viewportPoint, ArHitTestResultType resultType) const {
  // The tracking answers only for surfaces it has found, within their extent.
  if (resultType != ArHitTestResultType::ExistingPlaneUsingExtent) return false;
  engine::Camera* camera = arSetupCamera.get();
  if (!camera) return false;
  // The hit test takes screen coordinates, so the viewport point that OnPosition made is turned
  // back through the setup camera.
  engine::Vector3 screen = camera->ViewportToScreenPoint(engine::Vector3(viewportPoint.x, viewportPoint.y, 0));
  return engine::Services::Ar().HitTest(engine::Vector2(screen.x, screen.y)).has_value();
}

void MenuArSetup::OnPosition(const engine::Gesture& gesture) {
  if (!GameController::arMode || GameController::disableAr) return;
  // A release after a swipe ends a turn and is not a tap: it skips the placing below and only
  // clears the flag, so that the next release counts again.
  if (!isRotating) {
    engine::Transform* frame = arFrameTransform.get();
    // Only a tap that finds the frame hidden fills it; later taps keep the avatar already standing
    // there.
    if (frame && !frame->gameObject().activeSelf()) {
      frame->gameObject().SetActive(true);
      RepopulateArFrame();
    }
    if (engine::Camera* camera = arSetupCamera.get()) {
      engine::Vector3 v = camera->ScreenToViewportPoint(engine::Vector3(gesture.position.x, gesture.position.y, 0));
      // What a hit should do to the frame is not decided, so the frame stays where it is.
      for (ArHitTestResultType type :
           {ArHitTestResultType::ExistingPlaneUsingExtent, ArHitTestResultType::EstimatedHorizontalPlane,
            ArHitTestResultType::FeaturePoint})
        if (HitTestWithResultType(engine::Vector2(v.x, v.y), type)) break;
    }
  }
  isRotating = false;
}

void MenuArSetup::OnRotate(const engine::Gesture& gesture) {
  engine::Transform* frame = arFrameTransform.get();
  if (!frame || !frame->gameObject().activeSelf()) return;
  isRotating = true;
  // Horizontal movement adds one for one to the yaw: at 30, a movement of 15 gives 45. The sum is
  // kept between swipes, so the next one continues from there.
  twistAngle += gesture.deltaPosition.x;
  frame->SetRotation(engine::Quaternion::Euler(0, twistAngle, 0));
}

// The angle is shared with the rest of the game only when a swipe ends; until then it stays in
// this menu.
void MenuArSetup::OnRotateEnd(const engine::Gesture&) { GameController::arTwistAngle = twistAngle; }

void MenuArSetup::RepopulateArFrame() {
  engine::Transform* parent = bodyParent.get();
  if (!parent) return;
  // Clothes are recycled before the old body is destroyed, since destroying it would take the
  // clothes still attached along with it.
  for (Clothing* c : parent->gameObject().GetComponentsInChildren<Clothing>(false)) c->Recycle();
  // Loops over a copy, so changes to the parent's own child list during destruction cannot disturb
  // it.
  const std::vector<engine::Transform*> children = parent->children();
  for (engine::Transform* child : children) engine::Object::Destroy(&child->gameObject());

  Head* head = Head::Create(Head::SelectedHeadId());
  // The head decides which body is made; without a head the male one is used.
  Body* body = Body::Create(head ? head->male : true);
  if (!body) {
    // The head is not attached to anything yet, so without a body it would be left loose in the
    // scene.
    if (head) engine::Object::Destroy(&head->gameObject());
    return;
  }
  if (auto* animator = body->GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger("Menu");
  body->transform().SetParent(parent, false);
  body->transform().SetLocalScale(engine::Vector3::one);
  body->transform().SetLocalPosition(engine::Vector3::zero);
  body->transform().SetLocalRotation(engine::Quaternion::identity);
  if (head) {
    body->RigHead(head);
    // Catalogue heads come switched off; mounted, it shows.
    head->gameObject().SetActive(true);
  }
  body->RigAimUpPivot();
  if (PrefabFactory* factory = PrefabFactory::Instance()) {
    for (Clothing::Type type : {Clothing::Type::HAT, Clothing::Type::MASK, Clothing::Type::SHIRT, Clothing::Type::PANTS,
                                Clothing::Type::SHOES}) {
      std::string id = Clothing::SelectedClothingId(type);
      // No selection for this type leaves that part of the body bare.
      if (id.empty()) continue;
      engine::GameObject* model = factory->CreateClothingPrefab(id);
      if (Clothing* c = model ? model->GetComponent<Clothing>() : nullptr) body->RigClothing(c, true, true);
    }
  }
  StartCoroutine(RigGunAtEndOfFrame(body));
}

engine::Routine MenuArSetup::RigGunAtEndOfFrame(engine::Ref<Body> forBody) {
  co_await engine::EndOfFrame{};
  // Looked up again after the wait, because the body may have been destroyed meanwhile, for
  // example by another refill of the frame.
  Body* body = forBody.get();
  engine::Transform* parent = bodyParent.get();
  if (!body || !parent) co_return;
  if (Gun* gun = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor())))
    body->RigGun(gun);
  // Set once the gun is on, so that the layer reaches head, clothes and gun as well as the body;
  // parts mounted later would keep their own.
  Util::SetLayerRecursively(&body->gameObject(), engine::Layers::AR);
  if (auto* animator = parent->GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger("idle");
}

}  // namespace game
