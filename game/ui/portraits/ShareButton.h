// ShareButton: a share button's flag that a share is under way, cleared 5 s of game time after
// the press.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class ShareButton : public engine::Behaviour {
 public:
  static constexpr float kSharingSeconds = 5;
  static inline bool isSharing = false;

  void Share();
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine ClearLater();
};

}  // namespace game
