// The impact effect's sound and visibility.
#include "game/combat/weapons/ImpactEffect.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(ImpactEffect);

void ImpactEffect::Describe(TypeBuilder& t) {
  DestroyAfter::Describe(t);
  t.Field("basicEffect", &ImpactEffect::basicEffect);
}

void ImpactEffect::Impact(bool render) {
  SoundManager::PlaySoundAt(GameSound::Gameplay_Impact_Standard, transform().position(), 0.7f);
  // Both values of render are passed on, so an object that comes back from the pool hidden is
  // shown again for a drawn shot. The sound plays in either case.
  if (basicEffect) basicEffect->SetActive(render);
}

}  // namespace game
