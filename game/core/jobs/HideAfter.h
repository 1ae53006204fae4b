// HideAfter: deactivates its object `after` seconds after each time it is enabled.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class HideAfter : public engine::Behaviour {
 public:
  float after = 0;

  // Ends with the object's deactivation, so a hide before it runs out cancels it.
  engine::Routine WaitThenHide(float waitTime);

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;
};

}  // namespace game
