// One finger on the screen as the frame sees it: the mouse is finger 0, device touches and the
// desktop mapping's virtual fingers take other ids.
#pragma once
#include "engine/core/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // pixels, origin at the bottom-left corner
  Vector2 deltaPosition;  // since the last frame
  Vector2 rawPosition;    // where the touch began
  float deltaTime = 0;    // unscaled seconds since the touch last changed
  int tapCount = 1;       // taps in a quick series at about the same place
};

// Finger ids the engine hands out, so sources never collide.
namespace FingerIds {
inline constexpr int Mouse = 0;
inline constexpr int FirstDevice = 1;     // device touches: 1..9
inline constexpr int MoveStick = 10;      // desktop mapping: keys or a controller's left stick
inline constexpr int AimStick = 11;       // a controller's right stick
inline constexpr int FirstKeyPoint = 12;  // keys bound to screen points (HUD buttons)
}  // namespace FingerIds

}  // namespace engine
