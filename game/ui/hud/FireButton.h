// FireButton: the HUD's fire button; pressing and releasing it start and stop the local
// avatar's firing through the HUD controller.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class FireButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
