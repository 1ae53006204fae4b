// MenuStart: the start screen: its opening steps (settings refresh, title animation, sound
// option, spend badge, trophy icons, rank line, news and alerts), its slide toggles, the outfit
// panel and the end of the title animation.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class Animation;
class Animator;
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class RewardBox;

class UpgradeBar;

class MenuStart : public Menu {
 public:
  engine::Ref<engine::GameObject> renwu;
  engine::Ref<engine::GameObject> clothPanel;
  engine::Ref<engine::Animation> onlineToggleAnim, soundToggleAnim, aimAssistToggleAnim, inviteToggleAnim;
  engine::Ref<engine::Animator> titleAnim, menuAnim;
  engine::Ref<engine::Animation> crossPromoAnim;
  engine::Ref<engine::GameObject> freeGemsButton;
  engine::Ref<engine::Text> highestRankText;
  engine::Ref<engine::GameObject> tutorialCharButton;
  engine::Ref<engine::GameObject> spendNotification;
  engine::Ref<engine::Text> notificationCount;
  engine::Ref<UpgradeBar> upgrader;
  engine::Ref<engine::Text> rank;
  std::vector<engine::Ref<engine::GameObject>> trophyIcons;
  // The free coin box.
  engine::Ref<RewardBox> rewardBox;
  bool doTutorial = false;
  bool soundOn = true;

  // "<mf_56 in capitals>: <title of the tier>", "--" for a tier outside 0 to 7.
  static std::string RankLine(int tier);

  void OpenMenu() override;
  void CloseMenu() override;
  void DoStartStuff();
  void CheckSpendNotification();
  void ToggleSound();
  void ToggleInvites();
  void ToggleAimAssist();
  void ToggleOnline();
  void OpenCloth();
  void Affirm();
  void Back();
  void SelectCloth(int num);
  void PlayWhoosh();
  void PlayMusic();
  void PlayChing() {}
  void ShowStartCharacter() {}
  void UpdateGlobalRankText() {}

  void Start() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  static void PlayClip(const engine::Ref<engine::Animation>& anim, bool on);
};

}  // namespace game
