// Menu: the base of every full-screen menu panel, and MenuType, the switcher's names for them.
// A panel keeps its object across scene loads and shows or hides its content object.
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

enum class MenuType : std::int32_t {
  START = 0,
  CHARACTER = 1,
  MP_JOIN = 2,
  MP_MATCH_OVER = 3,
  TUTORIAL = 4,
  AR_SETUP = 5,
  COUNT = 6,
};

class Menu : public engine::Behaviour {
 public:
  MenuType menuType = MenuType::START;
  engine::Ref<engine::GameObject> menuObj;

  void Awake() override;
  virtual void OpenMenu();
  virtual void CloseMenu();

  // Buttons into the host application.
  void MoreGame();
  void KeFu();
  void YinSi();
  void Quit();

  static void Describe(engine::TypeBuilder& t);
};

// Panels with nothing of their own.
class MenuJoin : public Menu {};
class MenuLevelSelectMP : public Menu {};
class MenuLevelSelectSP : public Menu {};

}  // namespace game
