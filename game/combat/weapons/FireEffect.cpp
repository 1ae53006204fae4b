// The fire loop's rhythm, spread, shotgun fan, dry fire and tracer launches.
#include "game/combat/weapons/FireEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/BulletTracer.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(FireEffect);

void FireEffect::Describe(TypeBuilder& t) {
  t.Field("tracer_standard", &FireEffect::tracer_standard)
      .Field("shooter", &FireEffect::shooter)
      .Field("muzzleFlash", &FireEffect::muzzleFlash);
}

void FireEffect::StartEffect() {
  isPlaying = true;
  // The first shot waits a quarter of a second after the trigger, and shootStartTime lets the
  // spread grow from zero again.
  nextTracer = Time::time + 0.25f;
  shootStartTime = Time::time;
  shotNum = 1;
}

void FireEffect::StopEffect() {
  isPlaying = false;
  nextTracer = Time::time;
}

void FireEffect::SetAttackOrigin(Transform* origin) { attackOrigin = origin; }

// Works out the damage once per call, so changed server settings count only from the next call.
// Without settings the multiplier is 1. A null descriptor leaves the old damage in place, but
// Update does not fire without one.
void FireEffect::SetGunDescriptor(const Gun::DescriptorPtr& descriptor) {
  gunDescriptor = descriptor;
  isSilenced = descriptor && descriptor->silenced;
  if (descriptor) {
    float multiplier = 1;
    if (auto s = ServerSideSettings::CurrentSettings()) {
      switch (descriptor->type) {
        case Gun::Type::PISTOL: multiplier = s->pistolDamageMultiplier; break;
        case Gun::Type::SMG: multiplier = s->smgDamageMultiplier; break;
        case Gun::Type::RIFLE: multiplier = s->rifleDamageMultiplier; break;
        case Gun::Type::SHOTGUN: multiplier = s->shotgunDamageMultiplier; break;
      }
    }
    damage = multiplier * descriptor->_actualDamage;
  }
  lastShootTime = Time::time;
}

// Grows from 0 to 1 over two seconds of holding the trigger: 0.5 s gives 0.25, and from 2 s on it
// stays at 1.
float FireEffect::SpreadFactor(float now, float start) { return Mathf::Clamp((now - start) / 2, 0.0f, 1.0f); }

void FireEffect::Start() {
  if (!shooter) shooter = GetComponentInParent<NetworkedPlayer>(true);
  // Ten tracers through the pool at once, so the first real shots find them ready. They never
  // ask for damage: a hit under the map is not a hit.
  for (int i = 0; i < warmUpTracers; ++i)
    Launch(Vector3(0, -100, 0), Quaternion::identity, 10, 0, false, gunDescriptor, false);
}

void FireEffect::Launch(const Vector3& origin, const Quaternion& rotation, float range, float tracerDamage,
                        bool silenced, const Gun::DescriptorPtr& descriptor, bool hits) {
  if (!tracer_standard) return;
  GameObject* g = ObjectPoolManager::CreatePooled(tracer_standard, origin, rotation);
  BulletTracer* t = g ? g->GetComponent<BulletTracer>() : nullptr;
  if (!t) return;
  // The pooled tracer still carries its last shot's data. All fields are set before Init and Cast,
  // because Cast reads shooter, range and damage at once.
  t->shooter = shooter;
  t->range = range;
  t->damage = tracerDamage;
  t->silenced = silenced;
  t->gunDescriptor = descriptor;
  t->Init();
  t->Cast(hits, {});
}

void FireEffect::CastProjectiles(const Gun::GunDescriptor& d) {
  const float angle = std::isfinite(d._actualAngle) ? d._actualAngle : 0;
  // The loop stays where the template put it (the camera counts the avatar's children), so
  // the body's facing comes from the body pivot.
  Transform* pivot = shooter ? shooter->BodyPivot() : nullptr;
  const Quaternion base = pivot ? pivot->rotation() : transform().rotation();
  const Vector3 origin = attackOrigin ? attackOrigin->position() : transform().position();
  // The yaw turns about the body's own up axis. Only a copy with isAuthority asks its tracers for
  // hits; the others fly them as visuals.
  auto launch = [&](float yaw) {
    Launch(origin, base * Quaternion::AngleAxis(yaw, Vector3::up), d._actualRange, damage, d.silenced, gunDescriptor,
           isAuthority);
  };
  if (d.type == Gun::Type::SHOTGUN) {
    // Each of the five tracers carries the full damage, and the fan is the same for every shot,
    // without randomness or growing spread.
    for (int i = 0; i < 5; ++i) launch(FanOffset(i, angle));
    return;
  }
  float r = Random::Range(-1.0f, 1.0f);
  // With an angle of 10, r = 0.5 and the trigger held for 1 s the shot is 0.5 x 10 x 0.5 = 2.5
  // degrees off.
  launch(r * angle * SpreadFactor(Time::time, shootStartTime));
}

void FireEffect::Update() {
  if (!isPlaying) {
    shotNum = 0;
    return;
  }
  const float now = Time::time;
  NetworkedPlayer* p = shooter.get();
  // Aiming up blocks the fire, and the time kept here holds it back for another quarter of a
  // second afterwards.
  if (p && p->aimingUp) {
    lastAimUpTime = now;
    return;
  }
  if (!(now > nextTracer && now > lastAimUpTime + 0.25f)) return;
  if (!gunDescriptor) {
    // Without a gun the loop looks again in a tenth of a second.
    nextTracer = now + 0.1f;
    return;
  }
  const Gun::GunDescriptor& d = *gunDescriptor;
  // At least 1, since shotNum is taken modulo this value below.
  const int bursts = std::max(1, static_cast<int>(d.bursts));
  // A record from a peer is not trusted to keep the loop or the rays finite.
  float period = std::isfinite(d._actualPeriod) && d._actualPeriod > 0 ? d._actualPeriod : 0;
  // A loop without an avatar has no ammo to spend and fires freely.
  bool spent = p ? p->SpendAmmo(d.type) : true;
  if (spent) {
    // BurstPeriod gets the number of the shot being fired, before it is counted up.
    if (bursts >= 2) period = Gun::BurstPeriod(period, d.type, bursts, shotNum);
    CastProjectiles(d);
    SoundManager::PlaySoundAt(d.shotSound, transform().position(), d.shotVolume);
    Vector3 at = attackOrigin ? attackOrigin->position() : transform().position();
    if (!isSilenced && muzzleFlash && PlayAreaWall::ArCullTest(at)) muzzleFlash->Play();
    shotNum += 1;
    lastShootTime = now;
  } else {
    shotNum = 0;
    SoundManager::PlaySoundAt(GameSound::Gameplay_DryFire, transform().position(), d.shotVolume);
    if (p && p == NetworkedPlayer::myPlayer.get()) {
      UIManager::DidDryFire(d.type);
      // The switch to another gun waits until two seconds after the last shot. Setting
      // lastShootTime makes a further attempt wait two seconds as well.
      if (now > lastShootTime + 2) {
        lastShootTime = now;
        p->TrySwitchGun();
      }
    }
  }
  // Wraps the burst count: with three bursts, firing from the start passes 1, 2, 0, 1 and so on.
  shotNum = shotNum % bursts;
  // Counted from now, so a late frame is not made up for, and even a period of 0 fires at most
  // once per Update. Dry fire keeps the same rhythm.
  nextTracer = now + period;
}

}  // namespace game
