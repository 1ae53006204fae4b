// The match controller's registry, matchmaking wait and spawn command.
#include "game/match/MatchManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/net/Net.h"
#include "engine/net/Rpc.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(MatchManager);

void MatchManager::Describe(TypeBuilder& t) {
  t.Field("arena", &MatchManager::arena).Field("inputManager", &MatchManager::inputManager);
  net::Rpc(t, "ReportKill", &MatchManager::ReportKill);
  net::Rpc(t, "ReportBoundsDeath", &MatchManager::ReportBoundsDeath);
}

void MatchManager::ReportKill(NetPlayer killer, std::int32_t killerAiNetViewId, NetPlayer killee,
                              std::int32_t killeeAiNetViewId, std::int32_t) {
  if (killer == killee && killerAiNetViewId == killeeAiNetViewId) return;
  if (killerAiNetViewId >= 0) {
    NetworkView* v = netClient().FindView(killerAiNetViewId);
    if (NetworkedPlayer* bot = v ? v->GetComponent<NetworkedPlayer>() : nullptr) ++bot->kills;
    return;
  }
  for (const Ref<NetworkedPlayer>& r : networkedPlayers_) {
    NetworkedPlayer* p = r.get();
    NetworkView* v = p ? p->networkView() : nullptr;
    if (v && p->AiNetViewId() < 0 && v->owner() == killer) {
      ++p->kills;
      return;
    }
  }
}

float MatchManager::StartTimerLength() {
  auto s = ServerSideSettings::CurrentSettings();
  bool offline = NetworkManagerQor::IsInOfflineMode();
  if (!s) return offline ? 8.0f : 20.0f;
  return offline ? s->offlineMatchmakingLength : s->onlineMatchmakingLength;
}

void MatchManager::Awake() {
  isInTutorial = false;
  matchManager = this;
  InputManager::Unfreeze();
}

void MatchManager::Start() {
  Arena* a = arena ? arena.get() : Arena::Current();
  if (a) a->Initialize();
  StartCoroutine(StartMatch(StartTimerLength()));
}

void MatchManager::OnDestroy() {
  if (matchManager.get() == this) matchManager.Reset();
}

Routine MatchManager::StartMatch(float waitTime) {
  co_await Seconds{waitTime};
  if (matchStarted) co_return;
  CloseRoom();
  if (netClient().isMasterClient() || netClient().offlineMode()) {
    // A copy of the list: a spawn may register or drop avatars.
    auto players = networkedPlayers_;
    for (auto& p : players) {
      if (!p) continue;
      NetworkView* v = p->networkView();
      if (!v) continue;
      if (p->AiNetViewId() >= 0) v->Rpc("DoSpawn", RpcTarget::MasterClient);
      else if (NetPlayer owner = v->owner()) v->Rpc("DoSpawn", owner);
    }
  }
  matchStarted = true;
}

void MatchManager::AddNetworkedPlayer(NetworkedPlayer* p) {
  if (!p) return;
  Ref<NetworkedPlayer> r(p);
  if (std::find(networkedPlayers_.begin(), networkedPlayers_.end(), r) == networkedPlayers_.end())
    networkedPlayers_.push_back(r);
}

void MatchManager::RemoveNetworkedPlayer(NetworkedPlayer* p) {
  Ref<NetworkedPlayer> r(p);
  std::erase_if(networkedPlayers_, [&](const Ref<NetworkedPlayer>& x) { return x == r || !x; });
}

void MatchManager::CloseRoom() {
  NetClient& c = netClient();
  if (c.inRoom() && !c.offlineMode()) c.SetRoomOpen(false);
}

void MatchManager::EndMatch() {
  if (matchEnded) return;
  matchEnded = true;
  Debug::Log("match ended");
  if (inputManager) inputManager->SetActive(false);
}

}  // namespace game
