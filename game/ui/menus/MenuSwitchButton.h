// MenuSwitchButton: a button that opens a menu, joins a random room (MP_JOIN), or, set to leave
// the match, tears the match down, loads "Empty" and opens its menu at the end of the frame.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class MenuSwitchButton : public engine::Behaviour {
 public:
  MenuType menuType = MenuType::START;
  bool leaveMatch = false;

  void OnClick();
  void SwitchSound();

  static void Describe(engine::TypeBuilder& t);

 private:
  static engine::Routine OpenAtEndOfFrame(MenuType menuType);
};

}  // namespace game
