// The bot avatar's life: creation, first frame, per-frame step, spawn, hits, death, hand-over,
// newcomers, removal and the clean-up of bots that never spawned.
#include "game/bots/AIPlayer.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIController.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Carries a bot avatar from creation to removal across the network. Create runs on the master
// client only and sends the bot's looks and scoreboard row to everyone; Awake and Start then
// prepare it hidden and not yet spawned, and Spawn switches its navigation agent on. In Update the
// owner simulates the bot while other clients follow the synced movement. When the master client
// changes, firing authority, agent and controller move to the new one together, and the shared
// object is destroyed only by the master client.
MF_COMPONENT(AIPlayer);

void AIPlayer::Describe(TypeBuilder& t) {
  NetworkedPlayer::Describe(t);
  t.Field("aiController", &AIPlayer::aiController);
  net::Rpc(t, "Remove", &AIPlayer::Remove);
}

// Any difficulty other than the three named ones takes the last row.
AIPlayer::Tuning AIPlayer::TuningFor(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::EASY:
      return {0.9f, 0.3f, 2};
    case Difficulty::MEDIUM:
      return {1, 0.6f, 1};
    case Difficulty::HARD:
      return {2, 0.8f, 0.5f};
    default:
      return {12, 0.8f, 0};
  }
}

NetworkedPlayer* AIPlayer::Create(bool) {
  NetClient& c = net::Client();
  if (!c.isMasterClient()) return nullptr;
  Vector3 at;
  NavMeshHit hit;
  // The walkable point nearest the origin; without one the bot is created at the origin itself.
  if (NavMesh::SamplePosition(Vector3(), hit, Mathf::Infinity, NavMesh::AllAreas)) at = hit.position;
  GameObject* g = c.InstantiateRoomObject(botTemplatePath, at, Quaternion::identity, 0);
  AIPlayer* bot = g ? g->GetComponent<AIPlayer>() : nullptr;
  if (!bot) return nullptr;
  bot->hasSpawned = false;
  if (bot->fireEffect) bot->fireEffect->isAuthority = true;
  bot->TakeAgent(true);
  if (bot->aiController) bot->aiController->SetEnabled(true);
  NetworkView* v = bot->networkView();
  if (v && v->isMine()) {
    float x = Random::value();
    float y = Random::value();
    Vector3 p;
    // The two random values choose a place in the arena; if no walkable point comes back, no spawn
    // position is set here.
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
    // The last argument says the bot is not alive yet; OnNetPlayerConnected passes IsAlive() in
    // the same place.
    v->Rpc("SetUpPlayer", RpcTarget::All, json::Write(info), false);
    c.SendOutgoingCommands();
  }
  if (MatchManager* m = MatchManager::Instance())
    if (NetworkView* mv = m->networkView())
      mv->Rpc("UpdateMatchScoreboard", RpcTarget::All, 0, c.localPlayer(), v ? v->viewId() : -1, 0, 0, 0);
  bot->MakeCrate();
  return bot;
}

// Also refreshes navAgent, which Spawn and DieStuff rely on, so it matters even when the agent is
// being switched off.
void AIPlayer::TakeAgent(bool enable) {
  navAgent = GetComponent<NavMeshAgent>();
  NavMeshAgent* agent = navAgent.get();
  if (!agent) return;
  agent->SetEnabled(enable);
  if (enable) {
    // With both off, the agent plans the route but does not move or turn the transform.
    agent->updatePosition = false;
    agent->updateRotation = false;
  }
}

void AIPlayer::Awake() {
  modifiedRunSpeed = runSpeed;
  defaultLocalScale = transform().localScale();
  if (fireEffect) {
    fireEffect->shooter = this;
    NetworkView* v = networkView();
    // A first answer from ownership; Create and OnMasterClientSwitched set it again later.
    fireEffect->isAuthority = v && v->isMine();
  }
  Object::DontDestroyOnLoad(&gameObject());
  Hide();
  // Read once while the view exists: the match forgets the row by this id after the view is gone.
  AiNetViewId();
}

void AIPlayer::Start() {
  AiNetViewId();
  if (MatchManager* m = MatchManager::Instance()) m->AddNetworkedPlayer(this);
  // Puts the bot in its not-spawned condition without scheduling its destruction; the agent stays
  // off until Spawn.
  DieStuff(false);
  surfaceCheckCadence = Random::Range(0.25f, 0.3f);
  const Tuning tuning = TuningFor(GameController::difficulty);
  aimStrength = tuning.aimStrength;
  healThreshold = tuning.healThreshold;
  fireDelay = tuning.fireDelay;
  violentOffScreenThreshold = Random::value();
  violentOffScreenStart = Time::time;
  fullViolenceTime = Time::time + 210;
  lastOffMeshEndPos = transform().position();
  if (!MatchManager::isInTutorial) StartCoroutine(CleanUpLoop());
}

void AIPlayer::Update() {
  if (!IsAlive()) return;
  NetworkView* v = networkView();
  // Exactly one client simulates the bot. Posing and aiming below run on all of them, after the
  // movement.
  if (v && v->isMine()) {
    avgDmg = Mathf::MoveTowards(avgDmg, 0, dmgFalloff * Time::deltaTime);
    UpdateRunSpeed();
    CheckForRealPeople();
    ProcessPlayArea();
    AIMovement();
    ProcessHealth();
  } else {
    SyncedMovement();
  }
  PosePlayer();
  AimUpOrDown();
}

void AIPlayer::Spawn() {
  NetworkedPlayer::Spawn();
  lastOffMeshEndPos = transform().position();
  NavMeshAgent* agent = navAgent.get();
  if (!agent || !netClient().isMasterClient()) return;
  agent->SetEnabled(true);
  // The agent does not drive the transform, so the two can drift apart; warping makes it plan from
  // where the bot now stands.
  agent->Warp(transform().position());
}

void AIPlayer::DieStuff(bool destroy) {
  NetworkedPlayer::DieStuff(destroy);
  if (NavMeshAgent* agent = navAgent.get()) agent->SetEnabled(false);
  if (destroy) StartCoroutine(DestroyLater(3));
}

Routine AIPlayer::DestroyLater(float waitTime) {
  co_await Seconds{waitTime};
  // Looked up after the wait, so whoever is master client by then does the destroying, even if the
  // role changed hands meanwhile.
  NetworkView* v = networkView();
  if (v && v->client() && v->client()->isMasterClient()) v->client()->Destroy(&gameObject());
}

void AIPlayer::WaitThenDestroy(float waitTime) { StartCoroutine(DestroyLater(waitTime)); }

void AIPlayer::DoDie() {
  if (AIController* c = aiController.get()) c->Die();
}

void AIPlayer::HitCheck(float damage, Vector3 hitPosition, Vector3 hitDirection, std::int32_t shooterId,
                        std::int32_t shooterAiNetViewId, double hitTime, double timeStamp) {
  NetworkView* v = networkView();
  // Only the owner judges a hit, so one hit is not counted once per client; a dead bot takes none.
  if (!v || !v->isMine() || isDead) return;
  NetworkedPlayer::HitCheck(damage, hitPosition, hitDirection, shooterId, shooterAiNetViewId, hitTime, timeStamp);
  AIController* c = aiController.get();
  if (!c) return;
  // From here on a failure only means the controller is not told who shot; the base class has
  // already handled the hit.
  NetworkView* shooterView = v->client() ? v->client()->FindView(shooterId) : nullptr;
  if (!shooterView) return;
  // The view may sit on a child object, so the avatar is searched for up through the parents.
  if (NetworkedPlayer* shooter = shooterView->gameObject().GetComponentInParent<NetworkedPlayer>()) c->Hit(shooter);
}

void AIPlayer::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (v && v->isMine()) {
    PlayerSetupInfo info;
    info.headId = headId;
    info.name = fakeName;
    // Sent to the newcomer alone, and by the owner alone, so it arrives once; the others already
    // had it from Create.
    v->Rpc("SetUpPlayer", newPlayer, json::Write(info), IsAlive());
  }
  NetworkedPlayer::OnNetPlayerConnected(newPlayer);
}

void AIPlayer::OnMasterClientSwitched(const NetPlayer& newMaster) {
  const bool nowMaster = newMaster == netClient().localPlayer();
  if (fireEffect) fireEffect->isAuthority = nowMaster;
  TakeAgent(nowMaster);
  if (AIController* c = aiController.get()) c->SetEnabled(nowMaster);
}

void AIPlayer::Remove() {
  NetworkView* v = networkView();
  if (v && v->client() && v->client()->isMasterClient()) v->client()->Destroy(&gameObject());
}

void AIPlayer::OnDestroy() {
  NetworkedPlayer::OnDestroy();
  if (MatchManager* m = MatchManager::Instance()) m->OnAILeft(this);
}

// Gets rid of a bot that never spawned. The match's start is noticed on one pass and acted on at
// the next, giving the bot at least 5 more seconds. The loop runs on every client but acts only on
// the owner, so a new owner can take over after a switch.
Routine AIPlayer::CleanUpLoop() {
  bool matchSeenStarted = false;
  for (;;) {
    NetworkView* v = networkView();
    if (v && v->isMine()) {
      if (!matchSeenStarted) {
        if (MatchManager* m = MatchManager::Instance()) matchSeenStarted = m->MatchStarted();
      } else {
        // Also the way out after the Die call below, once isDead is set.
        if (hasSpawned || isDead) co_return;
        v->Rpc("Die", RpcTarget::All, Vector3::down, 0.0f);
      }
    }
    co_await Seconds{5};
  }
}

// A gun without ammunition counts as no gun: an empty rifle alone gives true, as does holding only
// a pistol.
bool AIPlayer::NeedsGun() const {
  if (rifleDescriptor && rifleAmmo > 0) return false;
  if (shotgunDescriptor && shotgunAmmo > 0) return false;
  if (smgDescriptor && smgAmmo > 0) return false;
  return true;
}

bool AIPlayer::IsFiring() const { return fireEffect && fireEffect->IsPlaying(); }

void AIPlayer::GetPickups(bool allow) {
  if (!allow) return;
  // The exclusive or flips bit 3 of the mask: 15 becomes 7, and a second call makes it 15 again.
  if (NavMeshAgent* agent = navAgent.get()) agent->areaMask ^= 8;
}

}  // namespace game
