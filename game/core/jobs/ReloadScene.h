// ReloadScene: a button behaviour that loads the first scene (build index 0) when clicked.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class ReloadScene : public engine::Behaviour {
 public:
  void OnClicked();

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
