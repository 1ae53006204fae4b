/*
 * Turns by a step scaled to the frame time, so 50 degrees per second over 0.02 s adds 1 degree.
 */
#include "game/core/effects/WaterSpin.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(WaterSpin);

void WaterSpin::Describe(TypeBuilder& t) { t.Field("speed", &WaterSpin::speed); }

void WaterSpin::Update() { transform().Rotate(Vector3::up, speed * Time::deltaTime, Space::Self); }

}  // namespace game
