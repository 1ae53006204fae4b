// PlayerList: the scoreboard's rows on screen: one row widget per scoreboard row in its order,
// copied from a template row, and an invitation row while the room has free places.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/match/ScoreboardEntry.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class MatchInfoEntry;

class PlayerList : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<MatchInfoEntry> entryProto;
  engine::Ref<engine::GameObject> inviteEntry;
  bool populateOnEnable = false;

  void Populate(const std::vector<ScoreboardEntry>& rows);
  // Destroys every row widget but the template.
  void Purge();
  void Refresh(const ScoreboardEntry& e);
  void OnEnable() override;

 private:
  // The row widgets shown under the list, the template aside.
  std::vector<MatchInfoEntry*> ShownRows() const;
};

}  // namespace game
