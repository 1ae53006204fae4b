/*
 * Passes the profile code's requests on to the localizer, the network client, the match and the
 * back buttons, so that callers need not include those headers.
 */
#include "game/core/profile/ProfileServices.h"

#include "engine/net/NetClient.h"
#include "engine/scene/World.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/ui/menus/BackButton.h"
#include "game/ui/text/Localizer.h"

namespace game {

std::string ProfileServices::Text(std::string_view id) { return Localizer::String(id); }

void ProfileServices::SetNetworkPlayerName(std::string_view name) {
  engine::net::Client().SetPlayerName(std::string(name));
}

std::string ProfileServices::NetworkPlayerName() { return engine::net::Client().playerName(); }

int ProfileServices::NumAiPlayers() {
  // Outside a match there is no manager, and the count is 0.
  MatchManager* m = MatchManager::Instance();
  return m ? m->NumAiPlayers() : 0;
}

// Returns false when no button was found, so nothing was pressed.
bool ProfileServices::PressTopBackButton() {
  BackButton* top = GameController::TopBackButton(engine::FindObjectsOfType<BackButton>());
  if (!top) return false;
  top->Press();
  return true;
}

}  // namespace game
