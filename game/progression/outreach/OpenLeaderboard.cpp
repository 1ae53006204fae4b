/*
 * Attaches a leaderboard handler to the Button on the same object, if there is one; the handler
 * captures nothing, so it holds no reference to this component.
 */
#include "game/progression/outreach/OpenLeaderboard.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"

namespace game {

MF_COMPONENT(OpenLeaderboard);

void OpenLeaderboard::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->onClick.AddListener([] { engine::Services::Games().ShowLeaderboard(); });
}

}  // namespace game
