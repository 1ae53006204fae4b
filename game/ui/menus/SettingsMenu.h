// SettingsMenu: the settings panel of the start screen with its info and help pages; its
// toggles start in the stored positions.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animation;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class SettingsMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> settingsBG, info, help, mainFrame;
  engine::Ref<engine::Animation> soundToggleAnim, aimAssistToggleAnim, inviteToggleAnim;

  void Toggle();
  void Dismiss();
  void MenuForward();
  void MenuBack();

  void Awake() override;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
