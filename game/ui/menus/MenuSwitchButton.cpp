/*
 * Turns a click into one of three actions: joining a random room, switching menus, or leaving the
 * match. Leaving runs in a fixed order: the HUD is hidden, the room left, the match objects and
 * camera torn down and the "Empty" scene loaded, and only at the end of the frame does the target
 * menu open through MenusManager.
 */
#include "game/ui/menus/MenuSwitchButton.h"

#include <vector>

#include "engine/net/NetClient.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/combat/avatar/GameCamera.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"
#include "game/match/MatchManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenusManager.h"
#include "game/ui/portraits/HighScoreSnapshot.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuSwitchButton);

void MenuSwitchButton::Describe(TypeBuilder& t) {
  t.Field("menuType", &MenuSwitchButton::menuType)
      .Field("leaveMatch", &MenuSwitchButton::leaveMatch)
      .Method("OnClick", &MenuSwitchButton::OnClick)
      .Method("SwitchSound", &MenuSwitchButton::SwitchSound);
}

void MenuSwitchButton::SwitchSound() { SoundManager::PlaySound2D(GameSound::Menu_Switch, 1); }

void MenuSwitchButton::OnClick() {
  AndroidTool::single()->Ad2Func();
  // Tested before leaveMatch, so a button set to MP_JOIN only joins, whatever its leaveMatch says.
  if (menuType == MenuType::MP_JOIN) {
    SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1);
    if (NetworkManagerQor* net = NetworkManagerQor::Instance()) net->JoinRandomGame(false);
    return;
  }
  MenusManager* menus = MenusManager::Instance();
  if (!leaveMatch) {
    if (menus) menus->OpenMenu(menuType);
    return;
  }
  if (UIManager* hud = UIManager::Instance()) hud->gameObject().SetActive(false);
  // Leaving from inside a running match must not keep the room, or the next play cannot make one.
  if (NetworkManagerQor::Client().inRoom()) NetworkManagerQor::Client().LeaveRoom();
  if (MatchManager* match = MatchManager::Instance()) {
    match->CleanUp();
  } else {
    // With no match manager to clean up, the player objects are destroyed here one by one.
    for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>(true)) Object::Destroy(&p->gameObject());
  }
  if (Camera* cam = GameCamera::Instance())
    if (auto* gameCamera = cam->GetComponent<GameCamera>()) gameCamera->TearDown();
  SceneManager::LoadScene("Empty");
  if (menuType == MenuType::START)
    if (HighScoreSnapshot* portrait = HighScoreSnapshot::Instance()) portrait->MakeHighestSnapshot();
  // The switcher outlives the load; this button may not be shown (or alive) by then.
  if (menus) menus->StartCoroutine(OpenAtEndOfFrame(menuType));
}

// Static and given the type by value, so nothing after the wait touches the button that started
// it. The switcher is looked up again because the wait spans the rest of the frame's teardown.
Routine MenuSwitchButton::OpenAtEndOfFrame(MenuType menuType) {
  co_await EndOfFrame{};
  if (MenusManager* menus = MenusManager::Instance()) menus->OpenMenu(menuType);
}

}  // namespace game
