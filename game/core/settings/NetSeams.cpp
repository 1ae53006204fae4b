#include "game/core/settings/NetSeams.h"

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
std::function<bool()>& inRoomSource() {
  static std::function<bool()> f;
  return f;
}
}  // namespace

bool InRoom() { return inRoomSource() ? inRoomSource()() : false; }

std::string GameVersion() { return versionSource() ? versionSource()() : "mf1.06"; }

void SplitPlay(bool split) {
  if (splitTarget()) splitTarget()(split);
}

void SetGameVersionSource(std::function<std::string()> source) { versionSource() = std::move(source); }
void SetSplitPlayTarget(std::function<void(bool)> target) { splitTarget() = std::move(target); }
void SetInRoomSource(std::function<bool()> source) { inRoomSource() = std::move(source); }

}  // namespace game
