// HomingTracer: a steering shot that flies up to its range, then lingers and goes back.
#pragma once
#include "game/combat/weapons/SteeringTracer.h"

namespace game {

class HomingTracer : public SteeringTracer {
 public:
  void Init() override;
  void Cast(bool doesHit, const std::vector<engine::Collider*>& ignore) override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t) { SteeringTracer::Describe(t); }
};

}  // namespace game
