// Two clients in one loopback room: the master client's bot on both, and the hand-over of its
// simulation when the master role moves and moves back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/Net.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/FireEffect.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace bottest {
namespace {

using namespace engine;
using game::AIPlayer;

// Runs two clients on one hub inside a single world, so both copies of a bot can be compared
// directly in one process. The constructor connects both, lets the first create the room and only
// then lets the second join, with frames in between to carry the messages. After that each test
// acts as one client, calls Exchange to deliver the result and checks the copies on both sides.
class BotHandOver : public ::testing::Test {
 protected:
  BotHandOver() : world(7) {
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    navBuilt = NavMesh::Build(navtest::TestLevel());
    hub.Attach(a);
    hub.Attach(b);
    a.SetPlayerName("Ann");
    b.SetPlayerName("Bea");
    a.Connect();
    b.Connect();
    world.Step();
    RoomOptions o;
    o.maxPlayers = 14;
    a.CreateRoom("r", o);
    Exchange();
    b.JoinRoom("r");
    Exchange(2);
  }
  ~BotHandOver() override {
    b.Reset();
    a.Reset();
    NavMesh::Clear();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  // Both clients send before the world steps, so one frame carries messages in both directions; a
  // reply needs a further frame.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  // A view id is the same on both clients while the objects differ. The result is null when the
  // client has no such view.
  static AIPlayer* CopyOn(NetClient& c, int viewId) {
    NetworkView* v = c.FindView(viewId);
    return v ? v->GetComponent<AIPlayer>() : nullptr;
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  static void ExpectSimulates(AIPlayer* bot, bool simulates, const char* where) {
    ASSERT_NE(bot, nullptr) << where;
    EXPECT_EQ(bot->fireEffect->isAuthority, simulates) << where;
    ASSERT_TRUE(bot->navAgent) << where;
    EXPECT_EQ(bot->navAgent->enabled(), simulates) << where;
    EXPECT_EQ(bot->aiController->enabled(), simulates) << where;
  }

  engine::testing::TestWorld world;
  LoopbackHub hub;
  // The default client outlives the fixture, so the destructor has to reset it for the next test.
  NetClient& a = net::DefaultClient();
  NetClient b;
  bool navBuilt = false;
};

TEST_F(BotHandOver, OnlyTheClientCreatingBotsIsMaster) {
  ASSERT_TRUE(navBuilt);
  NetClient::Scope scope(b);
  EXPECT_EQ(AIPlayer::Create(false), nullptr);
}

TEST_F(BotHandOver, MasterSwitchMovesTheSimulationAndBack) {
  ASSERT_TRUE(navBuilt);
  AIPlayer* onA = nullptr;
  {
    NetClient::Scope scope(a);
    onA = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
  }
  ASSERT_NE(onA, nullptr);
  const int id = onA->networkView()->viewId();
  Exchange(3);
  AIPlayer* onB = CopyOn(b, id);
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(onB->fakeName, onA->fakeName);
  EXPECT_FALSE(onB->fireEffect->isAuthority);
  a.SetMasterClient(b.localPlayer());
  Exchange(3);
  ASSERT_TRUE(b.isMasterClient());
  ExpectSimulates(onB, true, "new master");
  ExpectSimulates(onA, false, "old master");
  // The role is handed back by the second client, which holds it now.
  b.SetMasterClient(a.localPlayer());
  Exchange(3);
  ExpectSimulates(onA, true, "master again");
  ExpectSimulates(onB, false, "other again");
}

}  // namespace
}  // namespace bottest
