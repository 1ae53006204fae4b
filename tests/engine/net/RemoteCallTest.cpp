// Remote calls in the offline room: order and re-entrancy, targets, the paused queue,
// dispatch per component, and calls that can't run.
#include "NetTestKit.h"

namespace nettest {
namespace {

using Calls = OfflineRoom;
using Strings = std::vector<std::string>;

// "A inner" between "A begins" and "A ends" shows the nested call running before its sender has
// finished. Handlers must therefore expect to be entered again while they run.
TEST_F(Calls, ACallToAllRunsInsideTheSendAndACallItSendsRunsInsideIt) {
  Probe* p = SpawnProbe();
  ASSERT_NE(p, nullptr);
  NetworkView* v = p->networkView();
  EXPECT_TRUE(v->Rpc("Chain", RpcTarget::All, std::string("A")));
  // Written by the test itself once Rpc has returned, so its place in the log shows that the whole
  // chain was done by then.
  Log().push_back("after A");
  v->Rpc("Note", RpcTarget::MasterClient, "B");
  EXPECT_EQ(Log(), (Strings{"A begins", "A inner", "A ends", "after A", "B"}));
  // Chain, the call it sends, and the Note to the master client make three.
  EXPECT_EQ(client.stats().callsRun, 3);
}

TEST_F(Calls, OthersReachNobodyOfflineButBufferedCallsAreKept) {
  NetworkView* v = SpawnProbe()->networkView();
  v->Rpc("Note", RpcTarget::Others, "others");
  // Nobody is there to run it, yet it is kept: the count is 1 while the log stays empty.
  v->Rpc("Note", RpcTarget::OthersBuffered, "others kept");
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(client.bufferedCount(), 1u);
  v->Rpc("Note", RpcTarget::AllBuffered, "all kept");
  v->Rpc("Note", client.localPlayer(), "me");
  EXPECT_EQ(Log(), (Strings{"all kept", "me"}));
  // Only AllBuffered raised the count from 1 to 2. The call sent straight to a player runs but is
  // not kept.
  EXPECT_EQ(client.bufferedCount(), 2u);
}

TEST_F(Calls, WhilePausedCallsWaitThenRunInSendOrderAtTheNextDispatch) {
  NetworkView* v = SpawnProbe()->networkView();
  client.SetMessageQueueRunning(false);
  v->Rpc("Chain", RpcTarget::All, std::string("A"));
  v->Rpc("Note", RpcTarget::All, "B");
  // Steps alone must not run the waiting calls. They stay queued until the queue is switched on
  // again.
  world.Step(3);
  EXPECT_TRUE(Log().empty());
  client.SetMessageQueueRunning(true);
  v->Rpc("Note", RpcTarget::All, "C");  // earlier calls still wait: this one waits behind them
  EXPECT_TRUE(Log().empty());
  world.Step();
  // A's inner call was sent after B and C, so it runs after them.
  EXPECT_EQ(Log(), (Strings{"A begins", "A ends", "B", "C", "A inner"}));
  Log().clear();
  // With the queue drained, a call runs inside the send again, with no step needed.
  v->Rpc("Note", RpcTarget::All, "D");
  EXPECT_EQ(Log(), Strings{"D"});
}

TEST_F(Calls, EveryComponentThatListsTheNameReceivesTheCall) {
  GameObject* g = client.Instantiate("Test/Pair", Vector3(), Quaternion::identity);
  ASSERT_NE(g, nullptr);
  g->GetComponent<NetworkView>()->Rpc("Note", RpcTarget::All, "hi");
  // One send gives two lines, one from each component that lists Note.
  EXPECT_EQ(Log(), (Strings{"hi", "echo hi"}));
}

TEST_F(Calls, ArgumentsOfOtherTypesAreRejectedWithWhatWasSentAndWhatIsTaken) {
  Probe* p = SpawnProbe();
  NetworkView* v = p->networkView();
  // Only the third value is wrong, a float where int32 is taken. It is not converted, the handler
  // doesn't run, and the error counts values from one.
  v->Rpc("Hit", RpcTarget::All, 10.0f, Vector3(1, 2, 3), 2.5f, true);
  EXPECT_EQ(p->hits, 0);
  EXPECT_EQ(client.stats().callsRejected, 1);
  EXPECT_NE(client.lastError().find("call Hit on view"), std::string::npos) << client.lastError();
  EXPECT_NE(client.lastError().find("(Probe on Probe)"), std::string::npos) << client.lastError();
  EXPECT_NE(client.lastError().find("value 3 is float, expected int32"), std::string::npos) << client.lastError();

  // With too few values the error gives both whole lists instead of pointing at a single value.
  v->Rpc("Hit", RpcTarget::All, 10.0f);
  EXPECT_NE(client.lastError().find("takes (float, Vector3, int32, bool) but was sent (float)"), std::string::npos)
      << client.lastError();

  v->Rpc("Hit", RpcTarget::All, 10.0f, Vector3(1, 2, 3), 7, true);
  EXPECT_EQ(p->hits, 1);
  EXPECT_EQ(p->damage, 10.0f);
  EXPECT_EQ(p->where, Vector3(1, 2, 3));
  EXPECT_EQ(p->shooter, 7);
  EXPECT_TRUE(p->lethal);
}

// Two components may share a name with other arguments: each decodes for itself.
TEST_F(Calls, AComponentWhoseArgumentsDifferRejectsWhileTheOtherRuns) {
  Probe* p = SpawnProbe();
  p->gameObject().AddComponent<Picky>();
  p->networkView()->Rpc("Note", RpcTarget::All, "text");
  EXPECT_EQ(Log(), Strings{"text"});
  // Rejection is counted per component: Picky's adds one while the same call still runs on the
  // Probe.
  EXPECT_EQ(client.stats().callsRejected, 1);
  EXPECT_NE(client.lastError().find("Picky"), std::string::npos);
}

TEST_F(Calls, AnOperationNoComponentListsIsRejected) {
  NetworkView* v = SpawnProbe()->networkView();
  v->Rpc("NoSuchCall", RpcTarget::All, 1);
  EXPECT_NE(client.lastError().find("no component of the object has a remote call of that name"), std::string::npos)
      << client.lastError();
}

TEST_F(Calls, ACallWhoseViewIsGoneWhenItRunsIsIgnored) {
  Probe* p = SpawnProbe();
  client.SetMessageQueueRunning(false);
  p->networkView()->Rpc("Note", RpcTarget::All, "late");
  // Destroy takes the view out of the lookup at once, so the waiting call finds no target when the
  // queue runs.
  EXPECT_TRUE(client.Destroy(&p->gameObject()));
  client.SetMessageQueueRunning(true);
  world.Step();
  EXPECT_TRUE(Log().empty());
  // A call that outlived its view is counted apart from a rejected one and leaves lastError empty,
  // so an ordinary late call doesn't look like a mistake in the arguments.
  EXPECT_EQ(client.stats().callsIgnored, 1);
  EXPECT_EQ(client.stats().callsRejected, 0);
  EXPECT_TRUE(client.lastError().empty());
}

TEST_F(Calls, PlayersTimesAndTheMessageInfoArrive) {
  Probe* p = SpawnProbe();
  NetworkView* v = p->networkView();
  // Lets the network clock run for a while before the timestamps are compared.
  world.Step(10);
  v->Rpc("Who", RpcTarget::All, client.localPlayer());
  EXPECT_EQ(p->lastPlayer, client.localPlayer());
  EXPECT_TRUE(p->lastPlayer.isLocal());
  v->Rpc("Stamp", RpcTarget::All, 5);
  EXPECT_EQ(p->lastN, 5);
  EXPECT_EQ(p->lastInfo.sender, client.localPlayer());
  EXPECT_EQ(p->lastInfo.viewId, v->viewId());
  // The times can be equal because no step lies between the send and this check.
  EXPECT_DOUBLE_EQ(p->lastInfo.timestamp, client.time());
  // The time is sent as a double and lies close to the top of the clock's range, 4294967.295
  // seconds.
  v->Rpc("Spin", RpcTarget::All, Quaternion::Euler(0, 90, 0), 4294967.0);
  EXPECT_EQ(p->lastRotation, Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(p->lastTime, 4294967.0);
}

TEST_F(Calls, AViewWithoutAnIdSendsNothing) {
  // Made with Create, not Instantiate, so nothing has given the view an id. Rpc then returns false
  // and doesn't run the call even locally, until SetViewId supplies one.
  GameObject* g = GameObject::Create("loose");
  auto* v = g->AddComponent<NetworkView>();
  g->AddComponent<Probe>();
  EXPECT_FALSE(v->Rpc("Note", RpcTarget::All, "x"));
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(v->SetViewId(5));
  EXPECT_TRUE(v->Rpc("Note", RpcTarget::All, "x"));
  EXPECT_EQ(Log(), Strings{"x"});
}

}  // namespace
}  // namespace nettest
