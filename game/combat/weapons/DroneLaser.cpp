/*
 * Stretches every line renderer between the same two points, plays the muzzle flash and schedules
 * the return to the pool, all in Show. Update then thins the lines frame by frame. Awake has to
 * record the widths before that, because a reused instance must start at full width again.
 */
#include "game/combat/weapons/DroneLaser.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/jobs/ObjectPoolManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(DroneLaser);

void DroneLaser::Describe(TypeBuilder& t) {
  t.Field("lineRenderers", &DroneLaser::lineRenderers)
      .Field("timeToLive", &DroneLaser::timeToLive)
      .Field("muzzleFlash", &DroneLaser::muzzleFlash);
}

void DroneLaser::Awake() {
  defaultWidths.clear();
  // An empty reference still gets an entry, so that both lists share their indices in Show.
  for (auto& lr : lineRenderers) defaultWidths.push_back(lr ? lr->widthMultiplier : 1.0f);
}

void DroneLaser::Show(const Vector3& startPoint, const Vector3& endPoint) {
  for (std::size_t i = 0; i < lineRenderers.size(); ++i) {
    LineRenderer* lr = lineRenderers[i].get();
    if (!lr) continue;
    lr->SetPositions({startPoint, endPoint});
    lr->widthMultiplier = i < defaultWidths.size() ? defaultWidths[i] : 1.0f;
  }
  if (GameObject* flash = muzzleFlash.get()) {
    Vector3 along = endPoint - startPoint;
    flash->transform().SetPosition(startPoint);
    // A beam of no length has no direction; the flash then keeps its last rotation.
    if (along.sqrMagnitude() > 0) flash->transform().SetRotation(Quaternion::LookRotation(along));
    for (ParticleSystem* ps : flash->GetComponentsInChildren<ParticleSystem>(true)) ps->Play(false);
  }
  // The pool ignores a second return of an instance it already holds.
  ObjectPoolManager::DestroyPooled(&gameObject(), timeToLive);
}

void DroneLaser::Update() {
  for (auto& lr : lineRenderers)
    if (LineRenderer* l = lr.get()) l->widthMultiplier = Mathf::MoveTowards(l->widthMultiplier, 0, Time::deltaTime);
}

}  // namespace game
