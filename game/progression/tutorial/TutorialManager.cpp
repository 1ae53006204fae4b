// The tutorial controller's script: creation and first frame, the start routine, the thirteen
// actions with their timers and task checks, the end of the fight and the two exits.
#include "game/progression/tutorial/TutorialManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/GameCamera.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenusManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(TutorialManager);

void TutorialManager::Describe(TypeBuilder& t) {
  MatchManager::Describe(t);
  t.Field("prompt1", &TutorialManager::prompt1)
      .Field("prompt2", &TutorialManager::prompt2)
      .Field("prompt3", &TutorialManager::prompt3)
      .Field("prompt4", &TutorialManager::prompt4)
      .Field("prompt5", &TutorialManager::prompt5)
      .Field("prompt5_a", &TutorialManager::prompt5_a)
      .Field("prompt5_b", &TutorialManager::prompt5_b)
      .Field("prompt6", &TutorialManager::prompt6)
      .Field("smgAnimator", &TutorialManager::smgAnimator)
      .Field("playerCounter", &TutorialManager::playerCounter)
      .Field("startPosition", &TutorialManager::startPosition)
      .Field("zoneStartPosition", &TutorialManager::zoneStartPosition)
      .Field("lootOrigin", &TutorialManager::lootOrigin)
      .Field("lootForward", &TutorialManager::lootForward)
      .Field("lootRight", &TutorialManager::lootRight)
      .Field("firstTutObj", &TutorialManager::firstTutObj)
      .Field("otherTutObj", &TutorialManager::otherTutObj)
      .Method("AdvanceTutorial", &TutorialManager::AdvanceTutorial);
}

namespace {

void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void Hud(bool on) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (on) ui->ShowGameplayUI();
  else ui->HideGameplayUI();
}

void Sound(GameSound s, float volume = 1) { SoundManager::PlaySound2D(s, volume); }

std::vector<AIPlayer*> Bots() { return FindObjectsOfType<AIPlayer>(); }

// The tutorial freezes the controls from its creation; a fresh world starts with them free.
[[maybe_unused]] const bool reset = FrameHooks::OnReset("tutorial", [] {
  TutorialManager::tutorialManager.Reset();
  InputManager::Unfreeze();
});

}  // namespace

void TutorialManager::Awake() {
  MatchManager::Awake();
  isInTutorial = true;
  tutorialManager = this;
  // Brings up the first prompt six seconds after creation; the controls stay frozen until step 1
  // closes it.
  StepTimer(6, 0);
  InputManager::Freeze();
}

void TutorialManager::Start() {
  MatchManager::Start();
  GameController::difficulty = Difficulty::EASY;
}

void TutorialManager::OnDestroy() {
  MatchManager::OnDestroy();
  // Clears the shared reference only if it still names this object, so a late destruction does not
  // drop a newer manager.
  if (tutorialManager.get() == this) tutorialManager.Reset();
}

Routine TutorialManager::WaitThenDo(float waitTime, std::function<void()> action) {
  co_await Seconds{waitTime};
  if (action) action();
}

// Advances after a delay, but only if the tutorial still waits at that step. With StepTimer(15,
// 2), a player who finishes the move task after 5 s is already at step 3 or later when the timer
// fires, and nothing happens. Timers therefore never need cancelling.
void TutorialManager::StepTimer(float waitTime, int step) {
  StartCoroutine(WaitThenDo(waitTime, [this, step] {
    if (tutorialStep == step) AdvanceTutorial(step);
  }));
}

Routine TutorialManager::StartMatch(float timeToStart, float /*totalTime*/) {
  if (startPosition) NetworkedPlayer::SetMySpawnPosition(startPosition->position());
  // The countdown lasts a fixed 3.5 s; timeToStart is only handed to the display.
  const double endTime = Time::time + 3.5;
  while (Time::time < endTime) {
    if (UIManager* ui = UIManager::Instance())
      ui->UpdateCountdownTimer(static_cast<float>(endTime - Time::time), timeToStart);
    co_await EndOfFrame{};
  }
  CreateAIs(kNumBots, false);
  for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>()) {
    NetworkView* v = p->networkView();
    // Avatars with an AI view id are passed over: the bots get their spawn request from
    // ReleaseBots in step 10.
    if (!v || p->AiNetViewId() >= 0) continue;
    if (NetPlayer owner = v->owner()) v->Rpc("DoSpawn", owner);
  }
  NetClient& c = netClient();
  // Bots are added separately to the room's player count, which is taken as zero when there is no
  // room.
  totalPlayers = (c.room() ? c.room()->playerCount : 0) + static_cast<int>(Bots().size());
  matchStarted = true;
  matchStartTime = Time::time;
}

// Runs the action of one step, if that step is the one awaited. Up to step 7, even steps open a
// prompt and freeze the controls, while odd steps close it and start the next task. A task ends
// through its Player... check or its fallback timer, whichever comes first; a repeated or late
// call fails the test below and changes nothing.
void TutorialManager::AdvanceTutorial(int step) {
  if (tutorialStep != step) return;
  // Raised before the action runs, so calls that come back during it see the new step. While step
  // 11 kills the bots the value is already 12, and OnAILeft starts no further timer.
  tutorialStep = step + 1;
  switch (step) {
    case 0:
      Hud(false);
      Show(prompt1, true);
      break;
    case 1:
      Show(prompt1, false);
      Sound(GameSound::Menu_Forward);
      InputManager::Unfreeze();
      Hud(true);
      // Fallback for a player who does not move far enough: the next prompt comes after 15 s
      // anyway.
      StepTimer(15, 2);
      break;
    case 2:
      Show(prompt2, true);
      Hud(false);
      Sound(GameSound::Menu_Switch);
      InputManager::Freeze();
      break;
    case 3:
      Show(prompt2, false);
      Sound(GameSound::Menu_Forward);
      InputManager::Unfreeze();
      Hud(true);
      StepTimer(15, 4);
      break;
    case 4:
      Show(prompt3, true);
      Sound(GameSound::Menu_Switch);
      InputManager::Freeze();
      Hud(false);
      DropAroundPlayer(false, 5);
      break;
    case 5:
      Show(prompt3, false);
      Sound(GameSound::Menu_Forward);
      InputManager::Unfreeze();
      Hud(true);
      if (smgAnimator) smgAnimator->SetBool("Tutorial", true);
      StepTimer(15, 6);
      break;
    case 6:
      // Removes the guns of the last task, so that only the armour dropped next is left to find.
      ClearPickups(true);
      DropAroundPlayer(true, 7);
      Show(prompt4, true);
      Sound(GameSound::Menu_Switch);
      InputManager::Freeze();
      if (smgAnimator) smgAnimator->SetBool("Tutorial", false);
      Hud(false);
      break;
    case 7:
      Show(prompt4, false);
      Sound(GameSound::Menu_Forward);
      InputManager::Unfreeze();
      Hud(true);
      StepTimer(15, 8);
      break;
    case 8:
      // Clears all kinds of pickup before step 9 starts the loot rain, which would otherwise mix
      // with the leftovers.
      ClearPickups(false);
      Show(prompt5, true);
      Show(prompt5_a, true);
      Sound(GameSound::Menu_Switch);
      Hud(false);
      InputManager::Freeze();
      break;
    case 9:
      Show(prompt5_a, false);
      Show(prompt5_b, true);
      Sound(GameSound::Menu_Switch);
      // The rain starts while the second page of the prompt is up and the controls are still
      // frozen from step 8, so loot is already falling as the player reads.
      StartCoroutine(DropTutorialLoot());
      break;
    case 10:
      Show(playerCounter, true);
      ReleaseBots();
      Show(prompt5, false);
      Sound(GameSound::Menu_Forward);
      Hud(true);
      InputManager::Unfreeze();
      // Limits the fight to three minutes; OnAILeft or EndMatch can end it sooner.
      StepTimer(180, 11);
      break;
    case 11: {
      // Ends the bots that are still present, as after the time limit.
      for (AIPlayer* bot : Bots())
        if (NetworkView* v = bot->networkView()) v->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
      Show(prompt6, true);
      const bool before = GameController::HasDoneTutorial();
      Show(otherTutObj, before);
      Show(firstTutObj, !before);
      if (!playedEndSound) {
        Sound(GameSound::Gameplay_MatchEnd, 0.5f);
        playedEndSound = true;
      }
      Hud(false);
      InputManager::Freeze();
      break;
    }
    case 12: {
      Hud(true);
      Show(prompt6, false);
      // Must be read before SetDoneTutorial, which would make it true for everyone. A first-time
      // player goes on to a random game, a returning one to the start menu.
      const bool before = GameController::HasDoneTutorial();
      GameController::SetDoneTutorial();
      if (MissionsManager* missions = MissionsManager::Instance())
        missions->ProgressMissions(MissionGoal::PLAY_TUTORIAL, 1);
      // Set before leaving, because QuitTutorial writes "left" when the reason is still empty.
      endedBy = "tutorialDone";
      QuitTutorial(!before);
      break;
    }
    default: break;
  }
}

void TutorialManager::PlayerMoved(float dist) {
  if (tutorialStep != 2) return;
  // Distance counts only during the move task and adds up over separate moves: 12 and then 9 make
  // 21, which passes the limit of 20.
  totalMoveDist += dist;
  if (totalMoveDist > 20) AdvanceTutorial(2);
}

void TutorialManager::PlayerShot(float deltaTime) {
  if (tutorialStep != 4) return;
  // Adds up firing time over separate bursts, so two seconds need not come in one go.
  totalShootTime += deltaTime;
  if (totalShootTime > 2) AdvanceTutorial(4);
}

void TutorialManager::PlayerPickedUpSMG() {
  // Leaves 1.5 s to see the pickup. A second SMG starts another timer, but the first to fire moves
  // the step on and the other does nothing.
  if (tutorialStep == 6) StepTimer(1.5f, 6);
}

void TutorialManager::PlayerPickedUpArmor() {
  if (tutorialStep != 8) return;
  // Two pieces are enough out of the seven dropped; further pickups only add timers that find the
  // step gone.
  if (++totalPickups >= 2) StepTimer(1.5f, 8);
}

void TutorialManager::OnAILeft(AIPlayer* aiPlayer) {
  MatchManager::OnAILeft(aiPlayer);
  if (tutorialStep != 11) return;
  // The leaving bot may still be found in the scene, so it is ignored; one other bot is enough to
  // keep the fight going.
  for (AIPlayer* bot : Bots())
    if (bot != aiPlayer) return;
  StepTimer(1, 11);
}

// Has an effect only during the fight, when step 11 is awaited.
void TutorialManager::EndMatch() { AdvanceTutorial(11); }

void TutorialManager::OnDisconnectedFromNet() { QuitTutorial(false); }

// Leaves the room, empties the object pool and cleans up before either exit starts. With goPlay
// the next stop is a random game, otherwise the empty scene and the start menu.
void TutorialManager::QuitTutorial(bool goPlay) {
  // A second leave (the button pressed again, a disconnect on the way out) would load twice.
  if (quit_) return;
  quit_ = true;
  if (endedBy.empty()) endedBy = "left";
  hasLeftMatch = true;
  netClient().LeaveRoom();
  if (ObjectPoolManager* pool = ObjectPoolManager::Instance()) pool->Purge();
  CleanUp();
  // Both exits outlive this scene: they run on the menus, which persist, when there are any.
  Behaviour* host = MenusManager::Instance();
  if (!host) host = this;
  if (goPlay) {
    Sound(GameSound::Menu_TitleSound);
    host->StartCoroutine(WaitThenJoinRandomGame());
  } else {
    SceneManager::LoadScene("Empty");
    host->StartCoroutine(WaitThenOpenStartMenu());
  }
}

Routine TutorialManager::WaitThenJoinRandomGame() {
  // An offline client is not in the lobby after leaving its room: offline, this ends in the
  // start menu after the wait.
  NetClient& c = net::Client();
  // Gives the client up to five seconds to get back into the lobby after leaving the room, as
  // joining is tried only from there.
  const double start = Time::time;
  while (!c.insideLobby() && Time::time - start < 5) co_await EndOfFrame{};
  if (c.insideLobby()) {
    if (NetworkManagerQor* m = NetworkManagerQor::Instance()) m->JoinRandomGame(false);
    co_return;
  }
  // The game camera is torn down before the empty scene is loaded on this path.
  if (Camera* cam = GameCamera::Instance())
    if (auto* gameCamera = cam->GetComponent<GameCamera>()) gameCamera->TearDown();
  SceneManager::LoadScene("Empty");
  co_await WaitThenOpenStartMenu();
}

Routine TutorialManager::WaitThenOpenStartMenu() {
  // The load happens after this frame's end-of-frame routines: the menu opens in the next frame.
  co_await EndOfFrame{};
  co_await NextFrame{};
  if (MenusManager* menus = MenusManager::Instance()) menus->OpenMenu(MenuType::START);
}

}  // namespace game
