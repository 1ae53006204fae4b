// TutBut: the two answers of the offer to play the tutorial: play it now, or mark it done.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class TutBut : public engine::Behaviour {
 public:
  // True starts the tutorial room; false stores the tutorial as done without playing it.
  void OnPressed(bool doTutorial);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
