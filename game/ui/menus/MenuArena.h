// MenuArena: the stage behind the menus, kept across scene loads and shown or hidden whole;
// ShowMenuArena shows it whenever its own object is enabled.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class MenuArena : public engine::Behaviour {
 public:
  static inline engine::Ref<MenuArena> _instance;
  static MenuArena* Instance() { return _instance.get(); }

  void Show();
  void Hide();
  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

class ShowMenuArena : public engine::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace game
