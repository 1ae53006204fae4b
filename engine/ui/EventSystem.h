// EventSystem: turns pointers (Input's touches each frame, the mouse being finger 0, or calls
// from tests) into pointer events on the topmost UI graphic under them: enter/exit, down, up,
// click (down and up on the same handler, no drag in between on another object), potential
// drag, begin drag once the pointer moved pixelDragThreshold pixels from the press, drag, end
// drag and drop. Also the selection (a clicked selectable), text typed into the focused input
// field, and "is this point over the UI". Works without any EventSystem object; one in the
// scene supplies its settings.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/Touch.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class Graphic;
class TypeBuilder;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vector2 screenPosition;
};

class EventSystem : public Behaviour {
 public:
  int pixelDragThreshold = 10;

  // The first active EventSystem object, or nullptr.
  static EventSystem* current();
  static int dragThreshold();

  // Every raycast target under the pixel, topmost first.
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);
  static bool IsOverUi(const Vector2& screenPosition);
  // Whether that finger (the mouse when 0 and no finger is down) is over a UI raycast target.
  static bool IsPointerOverGameObject(int pointerId = 0);

  static GameObject* currentSelectedGameObject();
  // Deselects the old object and selects the new one (either may be nullptr).
  static void SetSelectedGameObject(GameObject* selected);

  // One frame of pointers: the frame loop passes Input's touches after the Input phase.
  static void Process(const std::vector<Touch>& touches);
  // Direct pointer events for tests and tools, handled at once.
  static void PointerDown(int pointerId, const Vector2& position);
  static void PointerMove(int pointerId, const Vector2& position);
  static void PointerUp(int pointerId, const Vector2& position);
  static void PointerCancel(int pointerId);
  // Down and up at the same place.
  static void Click(const Vector2& position, int pointerId = 0);
  // Mouse hover without a press (pointer enter and exit).
  static void Hover(const Vector2& position);

  // Text typed on the keyboard, for the focused input field.
  static void SubmitText(std::string_view utf8);
  // Forgets pointers, hover and selection.
  static void Reset();

  static void Describe(TypeBuilder& t);
};

}  // namespace engine
