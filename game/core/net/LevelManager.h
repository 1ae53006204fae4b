// LevelManager: the level of a room (its "map" property) and the scene it loads; a new room
// draws its level.
#pragma once
#include <cstdint>

namespace game {

enum class Level : std::int32_t { MAP1 = 0, MAP2 = 1, MAP3 = 2, COUNT = 3, TUTORIAL = 4 };

class LevelManager {
 public:
  // The arenas play in this scene; the tutorial in its copy with the tutorial's controller.
  static constexpr const char* arenaScene = "battleMap2";
  static constexpr const char* tutorialScene = "battleMapTutorial";

  // A preset level for the next HostLevel; COUNT draws one (nothing presets it).
  static inline Level hostLevel = Level::COUNT;

  // hostLevel, or a level drawn from MAP1..MAP3 when it is COUNT; hostLevel goes back to COUNT.
  static int HostLevel();
  // MAP1..MAP3 load the arena scene, TUTORIAL the tutorial's, in place of the current one; COUNT
  // and every other value hide the connection overlay, leave the room and open the start menu.
  static void LoadLevel(Level level);
};

}  // namespace game
