// ConnectionOverlay: the persistent overlay with the connectivity, join-fail, connecting and
// loading prompts. It is hidden (canvas off, fail-safe button on) or shows exactly one prompt
// (canvas on, fail-safe button off).
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class ConnectionOverlay : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> connectivityPrompt;
  engine::Ref<engine::GameObject> joinFailPrompt;
  engine::Ref<engine::Text> joinFailText;
  engine::Ref<engine::GameObject> connectingPrompt;
  engine::Ref<engine::GameObject> loadingPrompt;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::GameObject> failsafeButton;

  static engine::Ref<ConnectionOverlay> _instance;
  static ConnectionOverlay* Instance() { return _instance.get(); }

  void HideAll();
  void ShowConnectivityPrompt();
  void ShowConnectingPrompt();
  void ShowLoadingPrompt();
  // The join-fail prompt with the text "mf_171" naming the code.
  void ShowJoinFailPrompt(std::int32_t code);
  void OnConnectivityPromptClosed() { HideAll(); }
  void OnJoinFailPromptClosed() { HideAll(); }
  void OnConnectingPromptClosed() { HideAll(); }

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;

 private:
  void Show(const engine::Ref<engine::GameObject>& prompt);
};

}  // namespace game
