/*
 * Puts the client's two player counts into a text label when the component is enabled and whenever
 * Refresh is invoked, with no polling in between.
 */
#include "game/core/net/PlayerCount.h"

#include "engine/core/StringUtil.h"
#include "engine/net/NetClient.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(PlayerCount);

void PlayerCount::Describe(TypeBuilder& t) {
  t.Field("text", &PlayerCount::text).Method("Refresh", &PlayerCount::Refresh);
}

void PlayerCount::Refresh() {
  Text* t = text.get();
  if (!t) return;
  NetClient& client = NetworkManagerQor::Client();
  // Counts of 12 and 5 read "12 Players Online (5 In Battle)".
  t->text = Str(client.countOfPlayers(), " Players Online (", client.countOfPlayersInRooms(), " In Battle)");
}

}  // namespace game
