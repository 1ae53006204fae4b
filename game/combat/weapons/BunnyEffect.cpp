/*
 * Flies a pooled projectile from shooter to target in a coroutine and sets off an explosion with
 * its sound at the end. Each call of DoEffect starts its own run with its own projectile and
 * positions, so several can be in the air at once. The start point is fixed at launch, while the
 * end point is read again every frame. Nothing here deals damage.
 */
#include "game/combat/weapons/BunnyEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/jobs/ObjectPoolManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(BunnyEffect);

void BunnyEffect::Describe(TypeBuilder& t) {
  t.Field("projectile", &BunnyEffect::projectile)
      .Field("explosion", &BunnyEffect::explosion)
      .Field("arc", &BunnyEffect::arc)
      .Field("explosionSound", &BunnyEffect::explosionSound);
}

void BunnyEffect::DoEffect(NetworkedPlayer* target, NetworkedPlayer* shooter) {
  if (target && shooter && target->IsAlive() && shooter->IsAlive()) StartCoroutine(EffectCoroutine(target, shooter));
}

Routine BunnyEffect::EffectCoroutine(Ref<NetworkedPlayer> target, Ref<NetworkedPlayer> shooter) {
  if (!target || !shooter || !target->IsAlive() || !shooter->IsAlive()) co_return;
  Vector3 end = target->transform().position();
  const Vector3 start = shooter->transform().position();
  Vector3 height(0, 0.5f, 0);
  Vector3 current = start;
  float p = 0;
  const Vector3 along = end - start;
  // A zero vector has no direction to look along, so a target on the same spot gets the identity
  // rotation.
  const Quaternion facing = along.sqrMagnitude() > 0 ? Quaternion::LookRotation(along) : Quaternion::identity;
  Ref<GameObject> shot = ObjectPoolManager::CreatePooled(projectile, start + height, facing);
  while (p < 1) {
    co_await NextFrame{};
    // When the target dies or disappears, the lob goes on to its last known position.
    if (NetworkedPlayer* t = target.get(); t && t->IsAlive()) end = t->transform().position();
    // The flight takes 1 / 1.2, about 0.83 s, whatever the distance.
    p += Time::deltaTime * 1.2f;
    current = Vector3::Lerp(start, end, p);
    // A lob onto its own start has no length to measure the arc by: it stays at the start height.
    const float length = Vector3::Distance(end, start);
    const float f = length > 0 ? Vector3::Distance(current, start) / length : 0.0f;
    // Half a unit is the base height: a curve value of 0 gives 0.5 and a value of 1 gives 6.5.
    height = Vector3::up * (arc.Evaluate(f) * 6 + 0.5f);
    if (GameObject* s = shot.get()) s->transform().SetPosition(current + height);
  }
  ObjectPoolManager::DestroyPooled(shot.get());
  ObjectPoolManager::CreatePooled(explosion, current + height, Quaternion::identity);
  if (AudioSource* a = explosionSound.get()) a->Play();
}

}  // namespace game
