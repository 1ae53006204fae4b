// The desktop mapping of the touch controls: keys and a game controller hold virtual fingers,
// so game code sees touches and gestures either way.
//  - WASD / arrows (or a controller's left stick) hold finger FingerIds::MoveStick on the move
//    half: it goes down at the move anchor, then sits at anchor + direction * stick radius.
//  - A controller's right stick holds FingerIds::AimStick on the aim half the same way.
//  - The mouse's left button is finger 0 everywhere (Input), so dragging on the aim half aims.
//  - BindKey: while a key is held, a finger holds the screen point the binding answers (the HUD
//    binds Space to its fire button, 1-4 to the gun slots, G grenade, H heal, E pick up).
//  - Escape is the back key (Input::GetKeyDown(KeyCode::Escape)); nothing to map.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct DesktopControlsSettings {
  Vector2 moveAnchor{0.2f, 0.3f};  // normalised screen point of the move finger's start
  Vector2 aimAnchor{0.78f, 0.3f};  // normalised screen point of the aim finger's start
  float stickRadius = 0.15f;       // in screen heights
};

class DesktopControls {
 public:
  // On by default; off, no virtual finger is held (a held one lifts at the next frame).
  static void SetEnabled(bool enabled);
  static bool enabled();
  static DesktopControlsSettings& settings();

  // A controller's sticks, -1..1 on each axis with y up (the SDL layer feeds these).
  static void SetControllerSticks(const Vector2& left, const Vector2& right);

  // Returns an id for UnbindKey. `point` answers the pixel to press, or nothing (no press).
  static int BindKey(KeyCode key, std::function<std::optional<Vector2>()> point);
  static void UnbindKey(int id);

  // Called by Input::Update after the frame's keys are applied.
  static void Apply(const std::function<void(const InputEvent&)>& post);
  static void Reset();
};

}  // namespace engine
