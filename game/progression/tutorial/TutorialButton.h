// TutorialButton: one of the two buttons of the hold-both screen; it only tells whether a
// pointer holds it down.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class TutorialButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  bool isPressed = false;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
