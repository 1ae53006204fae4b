#include "game/core/net/DemoAutoplay.h"

#include "engine/app/Engine.h"
#include "engine/core/Debug.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(DemoAutoplay);

void DemoAutoplay::Start() {
  NetworkManagerQor* m = NetworkManagerQor::Instance();
  if (!Engine::autoplay() || !m) return;
  Debug::Log("autoplay: offline mode and random matchmaking");
  m->EnterOfflineMode(false);
  m->JoinRandomGame(false);
}

}  // namespace game
