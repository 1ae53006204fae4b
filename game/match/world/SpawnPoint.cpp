// The spawn pad: hidden at creation, reserved while free and unvisited, freed by a spawn.
#include "game/match/world/SpawnPoint.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(SpawnPoint);

void SpawnPoint::Describe(TypeBuilder& t) {
  t.Field("randomRotation", &SpawnPoint::randomRotation).Field("spawnParticles", &SpawnPoint::spawnParticles);
}

// Only renderers under the pad's children are switched off; one on the pad object itself would
// stay visible.
void SpawnPoint::Awake() {
  reserveMask = LayerMask::GetMask({"Players"});
  reserved = false;
  for (Transform* child : transform().children())
    for (Renderer* r : child->gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
}

// With randomRotation each call draws a new heading in whole degrees, so a caller that needs the
// same facing twice must keep the result.
Quaternion SpawnPoint::Rotation() const {
  if (randomRotation) return Quaternion::AngleAxis(static_cast<float>(Random::Range(0, 360)), Vector3::up);
  return transform().rotation();
}

void SpawnPoint::Tint(const Color& c) {
  for (Transform* child : transform().children())
    for (Renderer* r : child->gameObject().GetComponentsInChildren<Renderer>(true))
      if (auto m = r->material()) m->SetColor(c);
}

// False means the pad is already taken or something on the Players layer is within 25 units;
// nothing changes then. After a success the pad stays taken until DoSpawn.
bool SpawnPoint::Reserve() {
  if (reserved || Physics::CheckSphere(transform().position(), reserveRadius, reserveMask)) return false;
  reserved = true;
  Tint(Color::green);
  return true;
}

// Clears the reservation without asking whether there was one, so the pad can be reserved again as
// soon as its surroundings are empty.
void SpawnPoint::DoSpawn() {
  reserved = false;
  Tint(Color::white);
  for (auto& p : spawnParticles)
    if (ParticleSystem* ps = p.get()) ps->Play();
}

}  // namespace game
