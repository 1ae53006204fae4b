/*
 * Forwards the settings service's questions to the room client and to two replaceable callbacks.
 * Each callback lives in a function-local static, so it is constructed on first use and can be set
 * even during static initialisation.
 */
#include "game/core/settings/NetSeams.h"

#include "engine/net/NetClient.h"

namespace game {

namespace {
std::function<std::string()>& versionSource() {
  static std::function<std::string()> f;
  return f;
}
std::function<void(bool)>& splitTarget() {
  static std::function<void(bool)> f;
  return f;
}
}  // namespace

bool InRoom() { return engine::net::Client().inRoom(); }

std::optional<std::string> RoomSettingsText() {
  const engine::RoomInfo* room = engine::net::Client().room();
  if (!room) return std::nullopt;
  const std::string* text = room->customProperties.Get<std::string>("settings");
  if (!text) return std::nullopt;
  return *text;
}

// The network manager's built-in default until it says otherwise.
std::string GameVersion() { return versionSource() ? versionSource()() : "0.1"; }

void SplitPlay(bool split) {
  // Without a target the value is dropped; a target set later does not receive it.
  if (splitTarget()) splitTarget()(split);
}

void SetGameVersionSource(std::function<std::string()> source) { versionSource() = std::move(source); }
void SetSplitPlayTarget(std::function<void(bool)> target) { splitTarget() = std::move(target); }

}  // namespace game
