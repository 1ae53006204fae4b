// The join prompts against a scripted lobby on the loopback hub: new rooms are queued once and
// offered one at a time on the widget of the display mode, stale rooms are dropped, the
// player's own room stalls the queue until a mode switch, a prompt slides away after 7 s, and
// the join button joins the offered room (or asks the results screen to).
#include "NetworkFixture.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/core/profile/GameController.h"

namespace nettest {
namespace {

using Mode = JoinGamePromptController::DisplayMode;

// Stands in for the results screen: notes the room it is asked to play again in.
class ResultsStandIn : public Behaviour {
 public:
  // Registered under its name, because the test hands the prompt only this object's GameObject and
  // never this type.
  static void Describe(TypeBuilder& t) { t.Method("PlayAgain", &ResultsStandIn::PlayAgain); }
  void PlayAgain(std::string name) { rooms.push_back(name); }
  Strings rooms;
};
MF_COMPONENT(ResultsStandIn);

// Puts three clients on one loopback hub: the game client under test, and b and c, which host
// rooms for it to discover. Tests call JoinLobby once, then Host to change the room list, and read
// the controller's queue and the widgets' trigger history to see what was offered.
class LobbyPrompts : public NetworkFixture {
 protected:
  void SetUp() override {
    UseArenaStandIn();
    for (NetClient* c : {&client(), &b, &c}) hub.Attach(*c);
    LoadFirstScene();
    client().SetPlayerName("Me");
    b.SetPlayerName("Bea");
    c.SetPlayerName("Cato");
    for (NetClient* host : {&b, &c}) {
      // The version string is read from the manager rather than written out here, so the hosts
      // follow it if it changes.
      host->SetGameVersion(manager().splitPlayGameVersion);
      host->Connect();
    }
    Exchange();
  }
  // The manager joins the lobby once connected; its first room list is the snapshot.
  void JoinLobby() {
    // A fatal assertion in a helper ends the helper and not the test, so a failed join here is
    // followed by further failures in the caller.
    manager().Connect();
    Exchange(2);
    ASSERT_TRUE(client().insideLobby());
    ASSERT_TRUE(prompts().roomList.has_value());
  }
  // The flag is static and outlives the test's world. Resetting it here also covers a test that
  // ends before its own reset.
  void TearDown() override { GameController::gameInvites = true; }

  // Each frame flushes the clients' outgoing commands before the world steps, so a command issued
  // just before the call is on the hub when that frame runs. Clients outside this list must flush
  // for themselves.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      for (NetClient* x : {&client(), &b, &c}) x->SendOutgoingCommands();
      world.Step();
    }
  }
  // A host sits in one room at a time, so hosting again first abandons its earlier room, which
  // then drops out of the lobby list. Of the two properties "creator" alone is published to the
  // lobby; it is the name the prompt shows.
  void Host(NetClient& host, const char* room, int maxPlayers = 14) {
    if (host.inRoom()) host.LeaveRoom();
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = {{"map", std::int32_t{1}}, {"creator", host.playerName()}};
    o.customRoomPropertiesForLobby = {"creator"};
    host.CreateRoom(room, o);
    Exchange();
  }
  // Entries may hold a null room; these come out as "?".
  Strings Queued() {
    Strings names;
    for (auto& p : prompts().queuedPrompts) names.push_back(p.roomInfo ? p.roomInfo->name : "?");
    return names;
  }
  // Counts over the widget's whole trigger history, so a test that cares about one action compares
  // with a count taken before it.
  static int Triggers(JoinGamePrompt* w, const std::string& name) {
    int n = 0;
    for (auto& t : w->animator->triggerHistory()) n += t == name ? 1 : 0;
    return n;
  }
  JoinGamePrompt* bottom() { return prompts().bottomPrompt.get(); }
  JoinGamePrompt* start() { return prompts().startPrompt.get(); }

  LoopbackHub hub;
  NetClient b, c;
};

TEST_F(LobbyPrompts, TheFirstListOnlyRecordsANewRoomIsOfferedOnceOnTheModesWidget) {
  // Hosted before the lobby is joined, so this room is already in the first list and serves as
  // part of the snapshot, not as news.
  Host(b, "early");
  JoinLobby();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 0);
  Host(c, "c1");  // each update after the first compares with the one before
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(bottom()->playerName->text, "Cato");
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 1);
  EXPECT_TRUE(prompts().prompting);
  EXPECT_EQ(bottom()->roomInfo->name, "c1");
  EXPECT_EQ(Triggers(start(), "NewGame"), 0);
  // The room stays listed during these frames, so a second trigger would mean that it was queued
  // again.
  Exchange(10);
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 1) << "a room is offered once";
}

TEST_F(LobbyPrompts, NothingIsRecordedWhileInvitesAreOffSoRoomsMadeMeanwhileCountAsNew) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::OFF);  // keep the queue as it fills
  Host(b, "b1");
  EXPECT_EQ(Queued(), Strings{"b1"});
  GameController::gameInvites = false;
  Host(c, "c1");
  Host(b, "b2");  // b1 leaves the list, b2 joins it
  EXPECT_EQ(Queued(), Strings{"b1"});
  GameController::gameInvites = true;
  // Hosting c2 closes c1, so the list now holds b2 and c2. Compared with the snapshot {b1}, both
  // are new, while c1 came and went unseen. The entry b1 stays queued although its room is gone,
  // because mode OFF takes nothing from the queue.
  Host(c, "c2");
  EXPECT_EQ(Queued(), (Strings{"b1", "b2", "c2"})) << "the snapshot still held b1 alone";
}

TEST_F(LobbyPrompts, PromptsAreSwitchedOffByTheTunablesAndByStealthVersions) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::OFF);
  ServerSideSettings::settings->doJoinPrompts = false;
  Host(b, "b1");
  EXPECT_TRUE(Queued().empty());
  ServerSideSettings::settings->doJoinPrompts = true;
  // The tunable is on again by now, so the matching version alone has to keep c1 out of the queue.
  manager().gameVersion = ServerSideSettings::settings->sms.at(0);
  Host(c, "c1");
  EXPECT_TRUE(Queued().empty());
}

TEST_F(LobbyPrompts, AnEntryExpiresWhenItsRoomIsGoneClosedFullOrTenSecondsOld) {
  // Moves the clock well past 10 s, so that even the oldest entry below has a positive timestamp.
  world.StepSeconds(20);
  const float now = Time::time;
  struct Case {
    const char* what;
    bool removed, open;
    int players, max;
    float age;
    bool expired;
  };
  // Both limits are inclusive: an age of exactly 10 s expires where 9.99 s does not, and 14
  // players of 14 count as full. A maximum of 0 means no limit, so 40 players do not fill that
  // room.
  const Case cases[] = {{"fresh", false, true, 3, 14, 0, false},
                        {"9.99 s old", false, true, 3, 14, 9.99f, false},
                        {"10 s old", false, true, 3, 14, 10, true},
                        {"removed from the list", true, true, 3, 14, 0, true},
                        {"closed", false, false, 3, 14, 0, true},
                        {"14 of 14", false, true, 14, 14, 0, true},
                        {"no player limit", false, true, 40, 0, 0, false}};
  for (const Case& k : cases) {
    auto room = std::make_shared<RoomInfo>();
    room->removedFromList = k.removed;
    room->isOpen = k.open;
    room->playerCount = k.players;
    room->maxPlayers = k.max;
    EXPECT_EQ((JoinGamePromptController::PromptInfo{now - k.age, room}.Expired()), k.expired) << k.what;
  }
  EXPECT_TRUE((JoinGamePromptController::PromptInfo{now, nullptr}.Expired()));
}

TEST_F(LobbyPrompts, StaleRoomsAreDroppedOnePerFrameWithoutAPrompt) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::OFF);
  // With a limit of 1 the host alone fills the room. It is queued all the same, since staleness is
  // judged when an entry is taken out and not when it is put in.
  Host(b, "full", 1);
  Host(c, "stale");
  auto& q = prompts().queuedPrompts;
  ASSERT_EQ(Queued(), (Strings{"full", "stale"}));
  // The last entry is "stale"; ten seconds off its timestamp bring it exactly to the age limit.
  q.back().timestamp -= 10;
  q.push_back({Time::time, nullptr});
  auto fresh = std::make_shared<RoomInfo>();
  fresh->name = "fresh";
  fresh->maxPlayers = 4;
  fresh->customProperties.Set("creator", NetValue(std::string("Zed")));
  q.push_back({Time::time, fresh});
  prompts().SwitchDisplayMode(Mode::BOTTOM);
  // The three frames drop "full", "stale" and the null room in turn. The fourth frame, below,
  // reaches "fresh" and offers it.
  world.Step(3);
  EXPECT_EQ(Queued(), Strings{"fresh"}) << "one entry a frame";
  EXPECT_FALSE(prompts().prompting);
  world.Step();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(bottom()->playerName->text, "Zed");
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 1);
}

TEST_F(LobbyPrompts, TheQueueWaitsWhileOffOrOfflineAndTheModeChoosesTheWidget) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::OFF);
  Host(b, "b1");
  Exchange(5);
  EXPECT_EQ(Queued(), Strings{"b1"});
  prompts().SwitchDisplayMode(Mode::START);
  EXPECT_EQ(prompts().lastDisplayMode, Mode::OFF);
  Exchange();
  EXPECT_EQ(Triggers(start(), "NewGame"), 1);
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 0);
  // Earlier mode switches have already cleared this widget, so the check is on the increase and
  // not on a total.
  const int cleared = Triggers(start(), "QuickClear");
  prompts().SwitchDisplayMode(Mode::BOTTOM);
  EXPECT_EQ(Triggers(start(), "QuickClear"), cleared + 1) << "a switch clears every widget";
  EXPECT_FALSE(prompts().prompting);
  // Goes back to the mode in force before the last switch, here from BOTTOM to START.
  prompts().RestoreDisplayMode();
  EXPECT_EQ(prompts().displayMode, Mode::START);
  // Offline the lobby is the device's own: nothing is offered.
  manager().EnterOfflineMode(false);
  // The client reports a joined lobby offline too, so this state alone cannot tell the controller
  // that it may offer rooms.
  ASSERT_EQ(client().state(), NetState::JoinedLobby);
  auto room = std::make_shared<RoomInfo>();
  room->name = "x";
  prompts().queuedPrompts.push_back({Time::time, room});
  world.Step(3);
  EXPECT_EQ(Queued(), Strings{"x"});
}

TEST_F(LobbyPrompts, ThePlayersOwnRoomShowsNothingAndHoldsTheQueueUntilAModeSwitch) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::OFF);
  // A fourth client under the player's own name "Me", so the creator of its room equals the name
  // of the game client.
  NetClient twin;
  hub.Attach(twin);
  twin.SetPlayerName("Me");
  twin.SetGameVersion(manager().splitPlayGameVersion);
  twin.Connect();
  Exchange();
  for (NetClient* host : {&twin, &b}) {
    RoomOptions o;
    o.maxPlayers = 14;
    o.customRoomProperties = {{"creator", host->playerName()}};
    o.customRoomPropertiesForLobby = {"creator"};
    host->CreateRoom(host == &twin ? "mine" : "theirs", o);
    // Exchange does not know this client, so its commands have to be sent by hand before the
    // frame. Hosting in this order also puts "mine" ahead of "theirs" in the queue.
    twin.SendOutgoingCommands();
    Exchange();
  }
  ASSERT_EQ(Queued(), (Strings{"mine", "theirs"}));
  prompts().SwitchDisplayMode(Mode::BOTTOM);
  // The first entry is taken out and marks the controller as prompting, but no widget is
  // triggered. With no slide-off to end that prompt, "theirs" stays queued however many frames
  // pass.
  Exchange(5);
  EXPECT_TRUE(prompts().prompting);
  EXPECT_EQ(Queued(), Strings{"theirs"}) << "held back behind the player's own room";
  EXPECT_EQ(Triggers(bottom(), "NewGame"), 0);
  // Switching to the mode already in force is enough: it still clears the prompting state, and the
  // next frame offers "theirs".
  prompts().SwitchDisplayMode(Mode::BOTTOM);
  Exchange();
  EXPECT_EQ(bottom()->playerName->text, "Bea");
  // This client is a local and is destroyed before the fixture's hub, so it has to leave the hub
  // first.
  hub.Detach(twin);
}

TEST_F(LobbyPrompts, APromptLeftAloneSlidesAwaySevenSecondsLaterAndReleasesTheQueue) {
  JoinLobby();
  Host(b, "b1");
  ASSERT_TRUE(prompts().prompting);
  // Host runs a single frame and the prompt appeared in it, so the current time is the moment of
  // showing.
  const float shown = Time::time;
  Animator* anim = bottom()->animator.get();
  EXPECT_FLOAT_EQ(bottom()->timeout, shown + 7);
  world.Step();
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("BottomMessage_SlideOn"));
  while (Time::time < shown + 6.9f) world.Step();
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("BottomMessage_SlideOn"));
  while (Time::time < shown + 7) world.Step();
  // The loop stops on the frame that reaches the time-out; one more step lets the animator enter
  // the slide-off state.
  world.Step();
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("BottomMessage_SlideOff"));
  // An infinite time-out cannot be reached again, so the same prompt does not time out twice.
  EXPECT_TRUE(std::isinf(bottom()->timeout));
  EXPECT_TRUE(prompts().prompting) << "the time-out alone does not release the queue";
  world.StepSeconds(0.5);
  EXPECT_FALSE(prompts().prompting) << "the slide-off clip ends the prompt";
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("BottomMessage_Idle"));
}

TEST_F(LobbyPrompts, TheJoinButtonJoinsTheOfferedRoom) {
  JoinLobby();
  Host(b, "b1");
  ASSERT_EQ(bottom()->roomInfo->name, "b1");
  GameObject* hidden = GameObject::Create("HiddenOnJoin");
  bottom()->hideObjs = {hidden};
  const int cleared = Triggers(bottom(), "QuickClear");  // the mode switches of the first frame clear too
  // Pressing the real button in the scene, rather than calling Join, also tests that the button is
  // wired to the widget.
  GameObject::Find("JoinGamePromptController/BottomSlot/BottomPrompt/JoinButton")->GetComponent<Button>()->Press();
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(Triggers(bottom(), "QuickClear"), cleared + 1);
  EXPECT_FALSE(prompts().prompting);
  EXPECT_EQ(audio.PlaysOf("Menu_TitleSound").size(), 1u);
  // The join needs an exchange with the hub and takes several frames. The bound of 30 makes a
  // failed join end in the assertion below instead of an endless loop.
  for (int i = 0; i < 30 && !client().inRoom(); ++i) Exchange();
  ASSERT_TRUE(client().inRoom());
  EXPECT_EQ(client().room()->name, "b1");
  Exchange(2);
  EXPECT_NE(GameObject::Find("ArenaStandIn"), nullptr);
}

TEST_F(LobbyPrompts, OnTheResultsScreensWidgetTheResultsScreenPlaysAgainInTheRoom) {
  JoinLobby();
  prompts().SwitchDisplayMode(Mode::DEATH);
  auto* results = GameObject::Create("Results")->AddComponent<ResultsStandIn>();
  JoinGamePrompt* death = prompts().deathPrompt.get();
  // With this object set, Join passes the room's name to it and leaves the joining to the results
  // screen.
  death->deathMenu = &results->gameObject();
  Host(b, "b1");
  ASSERT_EQ(death->roomInfo->name, "b1");
  death->Join();
  EXPECT_EQ(results->rooms, Strings{"b1"});
  EXPECT_TRUE(audio.PlaysOf("Menu_TitleSound").empty());
  // Gives a wrongly started join time to complete before the client is checked to be in no room.
  Exchange(5);
  EXPECT_FALSE(client().inRoom());
}

}  // namespace
}  // namespace nettest
