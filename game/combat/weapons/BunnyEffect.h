// BunnyEffect: a lobbed visual from a shooter to a target that follows the target while it
// lives, arcs over the way and bursts where it lands.
#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class AudioSource;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class BunnyEffect : public engine::Behaviour {
 public:
  engine::TemplateRef projectile;
  engine::TemplateRef explosion;
  engine::AnimationCurve arc;
  engine::Ref<engine::AudioSource> explosionSound;

  void DoEffect(NetworkedPlayer* target, NetworkedPlayer* shooter);
  engine::Routine EffectCoroutine(engine::Ref<NetworkedPlayer> target, engine::Ref<NetworkedPlayer> shooter);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
