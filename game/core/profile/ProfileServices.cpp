#include "game/core/profile/ProfileServices.h"

#include "engine/net/NetClient.h"
#include "game/ui/text/Localizer.h"

namespace game {

std::string ProfileServices::Text(std::string_view id) { return Localizer::String(id); }

void ProfileServices::SetNetworkPlayerName(std::string_view name) { engine::net::Client().SetPlayerName(std::string(name)); }

std::string ProfileServices::NetworkPlayerName() { return engine::net::Client().playerName(); }

// The match controller does not exist yet: no match, no bots.
int ProfileServices::NumAiPlayers() { return 0; }

// The menus' BackButton does not exist yet: none is ever active. Once it does, this is
// GameController::TopBackButton(FindObjectsOfType<BackButton>()) and its Press().
bool ProfileServices::PressTopBackButton() { return false; }

}  // namespace game
