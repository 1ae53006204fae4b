// ScoreboardEntry: one scoreboard row, its two ways of matching a combatant and the order of
// the sorted scoreboard.
#pragma once
#include <cstdint>
#include <string>

#include "engine/net/NetPlayer.h"

namespace game {

struct ScoreboardEntry {
  engine::NetPlayer player;
  std::string name;
  std::int32_t aiNetViewId = -1;
  std::int32_t xp = 0;
  std::int32_t kills = 0;
  std::int32_t deaths = 0;
  std::int32_t ping = 0;
  std::int32_t performanceRating = 0;

  // Same player and same id.
  bool MatchesExactly(const engine::NetPlayer& p, int id) const { return player == p && aiNetViewId == id; }
  // Exactly, or a bot row by its id alone whoever its player is.
  bool Matches(const engine::NetPlayer& p, int id) const {
    return MatchesExactly(p, id) || (aiNetViewId >= 0 && aiNetViewId == id);
  }
};

// The scoreboard's order, a strict weak ordering: xp and kills descending, deaths ascending,
// humans (negative ids) before bots by ascending id, a row without a player first, then names.
bool ScoreBefore(const ScoreboardEntry& a, const ScoreboardEntry& b);

}  // namespace game
