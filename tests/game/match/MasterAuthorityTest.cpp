// Two clients in one loopback room, each with its own match controller: the master-switch
// decision and its count of consecutive wins, and resurrecting a match nobody started.
#include <functional>

#include "MatchFixture.h"
#include "engine/core/Time.h"
#include "engine/net/LoopbackHub.h"
#include "game/core/profile/GameController.h"

namespace matchtest {
namespace {

class MasterAuthority : public MatchWorld {
 protected:
  explicit MasterAuthority(int places = 14) {
    Settings()->onlineMatchmakingLength = 8;
    Settings()->maxAiPlayers = 0;
    hub.Attach(a);
    hub.Attach(b);
    a.SetPlayerName("Ann");
    b.SetPlayerName("Bea");
    a.Connect();
    b.Connect();
    world.Step();
    RoomOptions o;
    o.maxPlayers = places;
    a.CreateRoom("r", o);
    Exchange();
    b.JoinRoom("r");
    Exchange(2);
  }
  ~MasterAuthority() override {
    b.Reset();
    game::GameController::performanceRating = 0;
  }

  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  // Exchanges until `done` or `seconds` have passed; false on the time-out.
  bool ExchangeUntil(const std::function<bool()>& done, double seconds) {
    const double end = Time::time + seconds;
    while (!done() && Time::time < end) Exchange();
    return done();
  }
  MatchManager* ControllerOf(NetClient& c, bool withController = true) {
    NetClient::Scope scope(c);
    GameObject* g = GameObject::Create("MatchManager");
    g->AddComponent<NetworkView>()->SetViewId(1);
    return withController ? g->AddComponent<MatchManager>() : nullptr;
  }

  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
};

class FullRoom : public MasterAuthority {
 protected:
  FullRoom() : MasterAuthority(2) {}
};

TEST_F(FullRoom, RoomIsClosedOnceFullAndGetsNoBots) {
  Settings()->maxAiPlayers = 13;
  ASSERT_TRUE(a.room()->isOpen);
  MatchManager* ma = ControllerOf(a);
  ControllerOf(b);
  Exchange(5);
  EXPECT_FALSE(a.room()->isOpen);
  ASSERT_TRUE(ExchangeUntil([&] { return ma->MatchStarted(); }, 10));
  EXPECT_EQ(ma->NumAiPlayers(), 0);
  EXPECT_EQ(ma->TotalPlayers(), 2);
}

TEST_F(MasterAuthority, OtherClientsFollowTheMastersStream) {
  MatchManager* ma = ControllerOf(a);
  MatchManager* mb = ControllerOf(b);
  ASSERT_TRUE(ExchangeUntil([&] { return ma->MatchStarted(); }, 10));
  ASSERT_TRUE(ExchangeUntil([&] { return mb->MatchStarted(); }, 1));
  EXPECT_EQ(mb->TotalPlayers(), 2);
  ma->lootDropped = 9;
  ASSERT_TRUE(ExchangeUntil([&] { return mb->lootDropped == 9; }, 1));
}

TEST(MasterSwitchCheck, DecisionTable) {
  struct Case {
    int ownPing, ownRating, bestPing, bestRating;
    bool decided, won;
  };
  const Case cases[] = {
      {40, 50, 100, 100, true, true},    // 40 <= 50 and 50 >= 40
      {50, 40, 100, 100, true, true},    // both bounds exactly
      {51, 100, 100, 100, true, true},   // 20 ms better with a rating of at least 60 %
      {81, 100, 100, 100, true, false},  // not 20 ms better
      {70, 59, 100, 100, true, false},   // 30 ms better but the rating under 60 %
      {40, 39, 100, 100, true, false},   // 60 ms better but the rating under 40 %
      {0, 50, 100, 100, false, false},   // own ping never reported
      {40, 0, 100, 100, false, false},   // own rating never reported
  };
  engine::testing::TestWorld world;
  NetClient& c = net::DefaultClient();
  c.SetOfflineMode(true);
  c.SetPlayerName("Me");
  c.CreateRoom("");
  GameObject* g = GameObject::Create("MatchManager");
  g->AddComponent<NetworkView>()->SetViewId(1);
  MatchManager* m = g->AddComponent<MatchManager>();
  auto other = std::make_shared<NetPlayerInfo>();
  other->actorNumber = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ownPing * 1000 + k.ownRating);
    m->scoreboardEntries = {
        {NetPlayer(other), "o", -1, 0, 0, 0, k.bestPing, k.bestRating},
        {c.localPlayer(), "Me", -1, 0, 0, 0, k.ownPing, k.ownRating},
        // Bots keep ping 0 and never count as the best.
        {c.localPlayer(), "bot", 5, 0, 0, 0, 0, 0},
    };
    MatchManager::SwitchCheck r = m->CheckMasterSwitch();
    EXPECT_EQ(r.decided, k.decided);
    EXPECT_EQ(r.won, k.won);
  }
  m->scoreboardEntries = {{c.localPlayer(), "Me", -1, 0, 0, 0, 40, 50}};
  EXPECT_FALSE(m->CheckMasterSwitch().decided) << "no other row to compare with";
  c.Reset();
}

TEST_F(MasterAuthority, ThreeConsecutiveWinsMakeTheMasterAndAChangeRestartsTheCount) {
  hub.SetPing(a, 100);
  hub.SetPing(b, 40);
  game::GameController::performanceRating = 100;
  MatchManager* ma = ControllerOf(a);
  MatchManager* mb = ControllerOf(b);
  Exchange(3);
  ASSERT_EQ(mb->RemainingPlayers(), 2);
  ASSERT_TRUE(mb->registeredStartMatch) << "the master answers the arrival";
  // A bot row of the old master's, to be taken over.
  mb->scoreboardEntries.push_back(ScoreboardEntry{a.localPlayer(), "Rook", 77, 0, 2, 0, 0, 0});
  ASSERT_TRUE(ExchangeUntil([&] { return mb->LoopsAsBestCandidate() == 2; }, 20));
  EXPECT_TRUE(a.isMasterClient());
  // The master moves to B and back before B's third check: the count starts again.
  a.SetMasterClient(b.localPlayer());
  Exchange(3);
  ASSERT_TRUE(b.isMasterClient());
  ASSERT_TRUE(ExchangeUntil([&] { return mb->LoopsAsBestCandidate() == 0; }, 4));
  b.SetMasterClient(a.localPlayer());
  Exchange(3);
  ASSERT_TRUE(a.isMasterClient());
  ASSERT_TRUE(ExchangeUntil([&] { return mb->LoopsAsBestCandidate() == 1; }, 4));
  const double counted = Time::time;
  ASSERT_TRUE(ExchangeUntil([&] { return b.isMasterClient(); }, 10));
  EXPECT_NEAR(Time::time - counted, 6, 0.2) << "two more won checks, 3 s apart";
  EXPECT_EQ(mb->LoopsAsBestCandidate(), 0);
  // The new master took the bot row over; the old one, which knows no bot of that id, drops it.
  Exchange(3);
  bool found = false;
  for (const ScoreboardEntry& e : mb->ScoresList())
    if (e.aiNetViewId == 77) {
      found = true;
      EXPECT_EQ(e.player, b.localPlayer());
      EXPECT_EQ(e.kills, 2);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(ma->RemainingPlayers(), 2);
}

TEST_F(MasterAuthority, MatchNobodyStartedIsResurrectedWithHalfTheWait) {
  // The master's controller is gone: no start, no answer to the arrival.
  ControllerOf(a, false);
  MatchManager* mb = ControllerOf(b);
  NetClient::Scope scope(a);
  GameObject* item = a.InstantiateRoomObject("Prefabs/HealthPickup", Vector3(), Quaternion::identity);
  ASSERT_NE(item, nullptr);
  const int itemId = item->GetComponent<NetworkView>()->viewId();
  Exchange(2);
  const double first = Time::time;
  ASSERT_TRUE(ExchangeUntil([&] { return mb->registeredStartMatch; }, 10));
  EXPECT_NEAR(Time::time - first, 5, 0.2);
  const double registered = Time::time;
  Exchange(3);
  EXPECT_TRUE(b.isMasterClient());
  // The room objects now answer to the new master.
  NetworkView* copy = b.FindView(itemId);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isMine());
  // Half of the 8 s wait.
  ASSERT_TRUE(ExchangeUntil([&] { return mb->MatchStarted(); }, 8));
  EXPECT_NEAR(Time::time - registered, 4, 0.3);
}

}  // namespace
}  // namespace matchtest
