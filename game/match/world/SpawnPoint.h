// SpawnPoint: a spawn pad of the level; it can be reserved while no player stands near it.
#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class TypeBuilder;
}  // namespace engine

namespace game {

class SpawnPoint : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr float reserveRadius = 25;

  bool randomRotation = false;
  std::vector<engine::Ref<engine::ParticleSystem>> spawnParticles;
  bool reserved = false;
  int reserveMask = 0;

  engine::Quaternion Rotation() const;
  bool Reserve();
  void DoSpawn();

  void Awake() override;

 private:
  void Tint(const engine::Color& c);
};

}  // namespace game
