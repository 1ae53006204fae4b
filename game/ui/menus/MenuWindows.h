// AlertWindow and ConfirmationWindow: the menus' two modal messages, each reached through the
// instance stored at its creation.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class AlertWindow : public engine::Behaviour {
 public:
  static inline engine::Ref<AlertWindow> instance;
  static AlertWindow* Instance() { return instance.get(); }
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> titleText;

  void Open(const std::string& msg, const std::string& titleMsg);
  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

class ConfirmationWindow : public engine::Behaviour {
 public:
  static inline engine::Ref<ConfirmationWindow> instance;
  static ConfirmationWindow* Instance() { return instance.get(); }
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::Text> text;

  void Open(const std::string& msg);
  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
