// TutorialArena: the tutorial scene's arena, an `Arena` with no behaviour of its own.
#pragma once
#include "game/match/world/Arena.h"

namespace game {

class TutorialArena : public Arena {
 public:
  static void Describe(engine::TypeBuilder& t) { Arena::Describe(t); }
};

}  // namespace game
