/*
 * Turns the tunables into JSON and back, and refuses records that the game could not use. FromJson
 * undoes the pair substitution and hands over to Read, which parses and then calls Validate, so
 * neither path returns an unchecked record.
 */
#include "game/core/settings/SettingsRecord.h"

#include <algorithm>

#include "engine/core/StringUtil.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

std::vector<std::array<std::string, 2>>& SettingsRecord::obfuscators() {
  static std::vector<std::array<std::string, 2>> pairs;
  return pairs;
}

std::optional<SettingsRecord> SettingsRecord::Read(std::string_view json) {
  std::optional<SettingsRecord> record = json::Read<SettingsRecord>(json);
  if (!record || !record->Validate()) return std::nullopt;
  return record;
}

std::optional<SettingsRecord> SettingsRecord::FromJson(std::string_view json) {
  std::string text(json);
  // Pairs are applied in list order, each to the result of the one before.
  for (const auto& pair : obfuscators()) text = StringUtil::Replace(text, pair[1], pair[0]);
  return Read(text);
}

std::string SettingsRecord::ToJson() const {
  std::string text = json::Write(*this, true);
  for (const auto& pair : obfuscators()) text = StringUtil::Replace(text, pair[0], pair[1]);
  return text;
}

bool SettingsRecord::Validate() const {
  const SettingsRecord defaults;
  if (extra_numDrops < 0 || maxPlayers < 0 || maxAiPlayers < 0) return false;
  // The defaults set the required lengths: 7 damages, 6 start times, 5 shrink times and 8 radii.
  // Changing a default array therefore changes which documents are accepted.
  if (zoneDamages.size() != defaults.zoneDamages.size() || zoneStartTimes.size() != defaults.zoneStartTimes.size() ||
      zoneShrinkTimes.size() != defaults.zoneShrinkTimes.size() || zoneRadii.size() != defaults.zoneRadii.size())
    return false;
  return std::all_of(zoneShrinkTimes.begin(), zoneShrinkTimes.end(), [](float t) { return t > 0; });
}

bool SettingsRecord::UseStealthMode() const {
  const NetworkManagerQor* manager = NetworkManagerQor::Instance();
  const std::string version = manager ? manager->GameVersion() : NetworkManagerQor::defaultGameVersion;
  // Compares whole texts: "mf1.06" in the list matches that version but not "1.06".
  return std::find(sms.begin(), sms.end(), version) != sms.end();
}

}  // namespace game
