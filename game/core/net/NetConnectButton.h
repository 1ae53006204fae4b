// NetConnectButton: a button that forces a disconnect and shows the connecting prompt; both of
// its prompts hide once the client is back on the service or in its lobby.
#pragma once
#include "engine/net/NetBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetConnectButton : public engine::NetBehaviour {
 public:
  engine::Ref<engine::GameObject> connectivityPrompt;
  engine::Ref<engine::GameObject> connectingPrompt;

  void OnClick();
  void OnConnectedToMaster() override { HidePrompts(); }
  void OnJoinedLobby() override { HidePrompts(); }

  static void Describe(engine::TypeBuilder& t);

 private:
  void HidePrompts();
};

}  // namespace game
