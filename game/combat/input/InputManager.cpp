// The move and aim sticks: gesture handlers, thumb placement on the HUD canvas and the readings.
#include "game/combat/input/InputManager.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Rect.h"
#include "engine/core/Plane.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(InputManager);

void InputManager::Describe(TypeBuilder& t) {
  t.Field("leftThumb", &InputManager::leftThumb)
      .Field("leftOrigin", &InputManager::leftOrigin)
      .Field("rightThumb", &InputManager::rightThumb)
      .Field("rightOrigin", &InputManager::rightOrigin)
      .Field("canvasOrigin", &InputManager::canvasOrigin)
      .Field("canvasRight", &InputManager::canvasRight)
      .Field("canvasTop", &InputManager::canvasTop);
}

// The instance that woke last is the one Instance() returns.
void InputManager::Awake() { inputManager = this; }

void InputManager::Start() { Reset(); }

void InputManager::OnEnable() { Subscribe(); }

// Once unsubscribed, no touch end can reach this object. The static points must therefore be
// cleared here, or MoveInput and AttackInput would go on returning the last drag.
void InputManager::OnDisable() {
  Unsubscribe();
  ReleaseSticks();
}

void InputManager::OnDestroy() { Unsubscribe(); }

void InputManager::Subscribe() {
  // Dropping the old handlers first makes a repeated call harmless: otherwise their ids would be
  // overwritten and each gesture would be handled twice. The lambdas capture this, so they must be
  // gone before the object is.
  Unsubscribe();
  handlers_ = {
      Gestures::Subscribe(GestureType::TouchStart, [this](const Gesture& g) { OnTouchStart(g); }),
      Gestures::Subscribe(GestureType::Swipe, [this](const Gesture& g) { OnTouchMove(g); }),
      Gestures::Subscribe(GestureType::TouchUp, [this](const Gesture& g) { OnTouchEnd(g); }),
      Gestures::Subscribe(GestureType::LongTap, [this](const Gesture& g) { On_LongTap(g); }),
      Gestures::Subscribe(GestureType::LongTapStart, [this](const Gesture& g) { On_LongTapStart(g); }),
      Gestures::Subscribe(GestureType::SwipeStart, [this](const Gesture& g) { OnDoubleTap(g); }),
  };
}

void InputManager::Unsubscribe() {
  for (int& id : handlers_) {
    // Zero marks an empty slot, so OnDestroy may run this again after OnDisable.
    if (id != 0) Gestures::Unsubscribe(id);
    id = 0;
  }
}

void InputManager::Reset() {
  attackStart = moveStart = curMove = Vector2();
  // An index of -1 means that no finger holds the stick, which is what OnTouchStart tests before
  // it hands one out.
  moveIndex = attackIndex = -1;
}

void InputManager::ReleaseSticks() {
  moveStart = curMove = attackStart = curAttack = Vector2();
  // The readings come from these pixel points; with start and current equal, GroundDelta returns
  // zero.
  moveStart_screen = curMove_screen = attackStart_screen = curAttack_screen = Vector3();
  moveIndex = attackIndex = -1;
}

namespace {
Vector3 Pixels(const Gesture& g) { return Vector3(g.position.x, g.position.y, 0); }
void Activate(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// Places t at a normalized screen position and then, if a constraint is given, pulls it back to
// within radius of that object. The placement works in local positions and the pull in world
// positions.
void InputManager::SetScreenPos(GameObject* t, const Vector2& pos, GameObject* constraint, float radius) {
  if (!t) return;
  if (canvasOrigin && canvasRight && canvasTop) {
    Vector3 o = canvasOrigin->localPosition();
    // The three markers span the canvas: a pos of (0.25, 0.5) lands a quarter of the way to
    // canvasRight plus half of the way to canvasTop.
    Vector3 p = o + (canvasRight->localPosition() - o) * pos.x + (canvasTop->localPosition() - o) * pos.y;
    t->transform().SetLocalPosition(p);
  }
  if (!constraint) return;
  Vector3 centre = constraint->transform().position();
  constraintVector = t->transform().position() - centre;
  // With a radius of 50, a thumb 80 units out is drawn at 50 in the same direction. Only the
  // drawing is limited: the stored touch points keep the full drag, and so do the readings.
  if (constraintVector.magnitude() > radius)
    t->transform().SetPosition(centre + constraintVector.normalized() * radius);
}

void InputManager::OnTouchStart(const Gesture& g) {
  Debug::LogVerbose("手势");
  vector = g.normalizedPosition;
  // Each half takes one finger, and a second one on the same half is ignored while the first holds
  // its stick. An x of exactly 0.5 belongs to the aim stick.
  if (vector.x < 0.5f && moveIndex == -1) {
    moveStart_screen = curMove_screen = Pixels(g);
    moveStart = curMove = g.normalizedPosition;
    moveIndex = g.fingerIndex;
    Activate(leftOrigin, true);
    Activate(leftThumb, true);
    // The origin goes first, because the thumb's limit is measured from where the origin now
    // stands.
    SetScreenPos(leftOrigin.get(), moveStart, nullptr, 0);
    SetScreenPos(leftThumb.get(), curMove, leftOrigin.get(), thumbUiRadius);
  } else if (vector.x >= 0.5f && attackIndex == -1) {
    attackStart_screen = curAttack_screen = Pixels(g);
    attackStart = curAttack = g.normalizedPosition;
    attackIndex = g.fingerIndex;
    Activate(rightOrigin, true);
    Activate(rightThumb, true);
    SetScreenPos(rightOrigin.get(), attackStart, nullptr, 0);
    SetScreenPos(rightThumb.get(), curAttack, rightOrigin.get(), thumbUiRadius);
  }
}

void InputManager::OnTouchMove(const Gesture& g) {
  // Matching by finger and not by position lets a drag cross the middle of the screen without
  // changing sticks.
  if (g.fingerIndex == moveIndex) {
    curMove_screen = Pixels(g);
    curMove = g.normalizedPosition;
    SetScreenPos(leftThumb.get(), curMove, leftOrigin.get(), thumbUiRadius);
  } else if (g.fingerIndex == attackIndex) {
    curAttack_screen = Pixels(g);
    curAttack = g.normalizedPosition;
    SetScreenPos(rightThumb.get(), curAttack, rightOrigin.get(), thumbUiRadius);
  }
}

void InputManager::OnTouchEnd(const Gesture& g) {
  // The lift of a finger that holds neither stick changes nothing. Clearing start and current
  // together brings the reading back to zero.
  if (g.fingerIndex == moveIndex) {
    moveIndex = -1;
    moveStart = curMove = Vector2();
    moveStart_screen = curMove_screen = Vector3();
    Activate(leftOrigin, false);
    Activate(leftThumb, false);
  } else if (g.fingerIndex == attackIndex) {
    attackIndex = -1;
    attackStart = curAttack = Vector2();
    attackStart_screen = curAttack_screen = Vector3();
    Activate(rightOrigin, false);
    Activate(rightThumb, false);
  }
}

// Zeroing only the current point would aim at the ground under the screen's corner, and a long
// tap fires every frame while any finger rests, so another finger resting would pin the aim.
// The aim finger's own long tap means "no aim": the stick reads zero until it moves again.
void InputManager::On_LongTap(const Gesture& g) {
  if (g.fingerIndex != attackIndex) return;
  curAttack = attackStart;
  curAttack_screen = attackStart_screen;
}

void InputManager::On_LongTapStart(const Gesture& g) { On_LongTap(g); }

void InputManager::OnDoubleTap(const Gesture& g) {
  // Runs on SwipeStart, so each new swipe, whichever finger makes it, rewrites the flag. The
  // bounds are raw pixels and exclusive: x = 400 gives false.
  Isa = g.position.y > 500 && g.position.x > 400 && g.position.x < 700;
}

// Casts both pixels through the main camera onto the plane y = 0 and returns the offset between
// the two points, with world z as the result's y. The length is in world units and is not
// normalized. No camera, an empty viewport or a ray without a ground point gives zero.
Vector2 InputManager::GroundDelta(const Vector3& startPixels, const Vector3& currentPixels) {
  // Both rays through one pixel meet the ground in one point: a free or resting stick.
  if (startPixels == currentPixels) return Vector2();
  Camera* cam = Camera::main();
  if (!cam) return Vector2();
  const Rect r = cam->pixelRect();
  if (r.width <= 0 || r.height <= 0) return Vector2();
  Vector3 a, b;
  if (cam->orthographic) {
    Plane ground(Vector3::up, Vector3::zero);
    auto onGround = [&](const Vector3& pixels, Vector3& out) {
      Ray ray = cam->ScreenPointToRay(pixels);
      float enter = 0;
      // A miss is dropped only if enter is still 0; a miss that did report a distance still yields
      // a point.
      if (!ground.Raycast(ray, enter) && enter == 0) return false;
      out = ray.GetPoint(enter);
      return true;
    };
    if (!onGround(startPixels, a) || !onGround(currentPixels, b)) return Vector2();
  } else {
    // The camera's pose and lens once for both rays (the stick is read every frame).
    const Transform& ct = cam->transform();
    const Vector3 eye = ct.position();
    const Quaternion turn = ct.rotation();
    // Half the height of the view at distance 1 from the eye; times aspect it is half the width.
    const float t = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float aspect = r.width / r.height;
    auto onGround = [&](const Vector3& pixels, Vector3& out) {
      // Maps the pixel to -1..1 across the viewport: x = 750 in a viewport 1000 wide that starts
      // at 0 gives 0.5.
      float nx = (pixels.x - r.x) / r.width * 2 - 1;
      float ny = (pixels.y - r.y) / r.height * 2 - 1;
      Vector3 dir = turn * Vector3(nx * t * aspect, ny * t, 1);
      // A ray almost parallel to the ground would divide by nearly zero below.
      if (std::fabs(dir.y) < 1e-7f) return false;
      // Stretches the ray until its height is 0: an eye at height 10 and a dir.y of -0.5 give a
      // factor of 20.
      out = eye + dir * (-eye.y / dir.y);
      return true;
    };
    if (!onGround(startPixels, a) || !onGround(currentPixels, b)) return Vector2();
  }
  return Vector2(b.x - a.x, b.z - a.z);
}

Vector2 InputManager::MoveInput() {
  // Freezing hides only the reading. The handlers keep tracking the fingers, so a drag still held
  // when Unfreeze is called counts at once.
  if (freeze) return Vector2();
  return GroundDelta(moveStart_screen, curMove_screen);
}

Vector2 InputManager::AttackInput() {
  if (freeze) return Vector2();
  return GroundDelta(attackStart_screen, curAttack_screen);
}

}  // namespace game
