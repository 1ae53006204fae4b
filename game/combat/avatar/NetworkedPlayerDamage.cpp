// The avatar's damage: hits and their multipliers, hurt cues, health creeping to its target,
// health packs, the zone tick, and death with its ragdoll and the gear moved into the crate.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/net/Rpc.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Body.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/MatchManager.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/world/Arena.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

namespace {

// Goes out as the last argument of the ReportKill call in HitCheck. A zone death uses
// ReportBoundsDeath instead and carries no such code.
constexpr std::int32_t kPlayerShot = 3;
constexpr float kHealthCreep = 0.028f;

// An avatar without a network view counts as not owned, so owner-only branches skip it instead of
// dereferencing null.
bool OwnedHere(const NetworkedPlayer& p) {
  NetworkView* v = p.networkView();
  return v && v->isMine();
}

// Sends what is queued at once instead of leaving it for the next regular send, so a hit's Die and
// ReportKill calls leave without that delay.
void Flush(NetworkView* v) {
  if (v && v->client()) v->client()->SendOutgoingCommands();
}

// The room player a report names for an avatar: its owner for a human, the master client for a bot.
NetPlayer ReportPlayer(NetworkView* v, bool bot) {
  // With no view or client there is nobody to name, and the report carries a default NetPlayer.
  if (!v || !v->client()) return NetPlayer();
  return bot ? v->client()->masterClient() : v->owner();
}

}  // namespace

// The RPC names must match the strings used by the senders: SwitchToGun sends
// "EquipGunWithDescriptor" and ProcessPlayArea sends "PlayOutOfZoneEffect". Renaming one side
// alone breaks the call.
void NetworkedPlayer::DescribeFighting(TypeBuilder& t) {
  net::Rpc(t, "EquipGunWithDescriptor", &NetworkedPlayer::EquipGunWithDescriptor);
  net::Rpc(t, "EquipClothingWithDescriptor", &NetworkedPlayer::EquipClothingWithDescriptor);
  net::Rpc(t, "HitCheck", &NetworkedPlayer::HitCheck);
  net::Rpc(t, "PlayOutOfZoneEffect", &NetworkedPlayer::PlayOutOfZoneEffect);
  t.Field("fireEffect", &NetworkedPlayer::fireEffect)
      .Field("zoneDamage0", &NetworkedPlayer::zoneDamage0)
      .Field("zoneDamage1", &NetworkedPlayer::zoneDamage1)
      .Field("zoneDamage2", &NetworkedPlayer::zoneDamage2)
      .Field("zoneDamageSource", &NetworkedPlayer::zoneDamageSource)
      .Field("zoneAudio", &NetworkedPlayer::zoneAudio);
}

// Applies a hit on the owning client only, so health is reduced in one place and the death is then
// announced to all. The damage is scaled for bots first, then reduced by armour, and that final
// value feeds health, the healing target and the ragdoll's force. The hit point and the two
// doubles are not used.
void NetworkedPlayer::HitCheck(float damage, Vector3, Vector3 hitDirection, std::int32_t shooterId,
                               std::int32_t shooterAiNetViewId, double, double) {
  NetworkView* v = networkView();
  if (!v || !v->isMine() || isDead) return;
  // A second pellet of a lethal shot finds the avatar already at 0: one death, one report.
  if (health <= 0) return;
  // A NaN would stay in health for good, and since NaN <= 0 is false the avatar could no longer
  // die from hits.
  if (!std::isfinite(damage)) return;
  SlowRunSpeed();
  // A negative shooterAiNetViewId marks a human shooter, so bots hitting bots get no bonus. The
  // factors stack: below HARD and inside the tutorial, 0.1 becomes 0.15 and then 0.45 before
  // armour.
  if (IsBot() && shooterAiNetViewId < 0) {
    if (static_cast<int>(GameController::difficulty) < static_cast<int>(Difficulty::HARD)) damage *= 1.5f;
    if (TutorialManager::Current()) damage *= 3;
  }
  damage = Clothing::DamageAfterArmor(damage, damageResistance);
  lastHitDirection = hitDirection;
  // A running sum, not an average. Die receives it as its damage, so a target worn down by several
  // hits is thrown as hard as one felled by a single large hit.
  avgDmg += damage;
  const bool localHuman = AiNetViewId() < 0;
  if (localHuman) UIManager::ShakeCamera(0.5f, 0.3f);
  health -= damage;
  // The target must fall with health, or ProcessHealth would creep back up and undo the hit. With
  // health 0.5 and target 0.9, a hit of 0.2 leaves 0.3 and 0.7, so the 0.4 still owed by a health
  // pack is kept.
  healthTarget -= damage;
  HurtSound();
  lastHitTime = Time::time;
  if (health <= 0) {
    // Both values are pinned to 0, so no healing still under way can lift a dead avatar and a
    // later hit stops at the check above.
    health = 0;
    healthTarget = 0;
    v->Rpc("Die", RpcTarget::All, lastHitDirection, avgDmg);
    NetClient* c = v->client();
    NetworkView* shooterView = c ? c->FindView(shooterId) : nullptr;
    MatchManager* m = MatchManager::Instance();
    NetworkView* mv = m ? m->networkView() : nullptr;
    // The death has already been sent, so a shooter whose view can't be found costs only the kill
    // report.
    if (shooterView && mv) {
      NetPlayer killer = ReportPlayer(shooterView, shooterAiNetViewId >= 0);
      NetPlayer killee = ReportPlayer(v, !localHuman);
      mv->Rpc("ReportKill", RpcTarget::All, killer, shooterAiNetViewId, killee,
              static_cast<std::int32_t>(AiNetViewId()), kPlayerShot);
    }
  }
  Flush(v);
}

// Works from runSpeed and not from the already slowed value, so repeated hits don't compound. A
// runSpeed of 5 with the fallback penalty of 0.3 gives 3.5 after one hit or ten. The clamp keeps a
// penalty above 1 from reversing the motion and a negative one from speeding the avatar up.
void NetworkedPlayer::SlowRunSpeed() {
  float penalty = 0.3f;
  if (auto s = ServerSideSettings::CurrentSettings()) penalty = s->hitSpeedPenalty;
  modifiedRunSpeed = runSpeed * Mathf::Clamp01(1 - penalty);
}

// Only the local human's own avatar grunts, and at most once per random gap of 0.5 to 1.5 seconds,
// so rapid fire doesn't stack the sounds.
void NetworkedPlayer::HurtSound() {
  if (!OwnedHere(*this) || AiNetViewId() >= 0) return;
  if (Time::time < nextHurtSound) return;
  const bool second = Random::value() < 0.5f;
  GameSound s = IsFemale() ? (second ? GameSound::Gameplay_FemaleGrunt2 : GameSound::Gameplay_FemaleGrunt1)
                           : (second ? GameSound::Gameplay_MaleGrunt2 : GameSound::Gameplay_MaleGrunt1);
  SoundManager::PlaySoundAt(s, transform().position(), 1);
  nextHurtSound = Time::time + Random::Range(0.5f, 1.5f);
}

void NetworkedPlayer::ProcessHealth() {
  // MoveTowards stops exactly on the target, so the inequality test settles. It works in both
  // directions: health above its target creeps down at the same rate.
  if (health != healthTarget) health = Mathf::MoveTowards(health, healthTarget, kHealthCreep * Time::deltaTime);
}

// Raises only healthTarget; ProcessHealth then brings health up to it over time. Returns false,
// with nothing spent, when the pack can't be used.
bool NetworkedPlayer::UseHealth() {
  bool pickingUp = animator && animator->GetBool("PickingUp");
  // The target is tested as well as health, because a pack still taking effect may already lead to
  // full health, and another one would be wasted.
  if (!(health < 1 && healthTarget < 1 && healthPacks > 0 && !pickingUp)) return false;
  if (NetworkView* v = networkView()) v->Rpc("HealingAnim", RpcTarget::All);
  float heal = 0.4f;
  if (auto s = ServerSideSettings::CurrentSettings()) heal = s->healAmount;
  // Anything above full is lost: a target of 0.8 plus 0.4 ends at 1, not 1.2.
  healthTarget = Mathf::Clamp01(healthTarget + heal);
  healthPacks -= 1;
  if (OwnedHere(*this) && AiNetViewId() < 0) {
    UIManager::UpdateHealthPacks(healthPacks, healthPackCapacity);
    UIManager::DidChangeHealthPickups(healthPacks);
    if (MissionsManager* mm = MissionsManager::Instance()) mm->ProgressMissions(MissionGoal::HEALS, 1);
  }
  return true;
}

void NetworkedPlayer::AddHealth(float amount) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // amounts.
  if (!(amount > 0) || isDead) return;
  health = Mathf::Clamp(health + amount, health, maxHealth);
}

// Runs at two rates. The volumes are eased on every call, while the wall is sampled and damage
// applied once per zoneDamageCheckPeriod. The samples set the target volumes that the easing
// follows.
void NetworkedPlayer::ProcessPlayArea() {
  const bool localHuman = OwnedHere(*this) && AiNetViewId() < 0;
  const float dt = Time::deltaTime;
  if (localHuman && zoneAudio) {
    AudioSource& a = *zoneAudio;
    // Closes a share of the gap on each call, for example 20% at a dt of 0.02 s, so the sound
    // fades instead of jumping when a sample changes the target.
    if (a.volume != zoneAudioTargetVolume) a.volume = Mathf::Lerp(a.volume, zoneAudioTargetVolume, 10 * dt);
    if (a.volume > 0 && !a.isPlaying()) a.Play();
    if (a.volume == 0 && a.isPlaying()) a.Stop();
  }
  // Must be set before the sample below, which uses it both to scale the damage and to schedule
  // the next check.
  zoneDamageCheckPeriod = localHuman ? zoneDamageCheckPeriod_me : zoneDamageCheckPeriod_them;
  if (Time::time >= nextPlayAreaProcess) {
    float rate = 0, volume = 0;
    PlayAreaWall::DamageAndVolume(transform().position(), rate, volume);
    // The rate is per second, so scaling by the period keeps the loss equal whatever the interval.
    // A rate of 0.1 costs 0.05 every 0.5 s or 0.2 every 2 s.
    const float tick = rate * zoneDamageCheckPeriod;
    volume *= 0.7f;
    if (localHuman && zoneAudio) zoneAudioTargetVolume = volume;
    if (tick > 0) {
      isOutOfZone = true;
      health -= tick;
      // Lowered together with health for the same reason as in HitCheck: otherwise healing would
      // give the zone damage back.
      healthTarget -= tick;
      if (health <= 0) {
        health = 0;
        healthTarget = 0;
        NetworkView* v = networkView();
        // Straight down with no damage gives the gentlest throw, a speed of 1.45 in
        // RagdollVelocity, so the body drops where it stood.
        if (v) v->Rpc("Die", RpcTarget::All, Vector3(0, -1, 0), 0.0f);
        MatchManager* m = MatchManager::Instance();
        NetworkView* mv = m ? m->networkView() : nullptr;
        if (mv && v)
          mv->Rpc("ReportBoundsDeath", RpcTarget::All, ReportPlayer(v, AiNetViewId() >= 0),
                  static_cast<std::int32_t>(AiNetViewId()));
      }
      // Starts at 0.2 so that even slight damage can be heard, and is full from 0.4 per tick. A
      // tick of 0.2 gives 0.6.
      if (localHuman) zoneDamageVolumeTarget = Mathf::Lerp(0.2f, 1.0f, Mathf::InverseLerp(0, 0.4f, tick));
    } else {
      isOutOfZone = false;
      zoneDamageVolumeTarget = 0;
    }
    nextPlayAreaProcess = Time::time + zoneDamageCheckPeriod;
    // Sent only when the avatar crosses the edge, and only by its owner, so a long stay outside
    // doesn't repeat the call. The severity is the one measured at the crossing; -1 means back
    // inside.
    if (isOutOfZone != wasOutOfZone && OwnedHere(*this)) {
      std::int32_t severity = -1;
      if (isOutOfZone) {
        // The period cancels out, which makes severity depend on the rate alone: 0.05 gives 0.25
        // and level 0, 0.1 gives 0.5 and level 1, 0.14 gives 0.7 and level 2.
        float v = Mathf::InverseLerp(0, 0.2f * zoneDamageCheckPeriod, tick);
        severity = v > 0.66f ? 2 : v > 0.33f ? 1 : 0;
      }
      if (NetworkView* view = networkView()) view->Rpc("PlayOutOfZoneEffect", RpcTarget::All, severity);
    }
    wasOutOfZone = isOutOfZone;
  }
  if (localHuman && zoneDamageSource) {
    AudioSource& a = *zoneDamageSource;
    if (a.volume != zoneDamageVolumeTarget) a.volume = Mathf::Lerp(a.volume, zoneDamageVolumeTarget, 10 * dt);
    if (a.volume == 0 && a.isPlaying()) a.Stop();
    if (a.volume != 0 && !a.isPlaying()) a.Play();
  }
}

void NetworkedPlayer::PlayOutOfZoneEffect(std::int32_t severity) {
  Debug::Log("xxxxxxxxxxxxxx");
  // The index in this array is the severity, so the order matters.
  ParticleSystem* fx[3] = {zoneDamage0.get(), zoneDamage1.get(), zoneDamage2.get()};
  // Plays one effect and stops the others. No index equals -1, so passing -1 stops all three.
  auto only = [&](int keep) {
    for (int i = 0; i < 3; ++i) {
      if (!fx[i]) continue;
      if (i == keep) {
        fx[i]->Play();
      } else {
        fx[i]->Stop();
      }
    }
  };
  // An avatar that fails the cull test shows no zone effect, whatever severity was sent.
  if (!PlayAreaWall::ArCullTest(transform().position())) {
    only(-1);
    return;
  }
  // The value arrives over the network. One outside -1 to 2 leaves the effects as they are.
  if (severity < -1 || severity > 2) return;
  only(severity);
}

// Turns a hit into a throw speed between 1.45 and 10. The share of 0.8 is held to at least 0.1, so
// damage of 0 gives 1.45, 0.4 gives 5.25, and 0.8 or more gives 10.
Vector3 NetworkedPlayer::RagdollVelocity(const Vector3& direction, float damage) {
  Vector3 d = direction;
  // Both inputs come with the Die call, and a non-finite value would spread into the ragdoll's
  // velocity.
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) d = Vector3();
  if (!std::isfinite(damage)) damage = 0;
  return d.normalized() * Mathf::Lerp(0.5f, 10.0f, Mathf::Clamp(Mathf::InverseLerp(0, 0.8f, damage), 0.1f, 1.0f));
}

// A negative crateId means no crate has been assigned. The view is looked up on each call and may
// be null, so callers must check it.
NetworkView* NetworkedPlayer::Crate() const {
  if (crateId < 0) return nullptr;
  NetworkView* v = networkView();
  NetClient* c = v ? v->client() : nullptr;
  return c ? c->FindView(crateId) : nullptr;
}

void NetworkedPlayer::DropRagdoll(const Vector3& velocity) {
  PrefabFactory* factory = PrefabFactory::Instance();
  if (!body || !factory) return;
  GameObject* ragdoll = factory->CreateRagdoll();
  if (!ragdoll) return;
  // The ragdoll takes the avatar's pose before Ragdollify gets its transform, so the body falls
  // from where the avatar stood.
  ragdoll->transform().SetPosition(transform().position());
  ragdoll->transform().SetRotation(transform().rotation());
  body->Ragdollify(&ragdoll->transform(), velocity);
  if (MatchManager* m = MatchManager::Instance()) ragdoll->transform().SetParent(&m->transform(), true);
  // The local human's own ragdoll gets no timer here. Others go after 4 to 5 seconds, with the
  // random spread keeping several deaths from vanishing together.
  if (!(OwnedHere(*this) && AiNetViewId() < 0)) Object::Destroy(ragdoll, Random::Range(4.0f, 5.0f));
}

// Arrives on every client and may come more than once. The steps under the isDead check happen
// once; the rest, such as stopping effects, hiding and leaving the match list, run on each call.
void NetworkedPlayer::Die(Vector3 direction, float damage) {
  Debug::Log("zzzzzzzzzzzzzzzzz");
  PlayOutOfZoneEffect(-1);
  for (ParticleSystem* p : {zoneDamage0.get(), zoneDamage1.get(), zoneDamage2.get()})
    if (p) p->gameObject().SetActive(false);
  // The search includes inactive objects, so an animator on a switched-off body is still found and
  // disabled.
  if (!animator && body) animator = body->GetComponentInChildren<Animator>(true);
  if (animator) animator->SetEnabled(false);
  if (body) {
    // Guns with no descriptor, or with an id of 0 or more, which names a pickup, leave the body
    // before it becomes a ragdoll. A default sidearm, with id -1, stays on for that step.
    for (Gun* g : body->gameObject().GetComponentsInChildren<Gun>(true))
      if (!g->descriptor || g->descriptor->worldCounterpartId >= 0) g->Recycle();
  }
  if (!isDead) {
    // Set before the work below, so a Die that comes in again finds the flag and skips it.
    isDead = true;
    NetworkView* v = networkView();
    const bool mine = v && v->isMine();
    const bool localHuman = (mine && AiNetViewId() < 0) || this == myPlayer.get();
    if (localHuman) {
      UIManager::CoverScreen();
      if (MatchManager* m = MatchManager::Instance())
        if (MenuMatchOverMP* results = MenuMatchOverMP::Instance()) results->Populate(m->RemainingPlayers(), m->TotalPlayers());
      StartCoroutine(WaitThenEndGame(3, -1));
    }
    SoundManager::PlaySoundAt(IsFemale() ? GameSound::Gameplay_Player_DieFemale : GameSound::Gameplay_Player_Die,
                              transform().position(), 1);
    DropRagdoll(RagdollVelocity(direction, damage));
    for (Gun* g : gameObject().GetComponentsInChildren<Gun>(true)) g->Recycle();
    DieStuff(true);
    if (IsBot())
      if (auto* bot = dynamic_cast<AIPlayer*>(this)) bot->DoDie();
    // Only the owner moves the gear. Otherwise each client that receives Die would put the same
    // pickups into the crate again.
    if (mine && hasSpawned) MoveGearIntoCrate();
  }
  if (fireEffect) {
    fireEffect->StopEffect();
    fireEffect->SetEnabled(false);
  }
  Hide();
  if (MatchManager* m = MatchManager::Instance()) m->RemoveNetworkedPlayer(this);
}

// Sends the carried items to the crate by pickup id, then drops the crate itself. Without a crate
// it returns before touching any list or count.
void NetworkedPlayer::MoveGearIntoCrate() {
  NetworkView* crate = Crate();
  if (!crate) return;
  const std::int32_t crateViewId = crate->viewId();
  auto add = [&](std::int32_t id) { crate->Rpc("AddPickup", RpcTarget::All, id); };
  // Turns rounds back into whole pickups. With 30 per pickup, 70 rounds give two and the last 10
  // are lost, while 5 rounds are rounded up to one. The pool is a copy, so the avatar's count
  // stays as it was, but used ids are erased from its list.
  auto ammo = [&](Gun::Type type, std::int32_t pool, std::vector<std::int32_t>& ids) {
    const int n = AmmoPickup::AmmoAmount(type);
    if (n <= 0) return;
    if (pool < n) pool = n;
    Arena* a = Arena::Current();
    NetworkView* av = a ? a->networkView() : nullptr;
    while (pool >= n && !ids.empty()) {
      if (av) av->Rpc("CrateAmmoPickup", RpcTarget::MasterClient, ids.front(), crateViewId, transform().position());
      ids.erase(ids.begin());
      pool -= n;
    }
  };
  // The default sidearm's id is -1, which names no pickup: the crate adds nothing for it.
  if (pistolDescriptor) add(pistolDescriptor->worldCounterpartId);
  if (smgDescriptor) add(smgDescriptor->worldCounterpartId);
  ammo(Gun::Type::SMG, smgAmmo, smgAmmoPickupIds);
  if (shotgunDescriptor) add(shotgunDescriptor->worldCounterpartId);
  ammo(Gun::Type::SHOTGUN, shotgunAmmo, shotgunAmmoPickupIds);
  if (rifleDescriptor) add(rifleDescriptor->worldCounterpartId);
  ammo(Gun::Type::RIFLE, rifleAmmo, rifleAmmoPickupIds);
  for (ComboSlot* s :
       {&headDescriptor, &faceDescriptor, &bodyDescriptor, &legsDescriptor, &feetDescriptor, &backpackDescriptor})
    if (*s) add((*s)->worldCounterpartId);
  // Stops when either runs out: two packs with one recorded id put one pickup into the crate.
  while (healthPacks > 0 && !healthPickupIds.empty()) {
    add(healthPickupIds.front());
    healthPickupIds.erase(healthPickupIds.begin());
    --healthPacks;
  }
  while (grenades > 0 && !grenadePickupIds.empty()) {
    add(grenadePickupIds.front());
    grenadePickupIds.erase(grenadePickupIds.begin());
    --grenades;
  }
  // Comes after the contents, which have by then been sent for this crateViewId.
  if (Arena* a = Arena::Current())
    if (NetworkView* av = a->networkView())
      av->Rpc("DropCratePickup", RpcTarget::All, transform().position() + Vector3(0, 0.5f, 0),
              Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0), crateViewId);
}

// Die calls this before StopEffect, so fireEffect's coroutines are halted before the effect is
// stopped and disabled.
void NetworkedPlayer::DieStuff(bool) {
  AnimTransition(AnimationState::IDLE, false);
  if (fireEffect) fireEffect->StopAllCoroutines();
}

}  // namespace game
