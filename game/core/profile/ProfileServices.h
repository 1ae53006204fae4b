// What the profile needs of neighbouring services, in one place: the string table, the room
// client's local player name, the match's bot count and the menus' back buttons.
#pragma once
#include <string>
#include <string_view>

namespace game {

class ProfileServices {
 public:
  // The shown text of a string-table row.
  static std::string Text(std::string_view id);
  // The room client's name for the local player.
  static void SetNetworkPlayerName(std::string_view name);
  static std::string NetworkPlayerName();
  // The number of bots of the current match (0 outside a match).
  static int NumAiPlayers();
  // Presses the active back button of highest priority (the first found among equals); false
  // when none is active.
  static bool PressTopBackButton();
};

}  // namespace game
