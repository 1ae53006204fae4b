// HighlightFlash: a highlight that starts hidden and, each time its object is shown, hides it
// again `waitTime` seconds later.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class HighlightFlash : public engine::Behaviour {
 public:
  float waitTime = 0.5f;

  // Ends with the object's deactivation, so hiding it early cancels the pending hide.
  engine::Routine HoldOn();

  void Start() override;
  void OnEnable() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
