// The menus' tests: a headless world with stored preferences, recorded services and sounds, the
// string table of data/, a fresh profile, and helpers that make objects as scene data would.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/ui/menus/MenusManager.h"

namespace menustest {

using namespace engine;

// Builds a headless world, points the asset and preference layers at test locations, and puts the
// static game state back to a known start, so that tests in one process don't affect each other.
// The constructor and the destructor mirror each other: both reset the profile, because those
// statics outlive the world. The helpers then set a balance or build small object trees inside
// that world.
class MenusWorld : public ::testing::Test {
 protected:
  MenusWorld() : world(3) {
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    // A non-fatal check, since a fatal one returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    ResetProfile();
  }
  ~MenusWorld() override {
    // Objects go first, so that whatever they do while being destroyed still finds the preferences
    // open.
    World::Clear();
    PlayerPrefs::Close();
    ResetProfile();
    AudioListener::volume = 1;
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  static void ResetProfile() {
    game::GameController::numCoins = game::GameController::numGems = 0;
    game::GameController::speedLevel = game::GameController::armorLevel = 0;
    game::GameController::ammoLevel = game::GameController::coinMultLevel = 0;
    game::GameController::menuTutorialStatus = 0;
    game::TrophiesManager::trophyUnlocked = -1;
    game::MenusManager::ResetStatics();
  }
  // Coins and gems as stored, with the profile's copies.
  static void Balance(int coins, int gems) {
    // Both copies are written because a test can reach code that reads the store and code that
    // reads the static.
    PlayerPrefs::SetInt("numCoins", coins);
    PlayerPrefs::SetInt("numGems", gems);
    game::GameController::numCoins = coins;
    game::GameController::numGems = gems;
  }
  template <class T>
  static T* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    // Parenting comes before AddComponent, so the component already has its ancestors when it is
    // added.
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g->AddComponent<T>();
  }
  static GameObject* Child(const std::string& name, GameObject* parent, bool active = true) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
};

}  // namespace menustest
