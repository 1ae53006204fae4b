// The rewards' tests: a headless world with stored preferences, recorded services and sounds, a
// fresh profile, and a fixture catalogue of starter clothing items by type and rarity.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/json/Value.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/rewards/LootBox.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/menus/MenusManager.h"

namespace rewardstest {

using namespace engine;
using game::Clothing;
using game::GameController;
using game::GameSound;
using game::Rarity;

// The draw that picks the k-th of n ids.
inline float Pick(int k, int n) { return (static_cast<float>(k) + 0.5f) / static_cast<float>(n); }

// Shared ground for the reward tests. The game classes keep coins, gems, the trophy tier and crate
// state in statics that outlive a world, so the profile is reset both before and after each test.
// A test fills the catalogue with AddItem or AddItems, sets a balance with Coins, and reads back
// stored values, statics and sound counts.
class RewardsWorld : public ::testing::Test {
 protected:
  RewardsWorld() : world(11) {
    Debug::quiet = true;
    // The store is opened before any component is created, because components such as the trophies
    // manager read it at creation. Each world has its own data directory, so the file belongs to
    // this test.
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    ResetProfile();
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    // Entry i of the table is the name of the sound whose enum value is i, so the order must
    // follow the enum from 0 up.
    json::Value table = json::Value::Array();
    for (int i = 0; i < game::kGameSoundCount; ++i)
      table.Push(std::string(game::ToString(static_cast<GameSound>(i))));
    json::Value sounds = *json::Value::Parse(R"({"name": "Sounds", "children": [{"name": "2D",
        "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    // The service names its source by path: it sits on the root "Sounds" while the AudioSource is
    // on the child "2D".
    json::Value service = json::Value::Object({{"type", "SoundManager"}, {"audioSource2D", "Sounds/2D"}});
    service.Set("soundDict", table);
    sounds.Set("components", json::Value::Array({service}));
    Instantiate(Templates::Register("Tests/RewardSounds", sounds));
  }
  // The world is cleared while the preferences are still open, so components torn down here can
  // still reach the store. The statics are reset last, after the objects that might write them are
  // gone.
  ~RewardsWorld() override {
    Random::ClearScript();
    World::Clear();
    PlayerPrefs::Close();
    ResetProfile();
    Debug::quiet = false;
  }
  // Resets the statics alone; stored preferences are left as they are. A tier of -1 means no
  // trophy yet, since 0 is already the first tier.
  static void ResetProfile() {
    GameController::numCoins = GameController::numGems = 0;
    GameController::menuTutorialStatus = 0;
    GameController::matchesRun = 0;
    game::TrophiesManager::trophyUnlocked = -1;
    game::LootBox::ResetStatics();
    game::MenusManager::ResetStatics();
  }
  // Sets the stored balance and its static copy together, so code reading either one sees the same
  // number.
  static void Coins(int coins) {
    PlayerPrefs::SetInt("numCoins", coins);
    GameController::numCoins = coins;
  }
  // Counts by sound name, the same string the constructor puts in the service's table.
  static int Plays(GameSound s) { return AudioSystem::recording()->Count(game::ToString(s)); }

  // A starter item of the catalogue, listed under its type and rarity.
  void AddItem(const std::string& id, Clothing::Type type, Rarity rarity) {
    json::Value clothing = json::Value::Object({{"type", "Clothing"},
                                                {"id", id},
                                                {"clothingType", static_cast<int>(type)},
                                                {"rarity", static_cast<int>(rarity)}});
    TemplateRef t = Templates::Register("Test/Clothing/" + id,
                                        json::Value::Object({{"name", id}, {"components", json::Value::Array({clothing})}}));
    // An item needs both lists: this one leads from the id to its template, the one below lists
    // ids by type and rarity for the draws.
    factory->clothingEntries.push_back({id, t});
    // The enum values serve directly as indices here, so their numbering has to match the layout
    // of the lists.
    factory->organizedEntries.starterClothingList[std::size_t(type)].rarityList[std::size_t(rarity)].ids.push_back(id);
  }
  // n items "<prefix>0".. of that rarity, the first `owned` of them owned.
  std::vector<std::string> AddItems(const std::string& prefix, int n, int owned, Rarity rarity,
                                    Clothing::Type type = Clothing::Type::PANTS) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) {
      ids.push_back(prefix + std::to_string(i));
      AddItem(ids.back(), type, rarity);
      // With n = 3 and owned = 1, item 0 is unlocked and items 1 and 2 stay locked; owned = 0
      // leaves them all locked.
      if (i < owned) Clothing::UnlockId(ids.back());
    }
    return ids;
  }
  // The catalogue's two fixed first shirts.
  void AddFirstShirts() {
    AddItem("clothing_shirt_02", Clothing::Type::SHIRT, Rarity::COMMON);
    AddItem("clothing_shirt_12", Clothing::Type::SHIRT, Rarity::RARE);
  }

  // Declared before the services, so it is built first and destroyed after them.
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  // Owned by its GameObject in the world, so it must not be used once the world is cleared.
  game::PrefabFactory* factory = nullptr;
};

}  // namespace rewardstest
