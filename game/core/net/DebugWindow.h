// DebugWindow: the on-screen debug log. It removes its own object at creation, so its static
// print, which the whole game calls for debug lines, does nothing.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class DebugWindow : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::Text> prototypeMessage;

  static engine::Ref<DebugWindow> _instance;

  static void PrintMessage(const std::string& /*message*/, const engine::Color& /*color*/ = engine::Color::white) {}

  // A copy of the prototype line under `content`, reading "{time}: {message}" in the colour,
  // and the view scrolled to its end.
  void printMessage(const std::string& message, const engine::Color& color);
  void Toggle();
  // Destroys every active line under `content`.
  void Clear();
  // Prints "Test..." every 0.2 s (nothing starts it).
  engine::Routine Test();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
};

}  // namespace game
