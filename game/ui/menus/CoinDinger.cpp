/*
 * Flies one icon from start to end and runs a completion callback once, on arrival or on being
 * disabled. Go arms the flight; Update moves it and, on arrival, sounds and pools the icon before
 * the callback runs. The held callback doubles as the flag for a flight under way, shared by
 * Update and OnDisable.
 */
#include "game/ui/menus/CoinDinger.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(CoinDinger);
MF_COMPONENT(CoinUIupdate);

void CoinDinger::Describe(TypeBuilder& t) { t.Field("isPremium", &CoinDinger::isPremium); }

void CoinDinger::Go(const Vector3& start, const Vector3& end, std::function<void()> complete) {
  startPoint = start + Vector3(Random::Range(-0.2f, 0.2f), Random::Range(-0.2f, 0.2f), 0);
  endPoint = end;
  transform().SetPosition(startPoint);
  // A pooled icon still holds the speed of its last flight, which would bend the new glide.
  velocity = Vector3();
  timeToGo = 0.5f;
  onComplete = std::move(complete);
}

void CoinDinger::Update() {
  if (!onComplete) return;
  Vector3 p = transform().position();
  if (Vector3::Distance(p, endPoint) > kArrivalDistance) {
    // The smoothing time keeps shrinking; below zero it would stall the glide.
    p = Vector3::SmoothDamp(p, endPoint, velocity, std::max(timeToGo, 0.001f));
    transform().SetPosition(p);
    timeToGo -= Time::deltaTime;
    return;
  }
  SoundManager::PlaySound2D(isPremium ? GameSound::Menu_GemCollect : GameSound::Gameplay_Pickup_Coin, 1);
  // Taken out before pooling: if that disables the object, OnDisable finds no callback and the
  // unit is not paid twice.
  std::function<void()> complete = std::move(onComplete);
  onComplete = nullptr;
  ObjectPoolManager::DestroyPooled(&gameObject());
  if (complete) complete();
}

void CoinDinger::OnDisable() { RunCompletion(); }

void CoinDinger::RunCompletion() {
  std::function<void()> complete = std::move(onComplete);
  onComplete = nullptr;
  if (complete) complete();
}

void CoinUIupdate::Describe(TypeBuilder& t) { t.Method("UpdateCoinUI", &CoinUIupdate::UpdateCoinUI); }

void CoinUIupdate::UpdateCoinUI() { SoundManager::PlaySound2D(GameSound::Menu_CoinEarn, 1); }

}  // namespace game
