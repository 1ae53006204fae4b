// The avatar's creation, appearance, spawn, state stream, per-frame step and the end of the
// match for a player who never spawned.
#include "game/combat/avatar/NetworkedPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/combat/avatar/FollowPlayer.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/net/ConnectionOverlay.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/MatchManager.h"
#include "game/match/loot/CratePickup.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"

namespace game {

using namespace engine;

// Brings a combatant into the match and keeps its copies on other clients in step. Create
// instantiates the avatar far below the origin and sends a buffered SetUpPlayer, which builds
// head, body and clothes on each client and leaves them hidden. Spawn places and shows the owner's
// avatar, and SpawnRPC repeats that on the copies. From then on the owner simulates and writes the
// state stream, while copies read it into synced fields that SyncedMovement follows. hasSpawned
// and isDead gate the frame step, and SpawnOrLeave ends the match for a local human who never
// spawned.
MF_COMPONENT(NetworkedPlayer);

void NetworkedPlayer::Describe(TypeBuilder& t) {
  t.Field("spawnEffect", &NetworkedPlayer::spawnEffect)
      .Field("HealthUI", &NetworkedPlayer::HealthUI)
      .Field("aimIndicator", &NetworkedPlayer::aimIndicator)
      .Field("aimLine", &NetworkedPlayer::aimLine)
      .Field("runSpeed", &NetworkedPlayer::runSpeed)
      .Field("walkSpeed", &NetworkedPlayer::walkSpeed);
  // Remote calls are found by these strings, so a name changed here must also change at its
  // senders, such as the Rpc calls in Create, Spawn and OnNetPlayerConnected.
  net::Rpc(t, "SetUpPlayer", &NetworkedPlayer::SetUpPlayer);
  net::Rpc(t, "DoSpawn", &NetworkedPlayer::DoSpawn);
  net::Rpc(t, "SpawnRPC", &NetworkedPlayer::SpawnRPC);
  net::Rpc(t, "SetWeaponType", &NetworkedPlayer::SetWeaponType);
  net::Rpc(t, "Die", &NetworkedPlayer::Die);
  net::Rpc(t, "StartFireEffect", &NetworkedPlayer::StartFireEffect);
  net::Rpc(t, "StopFireEffect", &NetworkedPlayer::StopFireEffect);
  net::Rpc(t, "ThrowGrenadeAnim", &NetworkedPlayer::ThrowGrenadeAnim);
  net::Rpc(t, "HealingAnim", &NetworkedPlayer::HealingAnim);
  net::Rpc(t, "PickupGunAnim", &NetworkedPlayer::PickupGunAnim);
  net::Rpc(t, "PickupOtherAnim", &NetworkedPlayer::PickupOtherAnim);
  DescribeFighting(t);
  DescribeGrenades(t);
  DescribePickups(t);
}

namespace {
// Pushes queued calls out at once instead of leaving them for the next regular send; a missing
// view or client is ignored.
void Flush(NetworkView* v) {
  if (v && v->client()) v->client()->SendOutgoingCommands();
}
}  // namespace

NetworkedPlayer* NetworkedPlayer::Create() {
  NetClient& client = net::Client();
  GameObject* g = client.Instantiate(templatePath, Vector3(0, -100, 0), Quaternion::identity, 0);
  NetworkedPlayer* p = g ? g->GetComponent<NetworkedPlayer>() : nullptr;
  if (!p) {
    Debug::LogWarning("the avatar could not be created");
    return nullptr;
  }
  p->hasSpawned = false;
  p->isDead = false;
  if (p->aimIndicator) {
    p->aimIndicatorFullScale = p->aimIndicator->transform().localScale();
    // The hidden scale keeps width and height and flattens only z, so the indicator can grow from
    // nothing along its length.
    p->aimIndicatorHiddenScale = Vector3(p->aimIndicatorFullScale.x, p->aimIndicatorFullScale.y, 0);
  }
  NetworkView* view = p->networkView();
  if (view && view->isMine()) myPlayer = p;
  PlayerSetupInfo info;
  info.headId = Head::SelectedHeadId();
  for (Clothing::Type type : {Clothing::Type::HAT, Clothing::Type::MASK, Clothing::Type::SHIRT, Clothing::Type::PANTS,
                              Clothing::Type::SHOES}) {
    std::string id = Clothing::SelectedClothingId(type);
    if (!id.empty()) info.baseClothingIds.push_back(std::move(id));
  }
  if (view) {
    // Buffered, so players who join later also build this avatar. The false argument keeps it
    // hidden until it spawns.
    view->Rpc("SetUpPlayer", RpcTarget::AllBuffered, json::Write(info), false);
    Flush(view);
  }
  // A bonus gun is asked for only while a descriptor is stored; Spawn deletes that key once the
  // gun has been received.
  if (!PlayerPrefs::GetString("StartBonusDescriptor").empty()) {
    p->RequestBonusGun();
    p->StartCoroutine(p->GuaranteeBonusGun());
  }
  p->MakeCrate();
  return p;
}

// Minus one stands for a human, which is why the rest of the code tests for a value below zero.
int NetworkedPlayer::AiNetViewId() const {
  if (!IsBot()) return -1;
  // A bot's destruction step still names its row after its view has gone.
  if (NetworkView* v = networkView()) botViewId_ = v->viewId();
  return botViewId_;
}

// The head is looked up on first use, inactive children included, and then kept. Without a head
// the answer is false.
bool NetworkedPlayer::IsFemale() {
  if (!head) head = GetComponentInChildren<Head>(true);
  return head && !head->male;
}

void NetworkedPlayer::Hide() {
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
  isHidden = true;
}

void NetworkedPlayer::Show() {
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(true);
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
}

Transform* NetworkedPlayer::BodyPivot() const {
  const Body* b = body.get();
  return b ? b->bodyPivot.get() : nullptr;
}
Transform* NetworkedPlayer::HeadPivot() const {
  const Body* b = body.get();
  return b ? b->headPivot.get() : nullptr;
}
Transform* NetworkedPlayer::LegsPivot() const {
  const Body* b = body.get();
  return b ? b->legsPivot.get() : nullptr;
}

void NetworkedPlayer::Awake() {
  modifiedRunSpeed = runSpeed;
  if (fireEffect) {
    fireEffect->shooter = this;
    NetworkView* own = networkView();
    // Only the owner's fire effect gets authority; the same component on other clients' copies is
    // marked as having none.
    fireEffect->isAuthority = own && own->isMine();
  }
  defaultLocalScale = transform().localScale();
  // The avatar must outlive scene loads, so leaving a scene does not remove it; it has to be
  // destroyed explicitly.
  Object::DontDestroyOnLoad(&gameObject());
  NetworkView* mine = networkView();
  if (mine && mine->isMine()) {
    if (GameObject* target = GameObject::Find("MainCameraTarget"))
      if (auto* follow = target->GetComponent<FollowPlayer>()) follow->SetPlayer(this);
  }
  if (IsBot()) return;
  // A further avatar goes only when this client owns both (the copy of another human stays);
  // the HUD's fire buttons drive this client's own avatar, never another's copy.
  NetworkedPlayer* held = instance.get();
  if (held && held != this) {
    NetworkView* hv = held->networkView();
    bool mineToo = mine && hv && mine->isMine() && hv->isMine() && mine->client() == hv->client();
    if (mineToo) {
      Object::Destroy(&gameObject());
      return;
    }
    // Another human's copy may have claimed the instance first; this client's own avatar then
    // takes it over.
    if (mine && mine->isMine() && !(hv && hv->isMine())) instance = this;
    return;
  }
  instance = this;
}

void NetworkedPlayer::Start() {
  if (IsBot()) return;
  if (MatchManager* m = MatchManager::Instance()) m->AddNetworkedPlayer(this);
  StartCoroutine(OrphanCheck());
  NetworkView* v = networkView();
  // Field of view and the spawn deadline concern only the human at this screen, so copies of other
  // players skip them.
  if (v && v->isMine() && AiNetViewId() < 0) {
    baseFov = FovForAspect(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
    if (Camera* cam = Camera::main()) cam->fieldOfView = baseFov;
    StartCoroutine(SpawnOrLeave());
  }
  if (aimLine) {
    aimLine->transform().SetLocalScale(Vector3(1, 1, 0));
    aimLine->SetActive(false);
  }
}

// The interpolation runs from wide to narrow: an aspect of 1.5 lies 0.625 of the way from 16:9 to
// 4:3 and gives 37.5. A non-finite aspect, as from a zero-sized screen, gives 35.
float NetworkedPlayer::FovForAspect(float aspect) {
  if (!std::isfinite(aspect)) return 35;
  return Mathf::Lerp(35.0f, 39.0f, Mathf::InverseLerp(16.0f / 9.0f, 4.0f / 3.0f, aspect));
}

// Runs on each client, the owner included. If the record can't be read, the names and clothes are
// skipped, but a head and body are still built from the current headId.
void NetworkedPlayer::SetUpPlayer(std::string jsonSetup, bool show) {
  std::optional<PlayerSetupInfo> info = json::Read<PlayerSetupInfo>(jsonSetup);
  NetworkView* v = networkView();
  if (info) {
    headId = info->headId;
    bool human = AiNetViewId() < 0;
    if (human && v && v->isMine()) staticHeadId = headId;
    if (!human) {
      TakeSetupName(info->name);
      if (!info->name.empty()) gameObject().name = info->name;
    } else if (v && v->owner()) {
      gameObject().name = v->owner().name();
    }
  }
  Head* h = Head::Create(headId);
  // The body is matched to the head's sex, and is male when no head could be created.
  Body* b = Body::Create(h ? h->male : true);
  // A later appearance (a bot's newcomer call after the buffered one) replaces the body
  // instead of stacking a second one.
  if (b && body) Object::Destroy(&body->gameObject());
  if (b) {
    body = b;
    if (h) {
      b->RigHead(h);
      // The head comes switched off; mounted, it shows (a headless avatar is no one's intent).
      h->gameObject().SetActive(true);
    }
    b->transform().SetPosition(transform().position());
    b->transform().SetParent(&transform());
    rightArmTransform = b->RightArmPivot();
    if (info && PrefabFactory::Instance()) {
      for (const std::string& id : info->baseClothingIds) {
        GameObject* model = PrefabFactory::Instance()->CreateClothingPrefab(id);
        if (!model) continue;
        if (auto* c = model->GetComponent<Clothing>()) b->RigClothing(c, true, true);
      }
    }
    b->RigAimUpPivot();
  } else if (h) {
    // A head with no body to carry it would be left loose in the scene.
    Object::Destroy(&h->gameObject());
  }
  StartCoroutine(waitThenEquipGunWithDescriptor(pistolDescriptor, true));
  // Hide reaches only renderers and colliders that exist at this moment, so it must come after the
  // head, body and clothes are mounted.
  if (!show) Hide();
  if (fireEffect && body) fireEffect->SetAttackOrigin(body->attackTransform.get());
}

void NetworkedPlayer::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  if (!IsAlive()) return;
  NetworkView* v = networkView();
  if (!v) return;
  Transform* pivot = BodyPivot();
  // Spawn sends its call to the others unbuffered, so a newcomer would otherwise get the
  // appearance but never the spawn. Avatars not yet spawned or already dead send nothing.
  v->Rpc("SpawnRPC", newPlayer, transform().position(), pivot ? pivot->rotation() : Quaternion::identity);
  v->Rpc("SetWeaponType", newPlayer, static_cast<std::int32_t>(weaponType));
  Flush(v);
}

void NetworkedPlayer::SetWeaponType(std::int32_t) {}

// Only the owner acts on this call; the other clients learn of the spawn through the SpawnRPC that
// Spawn sends.
void NetworkedPlayer::DoSpawn() {
  if (NetworkView* v = networkView(); v && v->isMine()) Spawn();
}

void NetworkedPlayer::PlaceAt(const Vector3& position) {
  transform().SetPosition(position);
  lastPos = position;
}

void NetworkedPlayer::Spawn() {
  // A second request, or one after death, is ignored, so the sound, effect and remote call happen
  // once.
  if (hasSpawned || isDead) return;
  NetworkView* v = networkView();
  bool mine = v && v->isMine();
  if (mine && !crate) StartCoroutine(GuaranteeCrate());
  // Bots start at the position set on the avatar itself; the local human uses the static
  // mySpawnPosition instead.
  Vector3 at = nextSpawnPosition;
  if (mine && AiNetViewId() < 0) {
    if (MatchManager* m = MatchManager::Instance()) m->ForceMatchStarted();
    if (receivedBonusGun) PlayerPrefs::DeleteKey("StartBonusDescriptor");
    at = mySpawnPosition;
  }
  transform().SetPosition(at);
  Transform* hp = HeadPivot();
  Transform* bp = BodyPivot();
  Transform* lp = LegsPivot();
  if (hp && bp && lp) {
    hp->SetRotation(Quaternion::identity);
    bp->SetRotation(Quaternion::identity);
    lp->SetRotation(Quaternion::identity);
  }
  // Read after the pivots are reset, so the legs' target agrees with the new facing.
  if (lp) targetLegDirection = lp->forward();
  if (v) {
    v->Rpc("SpawnRPC", RpcTarget::Others, at, Quaternion::identity);
    Flush(v);
  }
  hasSpawned = true;
  isDead = false;
  if (UIManager* ui = UIManager::Instance()) {
    ui->HideStartPanel();
    if (this == myPlayer.get()) ui->ShowMiniMap();
  }
  if (v && v->client()) v->client()->FetchServerTimestamp();
  attackOffset = moveOffset = moveDirection = Vector3();
  lastPos = at;
  Show();
  SoundManager::PlaySoundAt(GameSound::Gameplay_Player_Spawn, at, 1);
  if (spawnEffect) Instantiate(spawnEffect, at, transform().rotation(), &transform());
  Flush(v);
  // The synced fields are set to the new place too, so they don't still hold the position from
  // before the spawn.
  syncedPosition = at;
  syncedBodyRotation = bp ? bp->rotation() : Quaternion::identity;
  AnimTransition(AnimationState::LANDING, false);
  if (HealthUI) HealthUI->SetTrigger("FadeIn");
}

// The owner's counterpart on the copies. The call can arrive before SetUpPlayer has built a body,
// in which case it is put off for up to 5 seconds.
void NetworkedPlayer::SpawnRPC(Vector3 position, Quaternion rotation) {
  if (!body) {
    StartCoroutine(WaitThenSpawnRPC(position, rotation, 5));
    return;
  }
  NetworkView* v = networkView();
  if (!(v && v->isMine())) {
    transform().SetPosition(position);
    // Without this, SyncedMovement would pull the copy back toward the old synced position on the
    // next frame.
    syncedPosition = position;
    Transform* bp = BodyPivot();
    if (bp) {
      bp->SetRotation(rotation);
      syncedBodyRotation = rotation;
    }
    Transform* hp = HeadPivot();
    Transform* lp = LegsPivot();
    if (hp && bp && lp) {
      hp->SetRotation(rotation);
      bp->SetRotation(rotation);
      lp->SetRotation(rotation);
    }
    if (lp) targetLegDirection = lp->forward();
    hasSpawned = true;
    isDead = false;
    if (UIManager* ui = UIManager::Instance()) ui->HideStartPanel();
    moveDirection = Vector3();
    lastPos = position;
    SoundManager::PlaySoundAt(GameSound::Gameplay_Player_Spawn, position, 1);
    if (spawnEffect) Instantiate(spawnEffect, position, transform().rotation(), &transform());
    AnimTransition(AnimationState::LANDING, false);
    if (HealthUI) HealthUI->SetTrigger("FadeIn");
  }
  Show();
}

Routine NetworkedPlayer::WaitThenSpawnRPC(Vector3 position, Quaternion rotation, float timeout) {
  double deadline = Time::time + timeout;
  while (!body && Time::time < deadline) co_await NextFrame{};
  // The call is repeated only once a body exists, so it can't start another wait; after the
  // timeout the spawn is dropped.
  if (body) SpawnRPC(position, rotation);
}

void NetworkedPlayer::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    syncedPosition = transform().position();
    Transform* bp = BodyPivot();
    syncedBodyRotation = bp ? bp->rotation() : Quaternion::identity;
    // Values carry no names, so the reading branch must take them in this same order and with the
    // same types. A field added here needs its partner there.
    stream.SendNext(syncedPosition);
    stream.SendNext(syncedBodyRotation);
    stream.SendNext(health);
    stream.SendNext(isDead);
    stream.SendNext(smgAmmo);
    stream.SendNext(shotgunAmmo);
    stream.SendNext(rifleAmmo);
    stream.SendNext(crateId);
    return;
  }
  // A short or mistyped update is dropped whole rather than applied in part.
  Vector3 position;
  Quaternion rotation;
  float h = 0;
  bool dead = false;
  std::int32_t smg = 0, shotgun = 0, rifle = 0, crate = -1;
  stream.ReceiveNext(position);
  stream.ReceiveNext(rotation);
  stream.ReceiveNext(h);
  stream.ReceiveNext(dead);
  stream.ReceiveNext(smg);
  stream.ReceiveNext(shotgun);
  stream.ReceiveNext(rifle);
  stream.ReceiveNext(crate);
  if (stream.failed() || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  syncedPosition = position;
  syncedBodyRotation = Quaternion::Normalize(rotation);
  // A non-finite health keeps the previous value while the rest of the update still applies.
  health = std::isfinite(h) ? h : health;
  isDead = dead;
  smgAmmo = smg;
  shotgunAmmo = shotgun;
  rifleAmmo = rifle;
  crateId = crate;
  // The first update places the copy directly; later ones only set the target that SyncedMovement
  // approaches.
  if (!isInitialized) {
    transform().SetPosition(syncedPosition);
    isInitialized = true;
  }
}

// Ownership splits the step: the owner simulates and the copies follow the stream, then both are
// posed from the result. Nothing runs before the spawn or after death.
void NetworkedPlayer::Update() {
  if (!IsAlive()) return;
  NetworkView* v = networkView();
  if (v && v->isMine()) {
    // Recent damage fades at a steady rate: at the default falloff of 0.2 per second, 0.5 is gone
    // after 2.5 seconds.
    avgDmg = Mathf::MoveTowards(avgDmg, 0, dmgFalloff * Time::deltaTime);
    UpdateRunSpeed();
    ProcessPlayArea();
    // Bots are also owned by a client, so ownership alone must not let that client's input move
    // them.
    if (AiNetViewId() < 0) InputMovement();
    ProcessHealth();
  } else {
    SyncedMovement();
  }
  PosePlayer();
  AimUpOrDown();
}

void NetworkedPlayer::SyncedMovement() {
  lastSyncedMovementPosition = transform().position();
  float dt = Time::deltaTime;
  if (Vector3::Distance(lastSyncedMovementPosition, syncedPosition) > syncJumpDistance) {
    transform().SetPosition(syncedPosition);
  } else {
    // Each frame closes a share of the gap: at 60 frames per second about a sixth, so 6 units away
    // becomes 5. Gaps beyond syncJumpDistance are jumped instead.
    transform().SetPosition(Vector3::Lerp(lastSyncedMovementPosition, syncedPosition, 10 * dt));
  }
  if (Transform* bp = BodyPivot()) bp->SetRotation(Quaternion::Slerp(bp->rotation(), syncedBodyRotation, 10 * dt));
  // Copies receive no velocity, so it is derived from the distance just covered; a zero time step
  // gives zero rather than a division by zero.
  moveVelocity = dt > 0 ? (transform().position() - lastSyncedMovementPosition) / dt : Vector3();
}

Routine NetworkedPlayer::SpawnOrLeave() {
  // Slower devices get longer to spawn: a rating of 4500 or less adds 10 seconds to the start
  // timer, 8500 adds 7.5, and 12500 or more adds 5.
  float window = Mathf::Lerp(10.0f, 5.0f, Mathf::InverseLerp(4500.0f, 12500.0f, GameController::performanceRating));
  double deadline = Time::time + MatchManager::StartTimerLength() + window;
  while (Time::time < deadline || Time::time < UIManager::lastMatchmakingChange + 7) co_await NextFrame{};
  if (hasSpawned) co_return;
  if (MatchManager* m = MatchManager::Instance()) m->CloseRoom();
  UIManager::CoverScreen();
  // The results are filled in now, before the routine below ends the match a second later.
  if (MatchManager* m = MatchManager::Instance())
    if (MenuMatchOverMP* results = MenuMatchOverMP::Instance()) results->Populate(m->RemainingPlayers(), m->TotalPlayers());
  Services::Analytics().CustomEvent("didNotSpawn");
  StartCoroutine(WaitThenEndGame(1, 26));
}

Routine NetworkedPlayer::WaitThenEndGame(float waitTime, int withError) {
  if (!MatchManager::isInTutorial) SoundManager::PlaySound2D(GameSound::Gameplay_MatchEnd, 1);
  // A negative error code means a normal end and shows no prompt.
  if (withError >= 0)
    if (ConnectionOverlay* o = ConnectionOverlay::Instance()) o->ShowJoinFailPrompt(withError);
  co_await Seconds{waitTime};
  if (MatchManager* m = MatchManager::Instance()) m->EndMatch();
}

Routine NetworkedPlayer::OrphanCheck() {
  NetworkView* v = networkView();
  if (!v || !v->owner()) co_return;
  // The owner's number is taken once at the start, so later checks look for the same player even
  // if the view changes or disappears.
  const int owner = v->ownerActor();
  for (;;) {
    v = networkView();
    NetClient* c = v ? v->client() : nullptr;
    if (!c || !c->FindPlayer(owner)) {
      // Once the owner has left, the copy is hidden rather than destroyed, and the check stops.
      // While the owner is present it repeats every 3 seconds.
      Hide();
      co_return;
    }
    co_await Seconds{3};
  }
}

void NetworkedPlayer::OnDestroy() {
  // Undoes the registration made in Start, so the match manager does not go on listing a destroyed
  // avatar.
  if (MatchManager* m = MatchManager::Instance()) m->RemoveNetworkedPlayer(this);
}

}  // namespace game
