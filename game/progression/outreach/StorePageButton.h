// StorePageButton: opens the store page of another product of the same maker.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class StorePageButton : public engine::Behaviour {
 public:
  void OnClick();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
