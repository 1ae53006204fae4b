// The HUD controller: the matchmaking panel, the counters and highlights, the players-left
// counter with the end of the match, the leave button and the three remote calls.
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/CameraShake.h"
#include "game/match/MatchManager.h"
#include "game/match/ScoreboardEntry.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/DeathMessageQueue.h"
#include "game/ui/hud/GrenadeSlot.h"
#include "game/ui/hud/HealthSlot.h"
#include "game/ui/hud/MessageQueue.h"
#include "game/ui/hud/WeaponSlot.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(UIManager);

void UIManager::Describe(TypeBuilder& t) {
  t.Field("gameplayUI", &UIManager::gameplayUI)
      .Field("connectionFailureObj", &UIManager::connectionFailureObj)
      .Field("badPingObj", &UIManager::badPingObj)
      .Field("playerCountRemaining", &UIManager::playerCountRemaining)
      .Field("nextLevelText", &UIManager::nextLevelText)
      .Field("startPanel", &UIManager::startPanel)
      .Field("startProgressBar", &UIManager::startProgressBar)
      .Field("mapScale", &UIManager::mapScale)
      .Field("clouds", &UIManager::clouds)
      .Field("progressCurve", &UIManager::progressCurve)
      .Field("onlineLoadingMessage", &UIManager::onlineLoadingMessage)
      .Field("offlineLoadingMessage", &UIManager::offlineLoadingMessage)
      .Field("screenCover", &UIManager::screenCover)
      .Field("pistolSlot", &UIManager::pistolSlot)
      .Field("smgSlot", &UIManager::smgSlot)
      .Field("shotgunSlot", &UIManager::shotgunSlot)
      .Field("rifleSlot", &UIManager::rifleSlot)
      .Field("headSlot", &UIManager::headSlot)
      .Field("faceSlot", &UIManager::faceSlot)
      .Field("bodySlot", &UIManager::bodySlot)
      .Field("legSlot", &UIManager::legSlot)
      .Field("footSlot", &UIManager::footSlot)
      .Field("healthSlot", &UIManager::healthSlot)
      .Field("grenadeSlot", &UIManager::grenadeSlot)
      .Field("pistolHighlight", &UIManager::pistolHighlight)
      .Field("smgHighlight", &UIManager::smgHighlight)
      .Field("shotgunHighlight", &UIManager::shotgunHighlight)
      .Field("rifleHighlight", &UIManager::rifleHighlight)
      .Field("backpackSlot", &UIManager::backpackSlot)
      .Field("deathMessageQueue", &UIManager::deathMessageQueue)
      .Field("healthText", &UIManager::healthText)
      .Field("grenadeText", &UIManager::grenadeText)
      .Field("messageQueue", &UIManager::messageQueue)
      .Field("miniMapAnimator", &UIManager::miniMapAnimator)
      .Method("OnDownShort", &UIManager::OnDownShort)
      .Method("OnUpShort", &UIManager::OnUpShort)
      .Method("EndGameButtonClicked", &UIManager::EndGameButtonClicked)
      .Method("GunButtonPressed", &UIManager::OnGunButton)
      .Method("ShowHideMiniMap", &UIManager::ShowHideMiniMap)
      .Method("ChangeLevelText", &UIManager::ChangeLevelText);
  // Remote calls are sent by these strings, as "Die" is further down, so a name changed here must
  // change at its senders too.
  net::Rpc(t, "ReportKill", &UIManager::ReportKill);
  net::Rpc(t, "ReportBoundsDeath", &UIManager::ReportBoundsDeath);
  net::Rpc(t, "PostMessage", &UIManager::PostMessage);
}

namespace {

// Tolerates an unassigned reference and skips objects already in the wanted state, so callers can
// repeat a call freely without switching anything again.
void SetActive(const Ref<GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

void SetText(const Ref<Text>& t, std::string s) {
  if (t) t->text = std::move(s);
}

// Ownership alone does not pick out the person playing: a view can be mine and still belong to a
// room object or to an AI, whose id is 0 or more.
bool IsLocalHuman(const NetworkedPlayer& p) {
  const NetworkView* v = p.networkView();
  return v && v->isMine() && !v->isRoomObject() && p.AiNetViewId() < 0;
}

}  // namespace

void UIManager::Awake() {
  // Starts the clock for matchmaking progress at the creation of the HUD, before any countdown has
  // been reported.
  lastMatchmakingChange = Time::time;
  instance = this;
  SetActive(startPanel, true);
}

void UIManager::Start() {
  // The first tagged object that has a camera wins; later ones are not looked at.
  for (GameObject* tagged : GameObject::FindGameObjectsWithTag("UICamera")) {
    if (Camera* cam = tagged->GetComponentInChildren<Camera>()) {
      if (Canvas* canvas = GetComponentInParent<Canvas>()) canvas->worldCamera = cam;
      break;
    }
  }
  SoundManager::PlayWindLoop();
  xpLevel = 0;
  const bool offline = NetworkManagerQor::IsInOfflineMode();
  SetActive(onlineLoadingMessage, !offline);
  SetActive(offlineLoadingMessage, offline);
}

void UIManager::OnDestroy() {
  // A newer HUD may already have put itself in `instance` from its Awake; the old one must not
  // clear that.
  if (instance.get() == this) instance.Reset();
}

void UIManager::ReportKill(std::string killerName, std::string killeeName) {
  if (deathMessageQueue) deathMessageQueue->Enqueue(killerName, killeeName);
}

void UIManager::ReportBoundsDeath(std::string playerName) {
  if (deathMessageQueue) deathMessageQueue->EnqueueBoundsDeath(playerName);
}

// The message travels as an id and is localised by the client that receives it, so the sender's
// language does not matter.
void UIManager::PostMessage(std::string messageId, std::string replacementText, float messageDuration) {
  if (messageQueue)
    messageQueue->Enqueue(Localizer::String(messageId, false, {replacementText}), messageDuration);
}

void UIManager::HideGameplayUI() { SetActive(gameplayUI, false); }
void UIManager::ShowGameplayUI() { SetActive(gameplayUI, true); }

// `time` is what remains of `totalTime`. With 45 of 60 left, p is 0.25: the bar shows the curve's
// value at 0.25 and the clouds stand at (-75, 75).
void UIManager::UpdateCountdownTimer(float time, float totalTime) {
  // Only a falling time counts as progress. This is noted before the widget check, so it works on
  // a HUD without the start widgets as well.
  if (time < lastTime) lastMatchmakingChange = Time::time;
  lastTime = time;
  if (!startProgressBar || !mapScale || !clouds) return;
  // Without a positive total there is nothing to divide by, so the bar is filled and the map and
  // clouds take a fixed pose. Written as a negation, the test catches NaN too.
  if (!(totalTime > 0)) {
    startProgressBar->SetFillAmount(1);
    mapScale->transform().SetLocalScale(Vector3(1.1f, 1.1f, 1.1f));
    clouds->SetAnchoredPosition(Vector2(-550, 550));
    return;
  }
  const float p = 1 - time / totalTime;
  startProgressBar->SetFillAmount(progressCurve.Evaluate(Mathf::Clamp01(p)));
  // Read back from the bar, so the map grows with the eased progress: a fill of 0.5 gives a scale
  // of 0.8. The clouds below follow the plain p instead.
  const float s = Mathf::Lerp(0.5f, 1.1f, startProgressBar->fillAmount());
  mapScale->transform().SetLocalScale(Vector3(s, s, s));
  // One kind of position for the clouds throughout, so the slide and its end agree.
  const float d = Mathf::Lerp(0, 300, p);
  clouds->SetAnchoredPosition(Vector2(-d, d));
}

// Without a start panel nothing happens, and the menu music keeps playing. Otherwise the widgets
// return to the pose the countdown gives at p = 0 with a curve that starts at 0, ready for the
// next countdown.
void UIManager::HideStartPanel() {
  if (!startPanel) return;
  SetActive(startPanel, false);
  SoundManager::StopMenuMusic();
  if (startProgressBar) startProgressBar->SetFillAmount(0);
  if (mapScale) mapScale->transform().SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  if (clouds) clouds->SetAnchoredPosition(Vector2(0, 0));
}

void UIManager::ShowMiniMap() {
  if (miniMapAnimator) miniMapAnimator->SetTrigger("Press");
}

void UIManager::RefreshPlayerList(const std::vector<ScoreboardEntry>& scores) {
  MatchManager* m = MatchManager::Instance();
  const int rows = static_cast<int>(scores.size());
  const bool started = m && m->MatchStarted();
  const int outOf = m ? m->TotalPlayers() : rows;
  // Once the match runs, the count is capped by the match's total: 22 rows with a total of 20 show
  // 20. Before that, every row counts.
  const int shown = started ? std::min(outOf, rows) : rows;
  SetText(playerCountRemaining, Localizer::String("mf_53", true, {std::to_string(shown)}));
  // Past this line the match has started, so `m` is not null, and at most one player is left.
  if (!started || shown > 1) return;
  const NetPlayer local = netClient().localPlayer();
  // First place needs a single row that is the local player and not an AI; everything else, an
  // empty list included, is second. The row count is tested first, so scores[0] is never read from
  // an empty list.
  const int placement = rows == 1 && scores[0].player == local && scores[0].aiNetViewId < 0 ? 1 : 2;
  if (MenuMatchOverMP* menu = MenuMatchOverMP::Instance()) menu->Populate(placement, outOf);
  // Later refreshes can come here again before the match has ended; EndOfGame lets only its first
  // call through.
  if (!m->GameHasEnded()) StartCoroutine(EndOfGame(3));
}

void UIManager::ShowHidePingWarning(int ping) {
  if (MatchManager::isInTutorial || !badPingObj) return;
  // Exactly 350 is still accepted. The warning goes away by itself once a later ping is back at or
  // below that.
  SetActive(badPingObj, ping > 350);
}

// The tutorial shows no failure message, but the match still ends after five seconds.
// EndMatchAfter neither checks nor sets the flag that EndOfGame uses.
void UIManager::OnConnectionFail() {
  if (!MatchManager::isInTutorial) SetActive(connectionFailureObj, true);
  StartCoroutine(EndMatchAfter(5));
}

// Plays the click only; the map's animation is triggered by ShowMiniMap.
void UIManager::ShowHideMiniMap() { SoundManager::PlaySound2D(GameSound::Menu_Switch, 1); }

void UIManager::OnDownShort() {
  if (NetworkedPlayer* p = NetworkedPlayer::instance.get()) p->ShortDown();
  Debug::LogVerbose("fire button down");
}

void UIManager::OnUpShort() {
  if (NetworkedPlayer* p = NetworkedPlayer::instance.get()) p->ShortUp();
  Debug::LogVerbose("fire button up");
}

void UIManager::GunButtonPressed(GunType type) {
  if (NetworkedPlayer* p = NetworkedPlayer::myPlayer.get()) p->SwitchToGun(type);
}

void UIManager::HighlightWeapon(GunType ofType) {
  // Remembered even when there is no HUD to show it on.
  highlightedWeapon = ofType;
  if (UIManager* ui = Instance()) ui->ShowHighlight(ofType);
}

// Switches all four off first, so at most one highlight is on; a type without a highlight leaves
// them all off.
void UIManager::ShowHighlight(GunType ofType) {
  SetActive(pistolHighlight, false);
  SetActive(smgHighlight, false);
  SetActive(rifleHighlight, false);
  SetActive(shotgunHighlight, false);
  switch (ofType) {
    case GunType::PISTOL: SetActive(pistolHighlight, true); break;
    case GunType::SMG: SetActive(smgHighlight, true); break;
    case GunType::RIFLE: SetActive(rifleHighlight, true); break;
    case GunType::SHOTGUN: SetActive(shotgunHighlight, true); break;
    default: break;
  }
}

WeaponSlot* UIManager::SlotOf(GunType type) const {
  switch (type) {
    case GunType::PISTOL: return pistolSlot.get();
    case GunType::SMG: return smgSlot.get();
    case GunType::RIFLE: return rifleSlot.get();
    case GunType::SHOTGUN: return shotgunSlot.get();
    default: return nullptr;
  }
}

// Kinds without a slot on the HUD, such as SHIRT or HAT, give null, and the callers then skip the
// update.
ClothingSlot* UIManager::SlotOf(ClothingType type) const {
  switch (type) {
    case ClothingType::SHOES: return footSlot.get();
    case ClothingType::LEG_ARMOR: return legSlot.get();
    case ClothingType::BODY_ARMOR: return bodySlot.get();
    case ClothingType::MASK: return faceSlot.get();
    case ClothingType::BACKPACK: return backpackSlot.get();
    case ClothingType::HEAD_ARMOR: return headSlot.get();
    default: return nullptr;
  }
}

namespace {

// The slot that shows ammunition: the pistol shows none.
WeaponSlot* AmmoSlot(const UIManager* ui, GunType type) {
  // Null stands for "nothing to show", which turns the ammunition updates for pistols, and those
  // sent while no HUD exists, into no-ops.
  if (!ui || type == GunType::PISTOL) return nullptr;
  switch (type) {
    case GunType::SMG: return ui->smgSlot.get();
    case GunType::RIFLE: return ui->rifleSlot.get();
    case GunType::SHOTGUN: return ui->shotgunSlot.get();
    default: return nullptr;
  }
}

}  // namespace

void UIManager::DidGetWeapon(const Gun::DescriptorPtr& withDescriptor, bool alreadyCarrying, bool equip) {
  if (!withDescriptor) return;
  if (UIManager* ui = Instance())
    if (WeaponSlot* slot = ui->SlotOf(withDescriptor->type)) slot->Populate(withDescriptor, alreadyCarrying);
  // Comes after the slot is filled and does not depend on the HUD, so the weapon is switched even
  // when there is no slot to update.
  if (equip) GunButtonPressed(withDescriptor->type);
}

void UIManager::DidGetClothing(const Clothing::ClothingComboDescriptor& withDescriptor) {
  if (UIManager* ui = Instance())
    if (ClothingSlot* slot = ui->SlotOf(withDescriptor.type)) slot->Populate(withDescriptor);
}

void UIManager::DidDryFire(GunType ammoType) {
  // Counted for every dry fire, the pistol's included, although only weapons with an ammunition
  // slot show it.
  ++dryFires;
  if (WeaponSlot* slot = AmmoSlot(Instance(), ammoType)) slot->DryFired();
}

// The sound plays with or without a HUD, while the slot's reaction needs one. Types other than
// these three return before either.
void UIManager::DidGetAmmo(GunType ammoType) {
  switch (ammoType) {
    case GunType::SMG: SoundManager::PlaySound2D(GameSound::Gameplay_Pickup_SMG, 1); break;
    case GunType::SHOTGUN: SoundManager::PlaySound2D(GameSound::Gameplay_Pickup_SHOTGUN, 1); break;
    case GunType::RIFLE: SoundManager::PlaySound2D(GameSound::Gameplay_Pickup_RIFLE, 1); break;
    default: return;
  }
  if (WeaponSlot* slot = AmmoSlot(Instance(), ammoType)) slot->GotAmmo();
}

void UIManager::DidDenyAmmo(GunType ammoType) {
  if (ammoType != GunType::SMG && ammoType != GunType::SHOTGUN && ammoType != GunType::RIFLE) return;
  if (WeaponSlot* slot = AmmoSlot(Instance(), ammoType)) slot->DeniedAmmo();
}

void UIManager::UpdateAmmo(GunType type, int ammo, int capacity, int bonusCapacity) {
  if (WeaponSlot* slot = AmmoSlot(Instance(), type)) slot->UpdateAmmo(ammo, capacity, bonusCapacity);
}

void UIManager::UpdateHealthPacks(int amount, int capacity) {
  if (UIManager* ui = Instance()) SetText(ui->healthText, std::to_string(amount) + "/" + std::to_string(capacity));
}

void UIManager::UpdateGrenades(int amount, int capacity) {
  if (UIManager* ui = Instance()) SetText(ui->grenadeText, std::to_string(amount) + "/" + std::to_string(capacity));
}

void UIManager::DidChangeGrenadePickups(int count) {
  if (UIManager* ui = Instance(); ui && ui->grenadeSlot) ui->grenadeSlot->Populate(count);
}

void UIManager::DidChangeHealthPickups(int count) {
  if (UIManager* ui = Instance(); ui && ui->healthSlot) ui->healthSlot->Populate(count);
}

// Goes through SlotOf and not AmmoSlot, so the pistol can be compared with a pickup although it
// shows no ammunition.
void UIManager::SetWeaponComparison(GunType ofType, GunPickup* forPickup) {
  if (UIManager* ui = Instance())
    if (WeaponSlot* slot = ui->SlotOf(ofType)) slot->SetComparison(forPickup);
}

void UIManager::SetClothingComparison(ClothingType ofType, ClothingPickup* forPickup) {
  // These are the same six kinds that SlotOf maps. A kind given a slot there must be added here
  // too, or its comparison is never shown.
  switch (ofType) {
    case ClothingType::SHOES:
    case ClothingType::LEG_ARMOR:
    case ClothingType::BODY_ARMOR:
    case ClothingType::MASK:
    case ClothingType::BACKPACK:
    case ClothingType::HEAD_ARMOR: break;
    default: return;
  }
  if (UIManager* ui = Instance())
    if (ClothingSlot* slot = ui->SlotOf(ofType)) slot->SetComparison(forPickup);
}

void UIManager::SetHealthPickupComparison(HealthPickup* forPickup) {
  if (UIManager* ui = Instance(); ui && ui->healthSlot) ui->healthSlot->SetComparison(forPickup);
}

void UIManager::SetGrenadePickupComparison(GrenadePickup* forPickup) {
  if (UIManager* ui = Instance(); ui && ui->grenadeSlot) ui->grenadeSlot->SetComparison(forPickup);
}

void UIManager::ShakeCamera(float strength, float duration) {
  UIManager* ui = Instance();
  if (!ui || GameController::arMode) return;
  // Looked up at the first shake and kept. While none is found, each call searches again and does
  // nothing more.
  if (!ui->cameraShake_) ui->cameraShake_ = ui->GetComponent<CameraShake>();
  if (ui->cameraShake_) ui->cameraShake_->Shake(strength, duration);
}

void UIManager::UncoverScreen() { StartCoroutine(KeepUncovered(1)); }

void UIManager::ChangeLevelText() { SetText(nextLevelText, std::to_string(xpLevel)); }

// Tries the ways out in order: leave a match that has not started, quit a running tutorial, or
// have the local player die. A player who is not alive yet is handed to KillWhenAlive, and if no
// local human exists the match is ended after two seconds.
void UIManager::EndGameButtonClicked() {
  MatchManager* m = MatchManager::Instance();
  if (m && !m->MatchStarted()) {
    m->LeaveEarly();
    return;
  }
  if (TutorialManager* tutorial = TutorialManager::Current()) {
    tutorial->QuitTutorial(false);
    return;
  }
  for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>()) {
    if (!IsLocalHuman(*p)) continue;
    if (p->IsAlive()) {
      p->networkView()->Rpc("Die", RpcTarget::All, Vector3(0, 1, 0), 0.0f);
    } else {
      StartCoroutine(KillWhenAlive(p));
    }
    return;
  }
  StartCoroutine(EndOfGame(2));
}

// Waits up to five seconds for the avatar to be alive. The Ref turns null if the avatar is
// destroyed meanwhile, which ends the wait early.
Routine UIManager::KillWhenAlive(Ref<NetworkedPlayer> avatar) {
  const double deadline = Time::time + 5;
  while (Time::time < deadline && avatar && !avatar->IsAlive()) co_await EndOfFrame{};
  // The loop can stop because of the deadline, a lost avatar or a living one, so the state is
  // tested again. Only a living avatar gets the call; otherwise the match is ended directly.
  if (avatar && avatar->IsAlive()) {
    if (NetworkView* v = avatar->networkView()) v->Rpc("Die", RpcTarget::All, Vector3(0, 1, 0), 0.0f);
  } else {
    StartCoroutine(EndOfGame(2));
  }
}

Routine UIManager::EndOfGame(float wait) {
  // Stands before the check below, so even a repeated call hides the HUD again.
  if (UIManager* ui = Instance()) ui->HideGameplayUI();
  // The counter refreshes every few seconds; one end per match is enough.
  if (endOfGameStarted_) co_return;
  // Set before the wait, so a call arriving during it is dropped and the first caller's delay
  // holds: after a 2 second start, a later request for 3 changes nothing.
  endOfGameStarted_ = true;
  co_await Seconds{wait};
  // Fetched only after the wait, since the manager may have gone by then.
  if (MatchManager* m = MatchManager::Instance()) m->EndMatch();
}

Routine UIManager::EndMatchAfter(float wait) {
  co_await Seconds{wait};
  if (MatchManager* m = MatchManager::Instance()) m->EndMatch();
}

// Repeats at every frame's end instead of hiding the cover once, so a cover that is switched on
// again during this time is switched off again.
Routine UIManager::KeepUncovered(float duration) {
  const double end = Time::time + duration;
  while (Time::time < end) {
    co_await EndOfFrame{};
    if (screenCover && screenCover->gameObject().activeSelf()) screenCover->gameObject().SetActive(false);
  }
}

// Starts from the alpha the cover has now. Each frame closes 2 * deltaTime of the remaining gap:
// at 60 frames a second that is a thirtieth, so from 0 it takes about 204 frames, or 3.4 seconds,
// to reach 0.999.
Routine UIManager::FadeInCover() {
  if (!screenCover) co_return;
  screenCover->gameObject().SetActive(true);
  // The easing only approaches 1; it ends close enough instead of running for ever.
  while (screenCover && screenCover->alpha < 0.999f) {
    co_await EndOfFrame{};
    // The cover can be destroyed during the wait, so it is tested again before use.
    if (screenCover) screenCover->alpha = Mathf::Lerp(screenCover->alpha, 1, 2 * Time::deltaTime);
  }
  // Closes the last thousandth, so the cover ends fully opaque.
  if (screenCover) screenCover->alpha = 1;
}

}  // namespace game
