#include "game/core/net/DemoAutoplay.h"

#include "engine/app/Engine.h"
#include "engine/core/Debug.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/match/MatchManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(DemoAutoplay);

namespace {
// A headless demo has no one to read its results: the run ends with its match (the summary
// line then tells how it ended), so every seeded run finishes by itself.
[[maybe_unused]] const bool endsWithItsMatch = FrameHooks::Add(FramePhase::EndOfFrame, [] {
  if (!Engine::autoplay() || !Engine::headless()) return;
  MatchManager* m = MatchManager::Instance();
  if (m && m->GameHasEnded()) Engine::RequestQuit();
});
}  // namespace

void DemoAutoplay::Start() {
  NetworkManagerQor* m = NetworkManagerQor::Instance();
  if (!Engine::autoplay() || !m) return;
  m->EnterOfflineMode(false);
  if (Engine::autoplayTutorial()) {
    Debug::Log("autoplay: offline mode and the tutorial");
    m->DoTutorial(false);
    return;
  }
  Debug::Log("autoplay: offline mode and random matchmaking");
  m->JoinRandomGame(false);
}

}  // namespace game
