// RemoveButton: the wardrobe list's button that takes off whatever the list's slot holds.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class RemoveButton : public engine::Behaviour {
 public:
  // Bound to the button: the nearest list among the parents takes its slot off.
  void OnPressed();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
