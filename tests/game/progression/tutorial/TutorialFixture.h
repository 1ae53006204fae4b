// The tutorial's tests: the game booted from its first scene with a fresh stored profile and
// recorded services, entered into the tutorial room offline, with helpers for the prompts.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/menus/MenusManager.h"

namespace tutorialtest {

using namespace engine;
using game::TutorialManager;

// Boots the game from its first scene for each test, takes it into the tutorial room and puts the
// process-wide state back afterwards. Tests call Enter first and check its result, then drive the
// manager directly or through Press, and advance time only by stepping the world. The static
// helpers read the live scene on each call, so their answers hold only until the next step.
class TutorialWorld : public ::testing::Test {
 protected:
  // The asset directory, the preferences and the menu statics must be ready before the scene
  // loads, since booting reads them. EXPECT is used because a fatal assertion cannot return from a
  // constructor.
  explicit TutorialWorld(std::uint64_t seed = 5) : world(seed) {
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    game::MenusManager::ResetStatics();
    EXPECT_TRUE(world.LoadScene(SceneManager::SceneNameAt(0)));
    world.Step();
  }
  // These statics outlive the world, so each is put back by hand or the next test in the process
  // would inherit it. The preferences close only after the objects are gone.
  ~TutorialWorld() override {
    net::DefaultClient().Reset();
    World::Clear();
    PlayerPrefs::Close();
    game::MatchManager::isInTutorial = false;
    game::InputManager::Unfreeze();
    game::InputManager::moveStart_screen = game::InputManager::curMove_screen = Vector3();
    game::GameController::difficulty = game::Difficulty::MEDIUM;
    game::MenusManager::ResetStatics();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  // Offline into the tutorial room; steps until the start routine has spawned the player.
  TutorialManager* Enter() {
    auto* net = game::NetworkManagerQor::Instance();
    EXPECT_NE(net, nullptr);
    if (!net) return nullptr;
    net->EnterOfflineMode(false);
    net->DoTutorial(false);
    for (int i = 0; i < 60 * 10; ++i) {
      world.Step();
      TutorialManager* t = TutorialManager::Current();
      // The match can count as started before the avatar has spawned, so both are awaited. After
      // 600 frames a failure is recorded and null returned.
      if (t && t->MatchStarted() && Me() && Me()->hasSpawned) return t;
    }
    ADD_FAILURE() << "the tutorial did not start";
    return nullptr;
  }
  static game::NetworkedPlayer* Me() { return game::NetworkedPlayer::myPlayer.get(); }
  // A prompt that is active itself but sits under a hidden parent counts as not shown.
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  static bool HudShown() {
    GameObject* g = GameObject::Find("Hud/Gameplay");
    return g && g->activeSelf();
  }
  static bool Frozen() { return game::InputManager::freeze; }
  // A tap on the control of that prompt.
  static void Press(const Ref<GameObject>& prompt) {
    // A fatal failure here returns from Press only; the calling test carries on.
    ASSERT_TRUE(Shown(prompt));
    // Only the first button found is pressed, so for a prompt with several parts pass the part
    // that holds the wanted control.
    for (Button* b : prompt->GetComponentsInChildren<Button>()) {
      b->Press();
      return;
    }
    FAIL() << "the prompt has no control";
  }
  // Counts every play recorded so far in the test, not those since the last check.
  static int Sounds(const char* clip) { return AudioSystem::recording()->Count(clip); }
  static int BotCount() { return static_cast<int>(FindObjectsOfType<game::AIPlayer>().size()); }

  // Members are built in this order before the constructor's body runs, so the recording services
  // are in place when the first scene loads. They go in reverse, after the destructor's body.
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
};

}  // namespace tutorialtest
