// The scoreboard: its operations and matching rules, the sort order, kill and zone-death
// reports, ping labels and the matchmaking counters.
#include <algorithm>
#include <vector>

#include "MatchFixture.h"
#include "engine/ui/Text.h"
#include "game/match/MatchInfoEntry.h"
#include "game/match/PlayerList.h"
#include "game/match/ScoreboardEntry.h"
#include "game/ui/hud/DeathMessageQueue.h"
#include "game/ui/text/Localizer.h"

namespace matchtest {
namespace {

// Drives a match controller's scoreboard by direct calls and compares what is left with figures
// worked by hand. Each fixture test gets a fresh controller in an offline room, changes rows
// through updates, ping, kill and zone-death reports, and reads them back from the controller's
// list. Human rows carry id -1 and bot rows the bot's view id, so a bot has to exist before its
// row can be added. The sort order and ping colours are checked as plain functions with no world.
// Frames are stepped just once, where the player list has to get rid of destroyed rows.
class Scoreboard : public MatchWorld {
 protected:
  void SetUp() override { m = BareMatch(); }
  // Operation 0 adds or replaces a row and 1 removes one. The figures replace the old ones instead
  // of adding to them, so leaving the defaults on an existing row sets it back to zero.
  void Update(int op, NetPlayer p, int id, int xp = 0, int kills = 0, int deaths = 0) {
    m->UpdateMatchScoreboard(op, p, id, xp, kills, deaths);
  }
  // Null when no row matches. The address points at a row in a vector, so the checks look the row
  // up again after each change: adding or removing rows can move them.
  const ScoreboardEntry* Row(int id, const NetPlayer& p) const {
    for (const auto& e : m->ScoresList())
      if (e.MatchesExactly(p, id)) return &e;
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& e : m->ScoresList()) n.push_back(e.name);
    return n;
  }
  MatchManager* m = nullptr;
};

TEST_F(Scoreboard, OperationsAddReplaceAndRemoveRows) {
  game::AIPlayer* rook = Bot("Rook");
  ASSERT_NE(rook, nullptr);
  const int rookId = rook->AiNetViewId();
  const NetPlayer bob = Other(2, "Bob");

  Update(0, Local(), -1, 0, 0, 0);
  ASSERT_NE(Row(-1, Local()), nullptr);
  EXPECT_EQ(Row(-1, Local())->name, "Me");
  EXPECT_EQ(m->_myScore.name, "Me");

  // A replacement keeps the row's name and ping and takes the new figures.
  m->ReportPing(Local(), -1, 80, 900);
  // The count of 1 below shows that the second call for the same player and id made no second row.
  // Ping 80 and rating 900 can only come from the ping report, as an update carries neither.
  Update(0, Local(), -1, 5, 2, 1);
  ASSERT_EQ(m->RemainingPlayers(), 1);
  EXPECT_EQ(Row(-1, Local())->kills, 2);
  EXPECT_EQ(Row(-1, Local())->ping, 80);
  EXPECT_EQ(Row(-1, Local())->performanceRating, 900);
  EXPECT_EQ(m->_myScore.kills, 2);

  // A bot row takes its name from the bot, and matches by its id whoever sends it.
  Update(0, Local(), rookId);
  ASSERT_NE(Row(rookId, Local()), nullptr);
  EXPECT_EQ(Row(rookId, Local())->name, "Rook");
  Update(0, bob, rookId, 0, 3, 0);
  EXPECT_EQ(m->RemainingPlayers(), 2);
  ASSERT_NE(Row(rookId, bob), nullptr);
  EXPECT_EQ(Row(rookId, bob)->kills, 3);

  // An id that names no bot, an unknown operation, a remove of no row: nothing.
  Update(0, Local(), 4242);
  // The 99s would show up if the unknown operation wrote anything; xp is still 5 from the
  // replacement above. Bob's remove shares id -1 with the local player's row, which has to stay
  // because the player differs.
  Update(2, Local(), -1, 99, 99, 99);
  Update(1, bob, -1);
  EXPECT_EQ(m->RemainingPlayers(), 2);
  EXPECT_EQ(Row(-1, Local())->xp, 5);

  Update(1, Local(), rookId);
  EXPECT_EQ(m->RemainingPlayers(), 1);
  EXPECT_EQ(m->numRealPlayers, 1);
  EXPECT_EQ(m->numFakePlayers, 0);
}

TEST_F(Scoreboard, AbsentPlayerRemovesOnlyRowsWithoutAPlayer) {
  game::AIPlayer* rook = Bot("Rook");
  const int id = rook->AiNetViewId();
  Update(0, Local(), id);
  // Pushed straight into the list because an add without a player is ignored, so no update could
  // make this row. Both rows now share one id and differ in having a player.
  m->scoreboardEntries.push_back(ScoreboardEntry{NetPlayer(), "Ghost", id, 0, 0, 0, 0, 0});
  Update(1, NetPlayer(), id);
  ASSERT_EQ(m->RemainingPlayers(), 1);
  EXPECT_TRUE(m->ScoresList()[0].player);
  // Any other operation without a player does nothing.
  Update(0, NetPlayer(), -1);
  EXPECT_EQ(m->RemainingPlayers(), 1);
}

// Most keys are set against a later one: xp 10 puts Zed first despite his name, and two deaths put
// the last row behind id 7 although its own id is -1.
TEST(ScoreOrder, ExpectedOrderAndStrictWeakOrdering) {
  auto info = [](int actor, const char* name) {
    auto i = std::make_shared<NetPlayerInfo>();
    i->actorNumber = actor;
    i->name = name;
    return NetPlayer(i);
  };
  const NetPlayer ann = info(1, "Ann"), zed = info(2, "Zed");
  // In the expected order: xp, kills (descending), deaths (ascending), id, no player first, name.
  const std::vector<ScoreboardEntry> expected = {
      {zed, "z", -1, 10, 0, 0, 0, 0}, {ann, "a", -1, 0, 5, 0, 0, 0},        {ann, "a", -1, 0, 0, 0, 0, 0},
      {zed, "z", -1, 0, 0, 0, 0, 0},  {NetPlayer(), "n", 3, 0, 0, 0, 0, 0}, {ann, "b", 3, 0, 0, 0, 0, 0},
      {ann, "c", 7, 0, 0, 0, 0, 0},   {ann, "a", -1, 0, 0, 2, 0, 0},
  };
  std::vector<ScoreboardEntry> rows = expected;
  std::reverse(rows.begin(), rows.end());
  std::sort(rows.begin(), rows.end(), game::ScoreBefore);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Two rows count as the same when neither sorts before the other. No two expected rows tie, so
    // a pass fixes every position.
    EXPECT_FALSE(game::ScoreBefore(rows[i], expected[i]) || game::ScoreBefore(expected[i], rows[i]));
  }
  // Differs from the "n" row in its display name alone, so the comparator also meets two rows
  // without a player and with equal figures.
  const ScoreboardEntry noOne{NetPlayer(), "x", 3, 0, 0, 0, 0, 0};
  std::vector<ScoreboardEntry> all = expected;
  all.push_back(noOne);
  // std::sort has undefined behaviour unless the comparator is a strict weak ordering, so its laws
  // are tried on all 9 x 9 x 9 = 729 triples.
  for (const auto& a : all) {
    EXPECT_FALSE(game::ScoreBefore(a, a));
    for (const auto& b : all) {
      if (game::ScoreBefore(a, b)) {
        EXPECT_FALSE(game::ScoreBefore(b, a));
      }
      for (const auto& c : all) {
        if (game::ScoreBefore(a, b) && game::ScoreBefore(b, c)) {
          EXPECT_TRUE(game::ScoreBefore(a, c));
        }
        // Incomparability is transitive too.
        auto eq = [](const ScoreboardEntry& x, const ScoreboardEntry& y) {
          return !game::ScoreBefore(x, y) && !game::ScoreBefore(y, x);
        };
        if (eq(a, b) && eq(b, c)) {
          EXPECT_TRUE(eq(a, c));
        }
      }
    }
  }
}

TEST_F(Scoreboard, KillSequenceCreditsRemovesAndReports) {
  auto* hud = GameObject::Create("Hud");
  // View id 1 already belongs to the match controller.
  hud->AddComponent<NetworkView>()->SetViewId(2);
  game::UIManager* ui = hud->AddComponent<game::UIManager>();
  ui->deathMessageQueue = hud->AddComponent<game::DeathMessageQueue>();
  // A reference, so the sizes below follow the queue as reports arrive.
  const auto& feed = ui->deathMessageQueue->queue;
  using Line = game::DeathMessageQueue::KillInfo;
  auto same = [](const Line& a, const Line& b) {
    return a.killerName == b.killerName && a.killeeName == b.killeeName && a.boundsDeath == b.boundsDeath;
  };
  game::AIPlayer* rook = Bot("Rook");
  game::AIPlayer* kite = Bot("Kite");
  const int rookId = rook->AiNetViewId(), kiteId = kite->AiNetViewId();
  Update(0, Local(), -1);
  Update(0, Local(), rookId);
  Update(0, Local(), kiteId);
  ASSERT_EQ(m->RemainingPlayers(), 3);

  // The player kills Rook: Rook's row goes, the player's gets the kill, a kill line follows.
  m->ReportKill(Local(), -1, Local(), rookId, 3);
  EXPECT_EQ(m->RemainingPlayers(), 2);
  EXPECT_EQ(Row(-1, Local())->kills, 1);
  ASSERT_EQ(feed.size(), 1u);
  EXPECT_TRUE(same(feed[0], Line{"Me", "Rook", false}));
  // A killee with no row: nothing removed, no line, but the killer still gets the kill.
  m->ReportKill(Local(), kiteId, Local(), rookId, 3);
  // Credit does not depend on the killee still having a row, while the kill line does: the feed
  // stays at one.
  EXPECT_EQ(Row(kiteId, Local())->kills, 1);
  EXPECT_EQ(feed.size(), 1u);
  // A self-kill removes the row and credits nothing.
  m->ReportKill(Local(), kiteId, Local(), kiteId, 3);
  EXPECT_EQ(Row(kiteId, Local()), nullptr);
  EXPECT_EQ(m->RemainingPlayers(), 1);
  EXPECT_EQ(feed.size(), 1u);
  // Every killee is on the dead list once.
  m->ReportKill(Local(), -1, Local(), rookId, 3);
  // Rook has now been reported dead three times and Kite once, which leaves two entries. The zone
  // death below adds the player as the third, though that row stays on the board.
  EXPECT_EQ(m->deadPlayers.size(), 2u);
  // A zone death keeps the row and sends the zone line.
  m->ReportBoundsDeath(Local(), -1);
  EXPECT_EQ(m->RemainingPlayers(), 1);
  EXPECT_TRUE(same(feed.back(), Line{"", "Me", true}));
  EXPECT_EQ(m->deadPlayers.size(), 3u);
}

// Removing the killee and crediting the killer are separate steps: in both reports the killee's
// row goes although no one gains a kill.
TEST_F(Scoreboard, LooselyMatchedOrAbsentKillerGetsNothing) {
  game::AIPlayer* rook = Bot("Rook");
  game::AIPlayer* kite = Bot("Kite");
  Update(0, Local(), -1);
  Update(0, Local(), rook->AiNetViewId());
  Update(0, Local(), kite->AiNetViewId());
  // The player's row matches a human killer of another negative id only loosely: no credit.
  m->ReportKill(Local(), -5, Local(), rook->AiNetViewId(), 3);
  ASSERT_EQ(m->RemainingPlayers(), 2);
  EXPECT_EQ(Row(-1, Local())->kills, 0);
  // An absent killer: the killee's row goes and nobody is credited.
  m->ReportKill(NetPlayer(), -1, Local(), kite->AiNetViewId(), 3);
  ASSERT_EQ(m->RemainingPlayers(), 1);
  EXPECT_EQ(Row(-1, Local())->kills, 0);
}

TEST(MatchInfoEntry, PingColoursByThreshold) {
  struct Case {
    int ping;
    const char* text;
  };
  // The upper bounds are inclusive: 150 is still green and 250 still orange, and one more
  // millisecond changes the colour.
  for (Case c : {Case{150, "<color=green>150ms</color>"}, Case{151, "<color=orange>151ms</color>"},
                 Case{250, "<color=orange>250ms</color>"}, Case{251, "<color=red>251ms</color>"}}) {
    SCOPED_TRACE(c.ping);
    EXPECT_EQ(game::MatchInfoEntry::PingText(c.ping, false), c.text);
  }
  // With the flag set the text is empty, even for a ping that would be green.
  EXPECT_EQ(game::MatchInfoEntry::PingText(40, true), "");
}

TEST_F(Scoreboard, CountersInARoomOfFourteen) {
  auto label = [](const char* name) { return GameObject::Create(name)->AddComponent<Text>(); };
  m->playersText = label("players");
  m->numPlayersText = label("numPlayers");
  m->botsText = label("bots");
  m->numBotsText = label("numBots");
  // The room has 14 places and one member, so 14 - 1 = 13 are left for bots.
  m->UpdatePlayerCounts();
  EXPECT_EQ(m->numPlayersText->text, "1");
  EXPECT_EQ(m->playersText->text, game::Localizer::String("mf_138"));
  EXPECT_EQ(m->numBotsText->text, "13");
  EXPECT_EQ(m->botsText->text, game::Localizer::String("mf_72"));
  Settings()->maxAiPlayers = 1;
  // The cap of 1 now wins over the 13 free places. Labels change only when the counts are updated
  // again, and a count of 1 takes another text key than 13.
  m->UpdatePlayerCounts();
  EXPECT_EQ(m->numBotsText->text, "1");
  EXPECT_EQ(m->botsText->text, game::Localizer::String("mf_169"));
}

TEST_F(Scoreboard, PlayerListFollowsTheScoreboardOrderWithAnInvitation) {
  GameObject* listObject = GameObject::Create("List");
  auto* list = listObject->AddComponent<game::PlayerList>();
  GameObject* proto = GameObject::Create("Row");
  proto->transform().SetParent(&listObject->transform(), false);
  list->entryProto = proto->AddComponent<game::MatchInfoEntry>();
  list->entryProto->nameText = proto->AddComponent<Text>();
  // The template stays a child of the list but inactive, so it is not shown as a row itself.
  proto->SetActive(false);
  list->inviteEntry = GameObject::Create("Invite");
  list->inviteEntry->transform().SetParent(&listObject->transform(), false);
  game::AIPlayer* rook = Bot("Rook");
  Update(0, Local(), -1);
  Update(0, Local(), rook->AiNetViewId(), 0, 2, 0);
  // Reads the children in sibling order, which is the order on screen, and writes "+" for the
  // invitation. Rows waiting to be destroyed are left out because they remain children until the
  // frame has run.
  auto shownNames = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < listObject->transform().childCount(); ++i) {
      GameObject& g = listObject->transform().GetChild(i)->gameObject();
      auto* w = g.GetComponent<game::MatchInfoEntry>();
      if (w && w != list->entryProto.get() && g.activeSelf() && !g.destroyPending()) names.push_back(w->nameText->text);
      if (&g == list->inviteEntry.get() && g.activeSelf()) names.push_back("+");
    }
    return names;
  };
  list->Populate(m->ScoresList());
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Rook", "Me", "+"}));
  Update(1, Local(), rook->AiNetViewId());
  Update(0, Local(), -1, 0, 1, 0);
  // Filling the list again replaces the earlier rows: Rook is gone, "Me" appears once and the
  // invitation is still last.
  list->Populate(m->ScoresList());
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Me", "+"}));
  list->Purge();
  // Purged rows leave the hierarchy only once a frame has run; the two children left are the
  // template and the invitation.
  world.Step();
  EXPECT_EQ(listObject->transform().childCount(), 2);
}

}  // namespace
}  // namespace matchtest
