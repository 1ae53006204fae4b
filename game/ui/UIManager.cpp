// The HUD's counter, feed queue, countdown, the end of a match with one combatant left, and the
// weapon buttons with their answer to a new gun.
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/MatchManager.h"
#include "game/match/ScoreboardEntry.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(UIManager);

void UIManager::Describe(TypeBuilder& t) {
  net::Rpc(t, "ReportKill", &UIManager::ReportKill);
  net::Rpc(t, "ReportBoundsDeath", &UIManager::ReportBoundsDeath);
  net::Rpc(t, "PostMessage", &UIManager::PostMessage);
}

void UIManager::PostMessage(std::string messageId, std::string replacementText, float messageDuration) {
  messages.push_back({Localizer::String(messageId, false, {replacementText}), messageDuration});
}

void UIManager::Awake() { instance = this; }

void UIManager::GunButtonPressed(GunType type) {
  if (NetworkedPlayer* p = NetworkedPlayer::myPlayer.get()) p->SwitchToGun(type);
}

void UIManager::DidGetWeapon(GunType type, bool alreadyCarrying, bool onlyHadPistol) {
  if (!alreadyCarrying && onlyHadPistol) GunButtonPressed(type);
}

void UIManager::DidGetAmmo(GunType type) {
  GameSound sound;
  switch (type) {
    case GunType::SMG: sound = GameSound::Gameplay_Pickup_SMG; break;
    case GunType::SHOTGUN: sound = GameSound::Gameplay_Pickup_SHOTGUN; break;
    case GunType::RIFLE: sound = GameSound::Gameplay_Pickup_RIFLE; break;
    default: return;
  }
  SoundManager::PlaySound2D(sound, 1);
  ++gotAmmoCues;
}

void UIManager::DidDenyAmmo(GunType type) {
  if (type == GunType::SMG || type == GunType::SHOTGUN || type == GunType::RIFLE) ++deniedAmmoCues;
}

void UIManager::SetWeaponComparison(GunType ofType, GunPickup* forPickup) {
  const auto slot = static_cast<std::size_t>(ofType);
  if (slot >= std::size(comparedWeapons)) return;
  comparedWeapons[slot] = forPickup;
  ++comparisonChanges;
}

void UIManager::SetClothingComparison(ClothingType ofType, ClothingPickup* forPickup) {
  switch (ofType) {
    case ClothingType::SHOES:
    case ClothingType::LEG_ARMOR:
    case ClothingType::BODY_ARMOR:
    case ClothingType::MASK:
    case ClothingType::BACKPACK:
    case ClothingType::HEAD_ARMOR: break;
    default: return;
  }
  comparedClothing[ofType] = forPickup;
  ++comparisonChanges;
}

void UIManager::SetHealthPickupComparison(HealthPickup* forPickup) {
  comparedHealthPickup = forPickup;
  ++comparisonChanges;
}

void UIManager::SetGrenadePickupComparison(GrenadePickup* forPickup) {
  comparedGrenadePickup = forPickup;
  ++comparisonChanges;
}

void UIManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIManager::ReportKill(std::string killerName, std::string killeeName) {
  feed.push_back(killerName + " > " + killeeName);
}

void UIManager::ReportBoundsDeath(std::string playerName) { feed.push_back(playerName); }

void UIManager::UpdateCountdownTimer(float time, float totalTime) {
  if (time < countdownTime || countdownTime < 0) lastMatchmakingChange = Time::time;
  countdownTime = time;
  countdownTotal = totalTime;
}

void UIManager::RefreshPlayerList(const std::vector<ScoreboardEntry>& scores) {
  MatchManager* m = MatchManager::Instance();
  const int rows = static_cast<int>(scores.size());
  const bool started = m && m->MatchStarted();
  const int count = started ? std::min(m->TotalPlayers(), rows) : rows;
  playersLeftText = Localizer::String("mf_53", true, {std::to_string(count)});
  if (!started || count > 1) return;
  NetPlayer local = netClient().localPlayer();
  int placement = rows == 1 && scores[0].player == local && scores[0].aiNetViewId < 0 ? 1 : 2;
  if (MenuMatchOverMP* menu = MenuMatchOverMP::Instance()) menu->Populate(placement, m->TotalPlayers());
  if (!m->GameHasEnded() && !endScheduled_) {
    // The counter refreshes every few seconds: one end per match is enough.
    endScheduled_ = true;
    HideGameplayUI();
    StartCoroutine(EndAfter(3));
  }
}

Routine UIManager::EndAfter(float seconds) {
  co_await Seconds{seconds};
  if (MatchManager* m = MatchManager::Instance()) m->EndMatch();
}

void UIManager::ShowHidePingWarning(int ping) {
  if (MatchManager::isInTutorial) return;
  pingWarningShown = ping > 350;
}

void UIManager::EndGameButtonClicked() {
  MatchManager* m = MatchManager::Instance();
  if (!m) return;
  if (!m->MatchStarted()) {
    m->LeaveEarly();
    return;
  }
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  if (me && me->IsAlive())
    if (NetworkView* v = me->networkView()) v->Rpc("Die", RpcTarget::All, Vector3(0, 1, 0), 0.0f);
}

}  // namespace game
