// What the settings service asks of the room client and of the network manager
// (NetworkManagerQor): kept in one place so the service does not reach into either directly.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace game {

// The room client is in a room (offline rooms too).
bool InRoom();
// The current room's "settings" property when it holds a text; none outside a room, without
// the property, or with another type under it.
std::optional<std::string> RoomSettingsText();
// The game version text ("mf" and a number), NetworkManagerQor::GameVersion.
std::string GameVersion();
// Tells the network manager whether rooms are split by platform (NetworkManagerQor::SplitPlay).
void SplitPlay(bool split);

// Overrides for the network manager's side until it exists (and for tests); empty restores.
void SetGameVersionSource(std::function<std::string()> source);
void SetSplitPlayTarget(std::function<void(bool)> target);

}  // namespace game
