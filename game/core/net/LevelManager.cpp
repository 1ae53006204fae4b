/*
 * Chooses the level number that a new room carries and turns a joined room's number into a scene
 * load. The arena maps share one scene, so their numbers do not change what is loaded here.
 */
#include "game/core/net/LevelManager.h"

#include "engine/core/Random.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneManager.h"
#include "game/core/net/ConnectionOverlay.h"
#include "game/core/net/MenuLink.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

int LevelManager::HostLevel() {
  if (hostLevel == Level::COUNT) hostLevel = static_cast<Level>(Random::Range(0, 3));
  const Level level = hostLevel;
  // A drawn level is stored in hostLevel too, so without this reset the first draw would repeat
  // for later rooms.
  hostLevel = Level::COUNT;
  return static_cast<int>(level);
}

void LevelManager::LoadLevel(Level level) {
  switch (level) {
    case Level::MAP1:
    case Level::MAP2:
    case Level::MAP3: SceneManager::LoadScene(arenaScene); return;
    case Level::TUTORIAL: SceneManager::LoadScene(tutorialScene); return;
    default:
      if (ConnectionOverlay* overlay = ConnectionOverlay::Instance()) overlay->HideAll();
      NetworkManagerQor::Client().LeaveRoom();
      OpenStartMenu();
      return;
  }
}

}  // namespace game
