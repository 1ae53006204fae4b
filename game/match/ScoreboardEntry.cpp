// The scoreboard's sort order.
#include "game/match/ScoreboardEntry.h"

namespace game {

// The first differing key decides: at equal xp, 5 kills come before 3.
bool ScoreBefore(const ScoreboardEntry& a, const ScoreboardEntry& b) {
  if (a.xp != b.xp) return a.xp > b.xp;
  if (a.kills != b.kills) return a.kills > b.kills;
  if (a.deaths != b.deaths) return a.deaths < b.deaths;
  if (a.aiNetViewId != b.aiNetViewId) return a.aiNetViewId < b.aiNetViewId;
  bool ha = static_cast<bool>(a.player), hb = static_cast<bool>(b.player);
  if (ha != hb) return !ha;
  // Two rows without a player count as equal, so no name is asked of an empty player.
  if (!ha) return false;
  return a.player.name() < b.player.name();
}

}  // namespace game
