// What a gesture handler receives: the finger, where it is (pixels and normalised, both from the
// bottom-left corner), how it moved and whether it is over the UI.
#pragma once
#include "engine/core/Vector2.h"

namespace engine {

enum class GestureType {
  TouchStart,    // a finger went down
  TouchDown,     // every frame while it stays down (after its start frame)
  TouchUp,       // it lifted or was cancelled (after any SwipeEnd / LongTapEnd / taps)
  SimpleTap,     // lifted quickly, without swiping or a long tap
  DoubleTap,     // a second simple tap soon after the first, near it (instead of SimpleTap)
  LongTapStart,  // held still for the long-tap time
  LongTap,       // every frame after LongTapStart while still held still
  LongTapEnd,    // a long tap lifted or turned into a swipe
  SwipeStart,    // moved farther than the stationary tolerance from where it went down
  Swipe,         // every frame it moved while swiping (the first in SwipeStart's frame)
  SwipeEnd,      // a swiping finger lifted
  Cancel,        // the system took the touch away (focus lost)
};
inline constexpr int kGestureTypeCount = 12;

enum class SwipeDirection { None, Left, Right, Up, Down };

struct Gesture {
  GestureType type = GestureType::TouchStart;
  int fingerIndex = 0;
  int touchCount = 0;          // fingers down this frame
  Vector2 position;            // pixels
  Vector2 normalizedPosition;  // 0..1 of the screen
  Vector2 startPosition;       // pixels, where the finger went down
  Vector2 deltaPosition;       // pixels moved since the last frame
  Vector2 swipeVector;         // position - startPosition
  float swipeLength = 0;       // |swipeVector|
  SwipeDirection swipe = SwipeDirection::None;
  float actionTime = 0;    // unscaled seconds since the finger went down
  float deltaTime = 0;     // unscaled seconds of this frame
  bool isOverGui = false;  // the over-UI test at `position`
};

}  // namespace engine
