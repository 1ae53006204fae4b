// The ways out of the tutorial: a first completion (with and without a lobby within 5 s), a
// repeated one, the leave button before and after the start, and a lost connection. An offline
// client is not in the lobby after leaving its room, so a first completion offline opens the
// start menu after the 5-s wait.
#include "TutorialFixture.h"
#include "engine/core/Time.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/UIManager.h"

namespace tutorialtest {
namespace {

using game::MenuType;
using game::MissionGoal;
using game::MissionsManager;

// Each test enters the offline tutorial room, ends the tutorial one way, steps a few frames and
// judges the result by the active scene, the current menu, the stored didTutorial key and the
// title sound. TutorialMission is called before the room is entered, so the mission is already
// running when the tutorial ends. AtEndPrompt jumps straight to the last prompt, whose control
// ends a completed run. Unloading the tutorial scene takes its manager with it, so pointers from
// Enter must not be used after that.
class TutorialExit : public TutorialWorld {
 protected:
  // The tutorial mission of the fresh profile, started so that progress counts.
  MissionsManager::Mission* TutorialMission() {
    MissionsManager* m = MissionsManager::Instance();
    if (!m) return nullptr;
    // Empty slots are passed over. Null comes back when there is no manager or no slot holds the
    // tutorial mission, so callers must check.
    for (int i = 0; i < MissionsManager::kSlots; ++i)
      if (MissionsManager::Mission* mission = m->GetActiveMission(i);
          mission && mission->goal == MissionGoal::PLAY_TUTORIAL) {
        mission->Start();
        return mission;
      }
    return nullptr;
  }
  TutorialManager* AtEndPrompt() {
    TutorialManager* t = Enter();
    if (!t) return nullptr;
    // AdvanceTutorial ignores a number that is not the current step, so the step is set to 11
    // first. This skips the earlier prompts, the tasks and the fight.
    t->tutorialStep = 11;
    t->AdvanceTutorial(11);
    world.Step();
    return t;
  }
  static std::string SceneName() { return SceneManager::GetActiveScene().name; }
  static MenuType Menu() {
    game::MenusManager* m = game::MenusManager::Instance();
    // COUNT stands for "no menu manager", so a comparison with START fails plainly instead of
    // dereferencing null.
    return m ? m->curMenu : MenuType::COUNT;
  }
};

TEST_F(TutorialExit, AFirstCompletionOfflineStoresItAndOpensTheStartMenuAfterFiveSeconds) {
  MissionsManager::Mission* mission = TutorialMission();
  ASSERT_NE(mission, nullptr) << "a fresh profile's missions include the tutorial";
  TutorialManager* t = AtEndPrompt();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Shown(t->firstTutObj));
  Press(t->prompt6);
  EXPECT_TRUE(PlayerPrefs::HasKey("didTutorial"));
  EXPECT_EQ(PlayerPrefs::GetInt("didTutorial"), 1);
  EXPECT_EQ(mission->goalProgress, 1);
  EXPECT_EQ(Sounds("Menu_TitleSound"), 1);
  EXPECT_FALSE(net::Client().inRoom());
  EXPECT_TRUE(net::Client().offlineMode());
  EXPECT_EQ(TutorialManager::Current()->endedBy, "tutorialDone");
  world.Step();
  EXPECT_FALSE(net::Client().insideLobby()) << "offline, the client reports no lobby";
  EXPECT_EQ(FindObjectsOfType<game::NetworkedPlayer>(true).size(), 0u) << "every avatar destroyed";
  // The HUD is back for the wait; its leave button must not start a second exit.
  game::UIManager::Instance()->EndGameButtonClicked();
  world.Step();
  EXPECT_EQ(SceneName(), "battleMapTutorial");
  // Two frames have passed since the press. Taking one off puts the next check about 4.8 s plus a
  // frame after it, and the 0.4 s that follow reach 5.2 s plus a frame, so the two checks bracket
  // the 5-s wait.
  world.StepSeconds(4.8 - world.frameSeconds());
  EXPECT_EQ(SceneName(), "battleMapTutorial");
  world.StepSeconds(0.4);
  EXPECT_EQ(SceneName(), "Empty");
  EXPECT_EQ(TutorialManager::Current(), nullptr);
  EXPECT_EQ(Menu(), MenuType::START);
}

TEST_F(TutorialExit, AFirstCompletionWithALobbyJoinsAMatch) {
  TutorialManager* t = AtEndPrompt();
  ASSERT_NE(t, nullptr);
  Press(t->prompt6);
  world.Step();
  ASSERT_TRUE(net::Client().JoinLobby());
  // The loop stops as soon as the match scene is active. At 60 frames a second its cap is half a
  // second, so the change must come from the lobby and not from the wait running out.
  for (int i = 0; i < 30 && SceneName() != "battleMap2"; ++i) world.Step();
  EXPECT_EQ(SceneName(), "battleMap2");
  world.Step();
  ASSERT_NE(game::MatchManager::Instance(), nullptr);
  EXPECT_EQ(TutorialManager::Current(), nullptr);
  EXPECT_FALSE(game::MatchManager::isInTutorial);
}

TEST_F(TutorialExit, ARepeatedCompletionShowsTheOtherEndAndGoesToTheStartMenu) {
  // Stored before the end prompt opens, because the key decides which of the two end objects is
  // shown.
  PlayerPrefs::SetInt("didTutorial", 1);
  TutorialManager* t = AtEndPrompt();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Shown(t->otherTutObj));
  EXPECT_FALSE(Shown(t->firstTutObj));
  Press(t->prompt6);
  EXPECT_EQ(Sounds("Menu_TitleSound"), 0);
  world.Step();
  // One frame is enough here: a repeated completion has no 5-s wait for a lobby.
  EXPECT_EQ(SceneName(), "Empty");
  world.Step();
  EXPECT_EQ(Menu(), MenuType::START);
}

TEST_F(TutorialExit, LeavingOrLosingTheConnectionStoresNothing) {
  // Both ways run in one world, so the second pass also shows that the tutorial can be entered
  // again from the start menu. The key and the sound count carry over between passes, so the last
  // checks cover both.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "the leave button" : "the connection lost");
    MissionsManager::Mission* mission = TutorialMission();
    TutorialManager* t = Enter();
    ASSERT_NE(t, nullptr);
    // Eight seconds more take the run past its first prompt, so it is left well after the start.
    world.StepSeconds(8);
    if (way == 0) game::UIManager::Instance()->EndGameButtonClicked();
    else net::Client().Disconnect();
    world.Step();
    EXPECT_EQ(SceneName(), "Empty");
    world.Step();
    EXPECT_EQ(Menu(), MenuType::START);
    EXPECT_FALSE(PlayerPrefs::HasKey("didTutorial"));
    if (mission) {
      EXPECT_EQ(mission->goalProgress, 0);
    }
    EXPECT_EQ(Sounds("Menu_TitleSound"), 0);
  }
}

TEST_F(TutorialExit, TheLeaveButtonBeforeTheStartLeavesEarly) {
  auto* net = game::NetworkManagerQor::Instance();
  ASSERT_NE(net, nullptr);
  net->EnterOfflineMode(false);
  net->DoTutorial(false);
  // Enter would wait for the match to start. Three frames bring up the tutorial's manager while
  // its start routine is still running.
  world.Step(3);
  TutorialManager* t = TutorialManager::Current();
  ASSERT_NE(t, nullptr);
  ASSERT_FALSE(t->MatchStarted());
  game::UIManager::Instance()->EndGameButtonClicked();
  // Read before the next step, which unloads the scene and leaves t dangling.
  EXPECT_EQ(t->endedBy, "left");
  world.Step();
  EXPECT_EQ(SceneName(), "Empty");
  EXPECT_EQ(Menu(), MenuType::START);
  EXPECT_FALSE(PlayerPrefs::HasKey("didTutorial"));
}

}  // namespace
}  // namespace tutorialtest
