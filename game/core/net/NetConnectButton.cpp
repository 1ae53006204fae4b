/*
 * Drops the connection on a click and shows the connecting prompt, without asking for a new
 * connection itself. The prompt appears even when there is no manager to disconnect. The lobby and
 * master callbacks share HidePrompts, which skips unset references.
 */
#include "game/core/net/NetConnectButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(NetConnectButton);

void NetConnectButton::Describe(TypeBuilder& t) {
  t.Field("connectivityPrompt", &NetConnectButton::connectivityPrompt)
      .Field("connectingPrompt", &NetConnectButton::connectingPrompt)
      .Method("OnClick", &NetConnectButton::OnClick);
}

void NetConnectButton::OnClick() {
  if (NetworkManagerQor* m = NetworkManagerQor::Instance()) m->Disconnect();
  if (GameObject* g = connectingPrompt.get()) g->SetActive(true);
}

void NetConnectButton::HidePrompts() {
  for (auto* prompt : {&connectivityPrompt, &connectingPrompt})
    if (GameObject* g = prompt->get()) g->SetActive(false);
}

}  // namespace game
