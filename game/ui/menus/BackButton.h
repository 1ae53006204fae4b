// BackButton: marks a menu button as a target of the device's back key; of the active ones the
// one of greatest priority is pressed.
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class BackButton : public engine::Behaviour {
 public:
  std::int32_t priority = 0;

  // Clicks the button on the same object, exactly as a tap would; nothing without one.
  void Press();

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
