// The offline match flow on a fake clock: the wait, the bot fill by its cadences, the loot pace,
// one spawn command per avatar, a start registered late, and the two ways a match ends here.
#include <algorithm>
#include <map>
#include <vector>

#include "MatchFixture.h"
#include "engine/core/Time.h"
#include "engine/net/Rpc.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/WorldPickup.h"
#include "game/match/world/Arena.h"

namespace matchtest {

// Counts the spawn commands its avatar receives.
class SpawnCounter : public Behaviour {
 public:
  static void Describe(TypeBuilder& t) { net::Rpc(t, "DoSpawn", &SpawnCounter::DoSpawn); }
  void DoSpawn() { ++count; }
  int count = 0;
  double seenAt = 0;
};
MF_COMPONENT(SpawnCounter);

namespace {

class MatchFlow : public MatchWorld {
 protected:
  // Puts a counter on every avatar not yet carrying one; the first sight of a bot is its arrival.
  void Watch() {
    for (game::NetworkedPlayer* p : FindObjectsOfType<game::NetworkedPlayer>()) {
      if (p->GetComponent<SpawnCounter>()) continue;
      p->gameObject().AddComponent<SpawnCounter>()->seenAt = Time::time;
    }
  }
  void StepWatching(double seconds) {
    const double end = Time::time + seconds;
    while (Time::time < end) {
      world.Step();
      Watch();
    }
  }
  std::vector<double> BotArrivals() const {
    std::vector<double> t;
    for (game::AIPlayer* b : FindObjectsOfType<game::AIPlayer>())
      if (auto* c = b->GetComponent<SpawnCounter>()) t.push_back(c->seenAt);
    std::sort(t.begin(), t.end());
    return t;
  }
};

TEST_F(MatchFlow, OfflineMatchFromTheFirstSceneFillsAndSpawnsFourteen) {
  ASSERT_TRUE(world.LoadScene(SceneManager::SceneNameAt(0)));
  world.Step();
  game::NetworkManagerQor* net = game::NetworkManagerQor::Instance();
  ASSERT_NE(net, nullptr);
  net->EnterOfflineMode(false);
  net->JoinRandomGame(false);
  for (int i = 0; i < 120 && !MatchManager::Instance(); ++i) world.Step();
  MatchManager* m = MatchManager::Instance();
  ASSERT_NE(m, nullptr);
  const double first = Time::time;
  StepWatching(7.5);
  EXPECT_FALSE(m->MatchStarted()) << "the offline wait is 8 s";
  EXPECT_GT(m->NumAiPlayers(), 0);
  StepWatching(1.5);
  ASSERT_TRUE(m->MatchStarted());
  EXPECT_EQ(m->NumAiPlayers(), 13);
  EXPECT_EQ(m->TotalPlayers(), 14);
  EXPECT_EQ(m->RemainingPlayers(), 14);
  // The first bot comes 1 to 5 s into the wait, the next ones at most 5 s apart, and in the
  // last 4 s at most half a second apart until the end of the wait fills the rest.
  std::vector<double> arrivals = BotArrivals();
  ASSERT_EQ(arrivals.size(), 13u);
  EXPECT_GE(arrivals[0] - first, 1.0);
  EXPECT_LE(arrivals[0] - first, 5.1);
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const double gap = arrivals[i] - arrivals[i - 1];
    EXPECT_LE(gap, arrivals[i - 1] - first > 4.1 ? 0.55 : 5.05) << "bot " << i;
  }
  StepWatching(4);
  int avatars = 0;
  for (game::NetworkedPlayer* p : FindObjectsOfType<game::NetworkedPlayer>()) {
    ++avatars;
    EXPECT_EQ(p->GetComponent<SpawnCounter>()->count, 1) << p->gameObject().name;
    EXPECT_TRUE(p->IsAlive()) << p->gameObject().name;
  }
  EXPECT_EQ(avatars, 14);
  EXPECT_FALSE(m->GameHasEnded());
}

// The pickups lying or carried in the arena, the combatants' crates left out.
int LootItems() {
  int n = 0;
  for (game::WorldPickup* p : FindObjectsOfType<game::WorldPickup>(true)) n += !dynamic_cast<game::CratePickup*>(p);
  return n;
}

TEST_F(MatchFlow, TenLootAreasDropAboutEveryPointEightSeconds) {
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  game::Arena::Current()->lootAreas.resize(10);
  world.Step();
  const double routineStart = Time::time;
  std::vector<double> drops;
  int last = 0;
  while (Time::time < routineStart + 9) {
    world.Step();
    if (m->lootDropped != last) {
      last = m->lootDropped;
      drops.push_back(Time::time - routineStart);
    }
  }
  ASSERT_EQ(drops.size(), 10u);
  // An area's drop is no item (a draw of no ammunition) up to a gun with two boxes.
  EXPECT_GT(LootItems(), 0);
  // The last one falls due with the end of the wait and follows the bot fill at its end.
  for (std::size_t i = 0; i + 1 < drops.size(); ++i) EXPECT_NEAR(drops[i], 0.8 * static_cast<double>(i + 1), 0.1) << i;
  EXPECT_GE(drops.back(), 7.9);
  EXPECT_LE(drops.back(), 8.5);
}

TEST_F(MatchFlow, ExtraDropsAreCappedAtThreeHundred) {
  Settings()->extra_numDrops = 500;
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  const int areas = static_cast<int>(game::Arena::Current()->lootAreas.size());
  world.StepSeconds(12);
  EXPECT_TRUE(m->MatchStarted());
  EXPECT_EQ(m->lootDropped, areas + 300);
  // Each extra drop is one item; the areas' drops add theirs.
  EXPECT_GE(LootItems(), 300);
}

TEST_F(MatchFlow, StartRegisteredWithANegativeTimeStartsAtOnce) {
  MatchManager* m = BareMatch();
  // The controller's own first frame would register a start of its own.
  m->SetEnabled(false);
  m->RegisterStartMatch(-3, 8);
  EXPECT_TRUE(m->registeredStartMatch);
  world.Step(3);
  EXPECT_FALSE(m->MatchStarted());
  // No wait: one bot a frame until the room is full, then the spawn command.
  world.Step(20);
  EXPECT_TRUE(m->MatchStarted());
  EXPECT_EQ(m->NumAiPlayers(), 13);
  EXPECT_EQ(m->TotalPlayers(), 14);
}

TEST_F(MatchFlow, FullRoomGetsNoBots) {
  MatchManager* m = Arena(1);
  ASSERT_NE(m, nullptr);
  world.StepSeconds(9);
  EXPECT_TRUE(m->MatchStarted());
  EXPECT_EQ(m->NumAiPlayers(), 0);
  EXPECT_EQ(m->TotalPlayers(), 1);
}

TEST_F(MatchFlow, EndMatchActsOnce) {
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  world.StepSeconds(9);
  ASSERT_TRUE(m->MatchStarted());
  m->EndMatch();
  EXPECT_TRUE(m->GameHasEnded());
  EXPECT_FALSE(m->inputManager->activeSelf());
  EXPECT_FALSE(net::DefaultClient().inRoom());
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::MP_MATCH_OVER);
  const std::string endedBy = m->endedBy;
  game::MenusManager::Instance()->OpenMenu(game::MenuType::START);
  m->EndMatch();
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START);
  EXPECT_EQ(m->endedBy, endedBy);
  // The routines end at their next room check; the frames go on.
  world.StepSeconds(2);
}

TEST_F(MatchFlow, LeavingEarlyReachesTheStartMenuThroughEmpty) {
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  world.StepSeconds(2);
  ASSERT_FALSE(m->MatchStarted());
  Ref<game::NetworkedPlayer> me = game::NetworkedPlayer::myPlayer;
  ASSERT_TRUE(me);
  const game::MenuType before = game::MenusManager::Instance()->curMenu;
  ASSERT_NE(before, game::MenuType::START);
  m->LeaveEarly();
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, before) << "the start menu waits for the end of the frame";
  world.Step();
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START);
  world.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START);
  EXPECT_FALSE(me);
  EXPECT_EQ(MatchManager::Instance(), nullptr);
  EXPECT_FALSE(net::DefaultClient().inRoom());
}

TEST_F(MatchFlow, LastOneStandingEndsTheMatchThreeSecondsLater) {
  GameObject* results = GameObject::Create("Results");
  results->AddComponent<game::MenuMatchOverMP>();
  Object::DontDestroyOnLoad(results);
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  world.StepSeconds(9.5);
  ASSERT_TRUE(m->MatchStarted());
  // Every bot's row goes as if killed by the player.
  std::vector<ScoreboardEntry> rows = m->ScoresList();
  for (const ScoreboardEntry& e : rows)
    if (e.aiNetViewId >= 0) m->ReportKill(Local(), -1, e.player, e.aiNetViewId, 3);
  ASSERT_EQ(m->RemainingPlayers(), 1);
  EXPECT_EQ(m->ScoresList()[0].kills, 13);
  EXPECT_EQ(game::MenuMatchOverMP::Instance()->placement, 1);
  world.StepSeconds(2.9);
  EXPECT_FALSE(m->GameHasEnded());
  world.StepSeconds(0.2);
  EXPECT_TRUE(m->GameHasEnded());
  EXPECT_EQ(m->endedBy, "lastStanding");
}

}  // namespace
}  // namespace matchtest
