// The ragdoll's one splash in water.
#include "game/combat/avatar/RagdollSplash.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(RagdollSplash);
MF_COMPONENT(RagdollSplashTrigger);

void RagdollSplash::Describe(TypeBuilder& t) { t.Field("splashEffect", &RagdollSplash::splashEffect); }

void RagdollSplash::OnTriggerEnter(Collider& other) {
  // The layer is tested before the flag is set, so touching anything other than water leaves the
  // splash unused.
  if (splashed || other.gameObject().layer() != Layers::Water) return;
  const Vector3 at = transform().position();
  if (splashEffect && PlayAreaWall::ArCullTest(at))
    if (GameObject* fx = Instantiate(splashEffect, at, Quaternion::identity)) Object::Destroy(fx, 3);
  // Set outside the cull test: a splash whose effect is culled still counts and still plays its
  // sound.
  splashed = true;
  SoundManager::PlaySoundAt(GameSound::Gameplay_Water_Splash, at, 1);
}

void RagdollSplashTrigger::Start() { ragdollSplash = GetComponentInParent<RagdollSplash>(true); }

void RagdollSplashTrigger::OnTriggerEnter(Collider& other) {
  // The parts share the parent's splashed flag, so several of them entering the water give one
  // splash, placed at the RagdollSplash object.
  if (RagdollSplash* s = ragdollSplash.get()) s->OnTriggerEnter(other);
}

}  // namespace game
