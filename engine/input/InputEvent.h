// A raw input event as a source (the SDL window, an input script, test code) posts it; Input
// applies the queue at the start of each frame, in order.
#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseMove,        // position
    MouseButtonDown,  // button, position
    MouseButtonUp,    // button, position
    MouseWheel,       // wheel
    FingerDown,       // fingerId, position
    FingerMove,       // fingerId, position
    FingerUp,         // fingerId, position
    FingerCancel,     // fingerId
    ReleaseAll,       // focus lost: every key, button and finger lets go
    Text,             // text: typed characters (UTF-8), for text fields
  };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  int button = 0;  // 0 left, 1 right, 2 middle
  int fingerId = 0;
  Vector2 position;  // pixels, origin at the bottom-left corner
  Vector2 wheel;
  std::string text;
};

}  // namespace engine
