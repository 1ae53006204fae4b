// MatchInfoEntry: one scoreboard row on screen: the combatant's name, experience, kills, deaths
// and ping, with the ping's colour by its size.
#pragma once
#include <cstdint>
#include <string>

#include "engine/net/NetPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/match/ScoreboardEntry.h"

namespace engine {
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class MatchInfoEntry : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> visualTransform;
  engine::Ref<engine::Text> nameText, killsText, deathsText, aiText, pingText;
  engine::NetPlayer player;
  std::int32_t aiNetViewId = -1;

  // "<color=green>40ms</color>": green up to 150 ms, orange to 250, red above; empty offline.
  static std::string PingText(int ping, bool offline);

  void SetStats(int xp, int kills, int deaths, int ping);
  // A shown copy under the same parent, at the same local place and scale, for `se`.
  MatchInfoEntry* MakeCopy(const ScoreboardEntry& se);
  void RefreshVisuals() {}
};

}  // namespace game
