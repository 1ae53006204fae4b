// The bot avatar's creation, registration, removal and departure.
#include "game/bots/AIPlayer.h"

#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(AIPlayer);

void AIPlayer::Describe(TypeBuilder& t) {
  NetworkedPlayer::Describe(t);
  net::Rpc(t, "Remove", &AIPlayer::Remove);
}

NetworkedPlayer* AIPlayer::Create(bool) {
  NetClient& c = net::Client();
  if (!c.isMasterClient()) return nullptr;
  Vector3 at;
  NavMeshHit hit;
  if (NavMesh::SamplePosition(Vector3(), hit, Mathf::Infinity, NavMesh::AllAreas)) at = hit.position;
  GameObject* g = c.InstantiateRoomObject(botTemplatePath, at, Quaternion::identity, 0);
  AIPlayer* bot = g ? g->GetComponent<AIPlayer>() : nullptr;
  if (!bot) return nullptr;
  bot->hasSpawned = false;
  NetworkView* v = bot->networkView();
  if (v && v->isMine()) {
    float x = Random::value();
    float y = Random::value();
    Vector3 p;
    if (Arena* a = Arena::Current(); a && a->WalkablePoint(Vector2(x, y), true, p)) bot->SetSpawnPosition(p);
  }
  PlayerSetupInfo info;
  if (PrefabFactory* f = PrefabFactory::Instance()) {
    info.headId = f->RandomHeadPrefabId();
    for (std::string id :
         {f->RandomStarterHatId(), f->RandomStarterShirtId(), f->RandomStarterPantsId(), f->RandomStarterShoeId()})
      if (!id.empty()) info.baseClothingIds.push_back(std::move(id));
  }
  info.name = GameController::RandomName(true);
  if (v) {
    v->Rpc("SetUpPlayer", RpcTarget::All, json::Write(info), false);
    c.SendOutgoingCommands();
  }
  if (MatchManager* m = MatchManager::Instance())
    if (NetworkView* mv = m->networkView())
      mv->Rpc("UpdateMatchScoreboard", RpcTarget::All, 0, c.localPlayer(), v ? v->viewId() : -1, 0, 0, 0);
  return bot;
}

void AIPlayer::Awake() {
  modifiedRunSpeed = runSpeed;
  defaultLocalScale = transform().localScale();
  // The master client simulates a bot, so its shots hit there only.
  if (fireEffect) {
    fireEffect->shooter = this;
    NetworkView* v = networkView();
    fireEffect->isAuthority = v && v->isMine();
  }
  Hide();
}

void AIPlayer::Start() {
  if (MatchManager* m = MatchManager::Instance()) m->AddNetworkedPlayer(this);
}

void AIPlayer::Remove() {
  NetworkView* v = networkView();
  if (v && v->client() && v->client()->isMasterClient()) v->client()->Destroy(&gameObject());
}

void AIPlayer::OnDestroy() {
  NetworkedPlayer::OnDestroy();
  if (MatchManager* m = MatchManager::Instance()) m->OnAILeft(this);
}

}  // namespace game
