// The app's exit summary gains the match: its start and end, the combatants, kills, zone
// deaths, loot, the local player's placement, the match time, how it ended, and the zone's stage
// and radius, and whether it is the tutorial.
#include <cstdio>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"

namespace game {
namespace {

std::string MatchJson() {
  MatchManager* m = MatchManager::Instance();
  if (!m) return "null";
  MenuMatchOverMP* menu = MenuMatchOverMP::Instance();
  std::string placement = menu && menu->donePopulate ? std::to_string(menu->placement) : "null";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", m->matchStartTime >= 0 ? engine::Time::time - m->matchStartTime : 0.0);
  std::string endedBy = m->endedBy.empty() ? "null" : "\"" + m->endedBy + "\"";
  PlayAreaWall* zone = PlayAreaWall::Instance();
  char radius[32];
  std::snprintf(radius, sizeof radius, "%.3f", zone ? static_cast<double>(zone->CurrentRadius()) : 0.0);
  std::string zoneStage = zone ? std::to_string(zone->stage) : "null";
  std::string zoneRadius = zone ? radius : "null";
  return engine::Str("{\"started\":", m->MatchStarted() ? "true" : "false",
                     ",\"ended\":", m->GameHasEnded() ? "true" : "false", ",\"combatants\":", m->TotalPlayers(),
                     ",\"remaining\":", m->RemainingPlayers(), ",\"kills\":", m->killsReported,
                     ",\"zoneDeaths\":", m->zoneDeaths, ",\"lootDropped\":", m->lootDropped,
                     ",\"placement\":", placement, ",\"seconds\":", seconds, ",\"endedBy\":", endedBy,
                     ",\"zoneStage\":", zoneStage, ",\"zoneRadius\":", zoneRadius,
                     ",\"tutorial\":", dynamic_cast<TutorialManager*>(m) ? "true" : "false", "}");
}

[[maybe_unused]] const bool registered = engine::Engine::AddSummaryField("match", MatchJson);

}  // namespace
}  // namespace game
