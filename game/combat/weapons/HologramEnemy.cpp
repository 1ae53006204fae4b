// The hologram target's appearance and its end when shot.
#include "game/combat/weapons/HologramEnemy.h"

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(HologramEnemy);

void HologramEnemy::Describe(TypeBuilder& t) {
  t.Field("spawnEffect", &HologramEnemy::spawnEffect)
      .Field("dieEffect", &HologramEnemy::dieEffect)
      .Field("spawnSound", &HologramEnemy::spawnSound)
      .Field("dieSound", &HologramEnemy::dieSound);
}

void HologramEnemy::Start() {
  // Each effect and each sound is optional, so a target with none set appears and goes silently.
  if (spawnEffect) Instantiate(spawnEffect, transform().position(), transform().rotation());
  if (spawnSound) AudioSource::PlayClipAtPoint(spawnSound, transform().position());
}

void HologramEnemy::Hit() {
  if (dieEffect) Instantiate(dieEffect, transform().position(), transform().rotation());
  if (dieSound) AudioSource::PlayClipAtPoint(dieSound, transform().position());
  // The target is deactivated, not destroyed, and this comes after the effect and sound, which are
  // created at its position rather than played on the object itself, so switching it off doesn't
  // end them.
  gameObject().SetActive(false);
}

}  // namespace game
