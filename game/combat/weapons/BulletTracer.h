// BulletTracer: one pooled shot. At launch one sorted ray decides what it hits (and, on the
// shooter's simulator, sends the hit); then it flies along that ray as a visual only.
#pragma once
#include <array>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/sound/GameSound.h"
#include "game/progression/missions/MissionGoal.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class BulletTracer : public engine::Behaviour {
 public:
  // Template data.
  float speed = 1;
  float timeToLive = 3;
  engine::LayerMask layerMask{~0};
  engine::TemplateRef destroyEffect;
  GameSound hitSound = GameSound::Gameplay_Player_Hurt;
  engine::Ref<engine::GameObject> basicEffect, rangeEndEffect;

  // Per shot, set by the launcher before Init.
  engine::Ref<NetworkedPlayer> shooter;
  float range = 0;
  float damage = 0;
  Gun::DescriptorPtr gunDescriptor;
  bool silenced = false;

  // State.
  float adjustedSpeed = 0;
  bool inUse = false;
  bool rangedOut = false;
  bool hitPlayer = false;
  engine::Vector3 endPlaneNormal, explosionPoint;
  float distanceTravelled = 0;
  bool doesHit = false;
  bool doesRender = true;
  engine::Ref<NetworkedPlayer> seekTarget;

  // How often this instance went back to its pool (tests of the pool's bookkeeping read it).
  int poolReturns = 0;

  virtual void Init();
  virtual void Cast(bool doesHit, const std::vector<engine::Collider*>& ignore);
  // The kill goal of the tracer's gun for the missions' hit report.
  MissionGoal KillGoal() const;
  // The nearest other avatar of the match within 30 degrees ahead (flat) and the range left.
  void AcquireTarget();
  // Schedules the removal in a slot (0 the fallback, 1 the end of flight); the first to come due wins.
  void WaitThenDestroy(int slot, float waitTime, bool stopParticles);

  void Awake() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 protected:
  // The removal slots' check for kinds that fly by their own rules: true once it went back.
  bool RemoveWhenDue();

 private:
  using Particles = std::vector<engine::Ref<engine::ParticleSystem>>;
  void Remove();
  static void PlayParticles(const Particles& list, bool play);
  // Found once: a launch must not walk the tracer's hierarchy.
  Particles all_, basic_, rangeEnd_;
  std::array<float, 3> removeAt_{-1, -1, -1};
};

}  // namespace game
