/*
 * Computes the height from absolute time, not by adding steps, so the bob cannot drift; local x
 * and z are kept, while an authored local y is overwritten.
 */
#include "game/core/effects/HealEffect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(HealEffect);

void HealEffect::Describe(TypeBuilder& t) { t.Field("speed", &HealEffect::speed); }

void HealEffect::Update() {
  Vector3 p = transform().localPosition();
  p.y = 0.5f * std::sin(Time::time * speed);
  transform().SetLocalPosition(p);
}

}  // namespace game
