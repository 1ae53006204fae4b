/*
 * Adds a small turn each frame, scaled by the frame time so the rate does not depend on frame
 * rate: 15 degrees per second over 0.02 s is 0.3 degrees.
 */
#include "game/core/effects/KeepRotating.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(KeepRotating);

void KeepRotating::Describe(TypeBuilder& t) {
  t.Field("degreesPerSecond", &KeepRotating::degreesPerSecond).Field("locally", &KeepRotating::locally);
}

void KeepRotating::Update() {
  transform().Rotate(Vector3::up, degreesPerSecond * Time::deltaTime, locally ? Space::Self : Space::World);
}

}  // namespace game
