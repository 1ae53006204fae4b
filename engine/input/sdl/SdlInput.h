// Engine-private: turns SDL events into Input events. Only engine code includes this (it names
// SDL types); game code sees Input, Gestures and DesktopControls.
//  - keys by physical position (scancodes), so WASD sits under the same fingers on any layout;
//  - mouse positions from window points to screen pixels, y flipped to a bottom-left origin;
//    mouse events SDL makes up from touches are dropped (the touches come as fingers);
//  - touches as fingers 1..9 (the lowest free id), positions from SDL's 0..1 to screen pixels;
//  - game controllers: sticks drive DesktopControls' virtual fingers (dead zone 0.2), buttons
//    press keys: A and the right trigger Space (fire), B Escape (back), X E (pick up), Y H
//    (heal), left shoulder G (grenade), the pad's up/right/down/left 1..4 (gun slots).
#pragma once
#include <SDL.h>

#include <functional>

#include "engine/input/InputEvent.h"

namespace engine {

class SdlInput {
 public:
  using Post = std::function<void(const InputEvent&)>;
  static void Translate(const SDL_Event& e, const Post& post);
  // Forgets finger ids and controller state (tests).
  static void Reset();
};

}  // namespace engine
