// The results screen on a headless world: stored preferences, recorded services, the missions
// service at its first frame, a small string table, the screen with its labels and buttons, and
// optionally a match controller and a local avatar whose gear the test sets.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/text/Localizer.h"

namespace game {

class ResultsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    ResetProfile();
    Localizer::SetEntries({Row("mf_179", "Score"), Row("mf_79", "Kills"), Row("mf_164", "Easy"),
                           Row("mf_165", "Medium"), Row("mf_166", "Hard"), Row("mf_167", "Pro"),
                           Row("mf_77", "You got _placeholder_ coins!")});
    engine::net::DefaultClient().SetOfflineMode(true);
    missions = engine::GameObject::Create("MissionsManager")->AddComponent<MissionsManager>();
    world.Step();
    missions->activeMissions = {};
    screen = MakeScreen();
  }
  void TearDown() override {
    engine::World::Clear();
    engine::net::DefaultClient().Reset();
    MenuMatchOverMP::ResetStatics();
    NetworkedPlayer::myPlayer.Reset();
    MatchManager::isInTutorial = false;
    ResetProfile();
    Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv");
    engine::PlayerPrefs::Close();
  }
  static void ResetProfile() {
    GameController::playerStats = {};
    GameController::numCoins = 0;
    GameController::numGems = 0;
    GameController::matchesRun = 0;
    GameController::coinMultLevel = 0;
    GameController::difficulty = Difficulty::MEDIUM;
  }
  static Localizer::Entry Row(std::string id, std::string chinese) {
    Localizer::Entry e;
    e.id = std::move(id);
    e.Chinese = std::move(chinese);
    return e;
  }

  engine::GameObject* Child(const char* name) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform().SetParent(&screen->transform(), false);
    return g;
  }
  engine::Ref<engine::Text> Label(const char* name) { return Child(name)->AddComponent<engine::Text>(); }

  // The currency bar, switched off so that every reward it is given lands at once.
  static void Bar() {
    auto* bar = engine::GameObject::Create("CurrencyUI")->AddComponent<CurrencyUI>();
    bar->SetEnabled(false);
  }
  MenuMatchOverMP* MakeScreen() {
    Bar();
    auto* s = engine::GameObject::Create("Results")->AddComponent<MenuMatchOverMP>();
    screen = s;
    s->killsLabelText = Label("KillsLabel");
    s->rankValueText = Label("Rank");
    s->killCountValueText = Label("Kills");
    s->gearValueText = Label("Gear");
    s->scoreValueText = Label("Score");
    s->coinsValueText = Label("Coins");
    s->coinsCalcText = Label("CoinsCalc");
    s->getCoinsText = Label("GetCoins");
    s->continueButtons = Child("Continue");
    s->singleHomeButton = Child("Home");
    s->rewardedAdButton = Child("Video");
    s->freeCoinsButton = Child("FreeCoins");
    s->lootBoxButton = Child("LootBox");
    // As the screen's data leaves them until the results choose.
    for (auto* b : {s->singleHomeButton.get(), s->rewardedAdButton.get(), s->freeCoinsButton.get(),
                    s->lootBoxButton.get()})
      b->SetActive(false);
    return s;
  }

  // A match controller whose first frame has not run, with the local row's kills.
  MatchManager* Match(int kills) {
    auto* m = engine::GameObject::Create("MatchManager")->AddComponent<MatchManager>();
    m->_myScore.kills = kills;
    return m;
  }
  // The local avatar, spawned or not, wearing and carrying what the test sets.
  NetworkedPlayer* Avatar(bool spawned) {
    auto* me = engine::GameObject::Create("Me")->AddComponent<NetworkedPlayer>();
    me->hasSpawned = spawned;
    NetworkedPlayer::myPlayer = me;
    return me;
  }
  static Clothing::ClothingComboDescriptor Combo(Rarity r) {
    Clothing::ClothingComboDescriptor c;
    c.rarity = r;
    return c;
  }
  static Gun::DescriptorPtr GunOf(Gun::Type type, Rarity r) {
    auto g = std::make_shared<Gun::GunDescriptor>();
    g->type = type;
    g->rarity = r;
    return g;
  }
  MissionsManager::MissionPtr Hold(int slot, MissionGoal goal, int amount) {
    auto m = std::make_shared<MissionsManager::Mission>(slot, goal, MissionScope::GLOBAL, amount, 0);
    m->started = true;
    missions->activeMissions[slot] = m;
    return m;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

  engine::testing::TestWorld world{1};
  engine::ScopedRecordingServices services;
  MissionsManager* missions = nullptr;
  MenuMatchOverMP* screen = nullptr;
};

}  // namespace game
