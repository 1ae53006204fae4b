/*
 * Destroys its object on enabling if the profile says the tutorial is done; otherwise the object
 * stays.
 */
#include "game/progression/tutorial/DestroyIfDoneTutorial.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/profile/GameController.h"

namespace game {

MF_COMPONENT(DestroyIfDoneTutorial);

void DestroyIfDoneTutorial::OnEnable() {
  if (GameController::HasDoneTutorial()) engine::World::Destroy(&gameObject(), 0);
}

}  // namespace game
