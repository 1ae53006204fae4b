// NeedleTracer: a steering shot without a range: it flies until a contact or its fallback.
#pragma once
#include "game/combat/weapons/SteeringTracer.h"

namespace game {

class NeedleTracer : public SteeringTracer {
 public:
  void Start() override;
  void Cast(bool doesHit, const std::vector<engine::Collider*>& ignore) override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t) { SteeringTracer::Describe(t); }
};

}  // namespace game
