// ReloadScene: a button behaviour that loads the first scene (build index 0) when its button
// on the same object is clicked.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class ReloadScene : public engine::Behaviour {
 public:
  void OnClicked();

  // Subscribes OnClicked to the click event of the object's button (none: nothing to do).
  void Awake() override;
};

}  // namespace game
