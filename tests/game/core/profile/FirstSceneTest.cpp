// The first scene as shipped brings the stored profile into the services that show it.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "ProfileFixture.h"

namespace game {
namespace {

using namespace engine;

// Points the engine at the shipped data directory, stores a trophy tier and loads scene 0, which
// must bring that tier into a static field. The asset directory, the quiet flag and the field
// outlive a test, so TearDown sets them back by hand.
class FirstSceneTest : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  }
  void TearDown() override {
    ProfileFixture::TearDown();
    Paths::SetAssetDir({});
    Debug::quiet = false;
    TrophiesManager::trophyUnlocked = -1;
  }
};

TEST_F(FirstSceneTest, TheStoredTrophyTierIsLoadedWithTheFirstScene) {
  PlayerPrefs::SetInt(TrophiesManager::kStoredKey, 3);
  // Differs from the stored 3, so the last check passes only if loading the scene reads the
  // preference.
  TrophiesManager::trophyUnlocked = -1;
  ASSERT_TRUE(world.LoadScene(SceneManager::SceneNameAt(0)));
  world.Step();
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 3);
}

}  // namespace
}  // namespace game
