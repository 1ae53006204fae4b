// TitleAnim: the hooks of the start screen's title animation (the end of the title, sounds,
// music, the rating prompt) and the opacity of the alert and update windows.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class MenuStart;

class TitleAnim : public engine::Behaviour {
 public:
  engine::Ref<MenuStart> startMenu;
  engine::Ref<engine::GameObject> ratePrompt;
  engine::Ref<engine::CanvasGroup> alertWindow, updateWindow;

  void DoStartStuff();
  void ShotgunBang();
  void PlayMusic();
  void RateUsPrompt();
  void AlertWindowOn();

  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
