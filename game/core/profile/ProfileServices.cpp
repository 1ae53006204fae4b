#include "game/core/profile/ProfileServices.h"

#include "engine/net/NetClient.h"
#include "game/ui/text/Localizer.h"

namespace game {

std::string ProfileServices::Text(std::string_view id) { return Localizer::String(id); }

void ProfileServices::SetNetworkPlayerName(std::string_view name) { engine::net::Client().SetPlayerName(std::string(name)); }

std::string ProfileServices::NetworkPlayerName() { return engine::net::Client().playerName(); }

// The match controller does not exist yet: no match, no bots.
int ProfileServices::NumAiPlayers() { return 0; }

// The menus' back buttons do not exist yet: none is ever active.
bool ProfileServices::PressTopBackButton() { return false; }

}  // namespace game
