// DestroyAfter: removes its object, or returns it to the pool, `after` seconds after each start
// (a pooled reuse runs the start again). The base of ImpactEffect.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class DestroyAfter : public engine::Behaviour {
 public:
  float after = 1;
  bool pooled = false;

  virtual void PreDestroy() {}
  // Waits, calls PreDestroy, then returns or destroys the object (nothing starts it).
  engine::Routine WaitThenDestroy(float waitTime);

  static void Describe(engine::TypeBuilder& t);
  void Start() override;
};

}  // namespace game
