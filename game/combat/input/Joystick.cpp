// The look stick's pointer handlers and the persistent look rotation.
#include "game/combat/input/Joystick.h"

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(Joystick);

void Joystick::Describe(TypeBuilder& t) {
  t.Field("lookSensitivity", &Joystick::lookSensitivity)
      .Field("clampAngle", &Joystick::clampAngle)
      .Field("maxJoyDist", &Joystick::maxJoyDist)
      .Field("isLookArea", &Joystick::isLookArea);
}

// Scales the template's value to the screen's width: 5 stays 5 at 1280 pixels and becomes 10 at
// 2560. It multiplies the field in place, so running it twice would scale twice.
void Joystick::Start() { lookSensitivity *= static_cast<float>(Screen::width()) / 1280.0f; }

void Joystick::LookDown(const PointerEventData& data) {
  lookStartPos = data.position;
  lookFingerPos = data.position;
}

void Joystick::LookMove(const PointerEventData& data) {
  Debug::LogVerbose("移动视角");
  // The start point moves along with the finger, so d is the step since the last event and not the
  // whole drag.
  Vector2 d = data.position - lookStartPos;
  lookStartPos = lookFingerPos = data.position;
  float dt = Time::deltaTime;
  // A step of 20 pixels at sensitivity 5 and a frame of 0.02 s turns the yaw by 2 degrees.
  rotY += d.x * lookSensitivity * dt;
  rotX = Mathf::Clamp(rotX - d.y * lookSensitivity * dt, -clampAngle, clampAngle);
  // Only the yaw goes into the shared rotation; the clamped pitch stays in rotX.
  quaternion = Quaternion::Euler(0, rotY, 0);
}

// Nothing to reset: the view keeps the rotation it was left with.
void Joystick::LookUp(const PointerEventData&) {}

void Joystick::JoyDown(const PointerEventData& data) { joyStartPos = data.position; }

void Joystick::JoyMove(const PointerEventData& data) {
  Vector2 delta = data.position - joyStartPos;
  if (delta.magnitude() > maxJoyDist) delta = delta.normalized() * maxJoyDist;
  // Only the direction survives; input does not tell how far the finger has moved.
  Vector2 u = delta.normalized();
  input = Vector2(-u.x, u.y);
}

void Joystick::JoyUp(const PointerEventData&) { input = Vector2(); }

void Joystick::OnPointerDown(PointerEventData& e) {
  // One class serves both HUD elements, and isLookArea routes the down, up and drag events alike.
  if (isLookArea) LookDown(e);
  else JoyDown(e);
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (isLookArea) LookUp(e);
  else JoyUp(e);
}

void Joystick::OnDrag(PointerEventData& e) {
  if (isLookArea) LookMove(e);
  else JoyMove(e);
}

}  // namespace game
