// HologramEnemy: a shootable target placed in a scene; it shows an effect when it appears and
// another when a shot hits it, then switches itself off.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class HologramEnemy : public engine::Behaviour {
 public:
  engine::TemplateRef spawnEffect, dieEffect;
  engine::AudioClipRef spawnSound, dieSound;

  void Hit();

  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
