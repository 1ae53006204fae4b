// ClearFilterButton: a button of the wardrobe scenes with no behaviour of its own.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class ClearFilterButton : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder&) {}
};

}  // namespace game
