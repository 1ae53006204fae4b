// ImpactEffect: the pooled puff where a shot ends; it returns itself to its pool after its delay.
#pragma once
#include "engine/scene/Ref.h"
#include "game/core/jobs/DestroyAfter.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ImpactEffect : public DestroyAfter {
 public:
  engine::Ref<engine::GameObject> basicEffect;

  // The impact sound, with the visible part shown only when the shot is drawn.
  void Impact(bool render);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
