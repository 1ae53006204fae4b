// Input: the frame's keys, mouse and touches, updated once per frame in FramePhase::Input from
// the events that sources posted since the last frame. The mouse's left button is finger 0.
// Tests and headless runs post events through the Simulate* calls or an InputScript; what they
// post shows from the next frame on, exactly as device events would.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
 public:
  static int touchCount();
  // The i-th touch of this frame (in the order the fingers went down); a default Touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The touch of that finger this frame, or nullptr.
  static const Touch* FindTouch(int fingerId);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  // "Horizontal" (A/D, arrows) and "Vertical" (S/W, arrows): -1..1, smoothed as players expect
  // (sensitivity and gravity 3 per second, snapping through zero); GetAxisRaw is -1, 0 or 1.
  // Unknown names give 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  // The characters typed this frame (UTF-8), for text fields.
  static const std::string& inputString();

  static Vector3 mousePosition();  // pixels, origin bottom-left, z = 0
  static Vector2 mouseScrollDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The screen the positions refer to; the render module installs its Screen here.
  // Without one (or given an empty function): 1280 x 720.
  static void SetScreenSizeSource(std::function<Vector2()> source);
  static Vector2 screenSize();
  // A pixel position normalised to 0..1 on both axes (bottom-left origin).
  static Vector2 Normalize(const Vector2& pixels);

  // Sources post here; applied at the start of the next frame.
  static void Post(const InputEvent& e);

  // Test and script helpers: each posts the matching event.
  static void SimulateKeyDown(KeyCode key);
  static void SimulateKeyUp(KeyCode key);
  static void SimulateMouseMove(const Vector2& position);
  static void SimulateMouseButton(int button, bool down, const Vector2& position);
  static void SimulateTouch(int fingerId, TouchPhase phase, const Vector2& position);
  static void SimulateText(std::string utf8);

  // Runs the frame's update (the Input phase does this); public for tools that drive it alone.
  static void Update();
  // Forgets all state, queued events, the script, gesture handlers and desktop bindings (each
  // test world does this through FrameHooks::ResetModules).
  // The wiring other modules installed (screen source, over-UI test) stays.
  static void Reset();
};

}  // namespace engine
