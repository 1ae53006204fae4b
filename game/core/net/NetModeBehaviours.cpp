/*
 * Applies or checks the network mode each time an object is enabled. Offline mode is entered
 * without stealth; in stealth IsInOfflineMode is false, and DestroyInOfflineMode would keep its
 * object.
 */
#include "game/core/net/NetModeBehaviours.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(OfflineMode);
MF_COMPONENT(OnlineMode);
MF_COMPONENT(DestroyInOfflineMode);

void OfflineMode::OnEnable() {
  if (NetworkManagerQor* m = NetworkManagerQor::Instance()) m->EnterOfflineMode(false);
}

void OnlineMode::OnEnable() {
  if (NetworkManagerQor* m = NetworkManagerQor::Instance()) m->ExitOfflineMode();
}

void DestroyInOfflineMode::OnEnable() {
  if (NetworkManagerQor::IsInOfflineMode()) Object::Destroy(&gameObject());
}

}  // namespace game
