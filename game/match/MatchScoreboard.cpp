// The match controller's scoreboard: its changes, sort, kill and zone-death reports, ping,
// joining and leaving players and the matchmaking counters.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

namespace {

// Keeps the scoreboard rows, the local player's own score and the dead list up to date as kills,
// deaths, XP and room changes come in. For kill, death and XP reports the master client works out
// a row's new totals and sends them as UpdateMatchScoreboard, where op 0 writes a row and op 1
// removes one. Whoever runs that call changes its rows, sorts them and redraws. Kill counters,
// zone deaths and the dead list are kept before the master check, so they also change on clients
// that are not the master.
template <class F>
ScoreboardEntry* FindRow(std::vector<ScoreboardEntry>& rows, F&& match) {
  // The result points into the vector and holds only until the rows are changed or sorted, so
  // callers that send an update first copy what they still need.
  for (ScoreboardEntry& e : rows)
    if (match(e)) return &e;
  return nullptr;
}

}  // namespace

void MatchManager::SortScores() {
  numRealPlayers = 0;
  numFakePlayers = 0;
  // An empty board leaves both counters at zero.
  if (scoreboardEntries.empty()) return;
  std::vector<ScoreboardEntry> sorted;
  sorted.reserve(scoreboardEntries.size());
  // A negative id marks a human row: ids -1, 7 and 12 give one real and two fake players.
  for (const ScoreboardEntry& e : scoreboardEntries) {
    (e.aiNetViewId < 0 ? numRealPlayers : numFakePlayers) += 1;
    sorted.push_back(e);
  }
  std::sort(sorted.begin(), sorted.end(), ScoreBefore);
  scoreboardEntries = std::move(sorted);
}

// For op 0 the numbers are new totals, not increments, so running the same call twice leaves the
// same row. Op 1 ignores them, and other ops change nothing.
void MatchManager::UpdateMatchScoreboard(std::int32_t op, NetPlayer player, std::int32_t id, std::int32_t xp,
                                         std::int32_t kills, std::int32_t deaths) {
  NetPlayer local = netClient().localPlayer();
  // Without a player only a removal has an effect, and it takes out just the rows that have no
  // player themselves.
  if (!player) {
    if (op == 1)
      std::erase_if(scoreboardEntries, [&](const ScoreboardEntry& e) { return !e.player && e.aiNetViewId == id; });
    return;
  }
  const bool mine = id < 0 && player == local;
  if (op == 1) {
    // A bot row is found by its id even when it is listed under another player. OnAILeft relies on
    // this, since it names the local player as the bot's player whoever the row holds.
    auto it = std::find_if(scoreboardEntries.begin(), scoreboardEntries.end(),
                           [&](const ScoreboardEntry& e) { return e.Matches(player, id); });
    if (it == scoreboardEntries.end()) return;
    scoreboardEntries.erase(it);
    SortScores();
    RefreshHud();
    return;
  }
  if (op != 0) return;
  if (ScoreboardEntry* row = FindRow(scoreboardEntries,
                                     [&](const ScoreboardEntry& e) { return e.Matches(player, id); })) {
    // The row keeps its name, id, ping and rating, while the player comes from the call, so a bot
    // row can pass to another player here.
    ScoreboardEntry replaced{player, row->name, row->aiNetViewId, xp, kills, deaths, row->ping, row->performanceRating};
    *row = replaced;
    // The sort swaps in a new vector, so `row` must not be used after it; `_myScore` is filled
    // from the local copy instead.
    SortScores();
    if (mine) {
      _myScore = replaced;
      _myScore.name = player.name();
    }
    RefreshHud();
    return;
  }
  std::string name;
  // A new human row takes the player's name, a new bot row the fake name of the AIPlayer on the
  // view with that id.
  if (id < 0) {
    name = player.name();
  } else if (NetworkView* v = netClient().FindView(id)) {
    if (AIPlayer* bot = v->GetComponent<AIPlayer>()) name = bot->fakeName;
  }
  // A bot whose view or AIPlayer isn't found has no name yet and gets no row; a later op 0 call
  // for it can still add one.
  if (!name.empty()) {
    scoreboardEntries.push_back(ScoreboardEntry{player, name, id, xp, kills, deaths, 0, 0});
    SortScores();
    RefreshHud();
  }
  // The own score is written even when no row was added because the name was empty.
  if (mine) {
    _myScore.player = player;
    _myScore.aiNetViewId = id;
    _myScore.xp = xp;
    _myScore.kills = kills;
    _myScore.deaths = deaths;
    _myScore.name = player.name();
  }
}

// Bots are compared by id alone and humans by player, so two reports for bot 12 under different
// players leave one entry.
void MatchManager::AddToDeadList(const NetPlayer& p, int id) {
  bool known = std::any_of(deadPlayers.begin(), deadPlayers.end(), [&](const ScoreboardEntry& e) {
    return id >= 0 ? e.aiNetViewId == id : e.player == p && e.aiNetViewId < 0;
  });
  if (!known) deadPlayers.push_back(ScoreboardEntry{p, "", id, 0, 0, 0, 0, 0});
}

void MatchManager::ReportKill(NetPlayer killer, std::int32_t killerId, NetPlayer killee, std::int32_t killeeId,
                              std::int32_t) {
  NetClient& c = netClient();
  // A self-kill removes the row and nothing more: no credit, no kill line, no mission kill.
  const bool selfKill = killer == killee && killerId == killeeId;
  if (!selfKill) {
    ++killsReported;
    CountKillOnAvatar(killer, killerId);
    if (killerId < 0 && killer == c.localPlayer())
      if (MissionsManager* missions = MissionsManager::Instance()) missions->KilledPlayer(killee, killeeId);
  }
  // This comes before the master check, so a client that isn't the master also records the death.
  AddToDeadList(killee, killeeId);
  if (!c.isMasterClient()) return;
  std::string killerName, killeeName;
  ScoreboardEntry killerRow;
  bool killerFound = false;
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.MatchesExactly(killer, killerId); })) {
    // The row is copied because removing the killee below can shift or replace the rows before the
    // killer's totals are sent.
    killerRow = *r;
    killerName = r->name;
    killerFound = true;
  }
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.MatchesExactly(killee, killeeId); })) {
    killeeName = r->name;
    // The killee loses its row, so the numbers in this call play no part.
    SendAll("UpdateMatchScoreboard", 1, killee, killeeId, 0, 0, 1);
  }
  if (!selfKill) {
    if (killerFound) {
      // A killer with 3 kills is sent as 4, with xp and deaths unchanged.
      SendAll("UpdateMatchScoreboard", 0, killer, killerId, killerRow.xp, killerRow.kills + 1, killerRow.deaths);
    } else if (killer) {
      // With no exact row, a wider search takes a bot by id under any player, or a human by player
      // under any negative id. Only when that also fails is a new row with one kill sent, so an
      // existing row isn't overwritten with a total of 1.
      bool loose = std::any_of(scoreboardEntries.begin(), scoreboardEntries.end(), [&](const ScoreboardEntry& e) {
        return killerId >= 0 ? e.aiNetViewId == killerId : e.player == killer && e.aiNetViewId < 0;
      });
      if (!loose) SendAll("UpdateMatchScoreboard", 0, killer, killerId, 0, 1, 0);
    }
  }
  // The kill line needs both names. A killee whose row is already gone, as after a repeated
  // report, gives no second line.
  if (!selfKill && killer && !killerName.empty() && !killeeName.empty())
    if (UIManager* ui = UIManager::Instance())
      if (NetworkView* v = ui->networkView()) v->Rpc("ReportKill", RpcTarget::All, killerName, killeeName);
  Flush();
}

// A bot's id is its view id and leads straight to the avatar, while a human has to be searched for
// among the registered avatars.
void MatchManager::CountKillOnAvatar(const NetPlayer& killer, int killerId) {
  if (killerId >= 0) {
    NetworkView* v = netClient().FindView(killerId);
    if (NetworkedPlayer* bot = v ? v->GetComponent<NetworkedPlayer>() : nullptr) ++bot->kills;
    return;
  }
  for (const Ref<NetworkedPlayer>& r : networkedPlayers_) {
    NetworkedPlayer* p = r.get();
    NetworkView* v = p ? p->networkView() : nullptr;
    // The id check skips bot avatars that have the same owner as the human killer.
    if (v && p->AiNetViewId() < 0 && v->owner() == killer) {
      ++p->kills;
      return;
    }
  }
}

// Unlike ReportKill this leaves the scoreboard row in place: the master only looks up the name and
// announces it.
void MatchManager::ReportBoundsDeath(NetPlayer player, std::int32_t id) {
  ++zoneDeaths;
  AddToDeadList(player, id);
  if (!netClient().isMasterClient()) return;
  std::string name;
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.MatchesExactly(player, id); }))
    name = r->name;
  if (player && !name.empty())
    if (UIManager* ui = UIManager::Instance())
      if (NetworkView* v = ui->networkView()) v->Rpc("ReportBoundsDeath", RpcTarget::All, name);
  Flush();
}

// No sort is needed, because neither ping nor rating takes part in the row order.
void MatchManager::ReportPing(NetPlayer player, std::int32_t id, std::int32_t ping, std::int32_t rating) {
  if (!player) return;
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.MatchesExactly(player, id); })) {
    r->ping = ping;
    r->performanceRating = rating;
  }
}

void MatchManager::ReportDeath(NetPlayer player, std::int32_t id) {
  if (!netClient().isMasterClient()) return;
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.MatchesExactly(player, id); })) {
    // Only an existing row is counted up, for example from 0 deaths to 1; a combatant without a
    // row is not given one here.
    ScoreboardEntry row = *r;
    SendAll("UpdateMatchScoreboard", 0, player, id, row.xp, row.kills, row.deaths + 1);
  }
  Flush();
}

void MatchManager::IncrementXP(NetPlayer player, std::int32_t id, std::int32_t xp) {
  NetClient& c = netClient();
  if (!c.isMasterClient()) return;
  auto it = std::find_if(scoreboardEntries.begin(), scoreboardEntries.end(),
                         [&](const ScoreboardEntry& e) { return e.MatchesExactly(player, id); });
  // A combatant without a row gets one whose total is just this gain.
  if (it == scoreboardEntries.end()) {
    SendAll("UpdateMatchScoreboard", 0, player, id, xp, 0, 0);
    return;
  }
  // The position is kept rather than the iterator, which would dangle once an update run during
  // the send sorts the rows into a new vector.
  const std::size_t at = static_cast<std::size_t>(it - scoreboardEntries.begin());
  ScoreboardEntry row = *it;
  SendAll("UpdateMatchScoreboard", 0, player, id, row.xp + xp, row.kills, row.deaths);
  // The position is checked against the size again because rows may have gone meanwhile. The limit
  // is strict: 9999 xp leaves an online room open and 10000 closes it.
  if (at < scoreboardEntries.size() && scoreboardEntries[at].xp > 9999 && c.inRoom() && !c.offlineMode() &&
      c.room()->isOpen)
    CloseRoom();
}

void MatchManager::UpdatePerformanceRating(NetPlayer player, std::int32_t rating) {
  if (ScoreboardEntry* r = FindRow(scoreboardEntries,
                                   [&](const ScoreboardEntry& e) { return e.player == player && e.aiNetViewId < 0; }))
    r->performanceRating = rating;
}

// Names, ids, ping and ratings stay; only the three totals return to zero.
void MatchManager::ResetMatchScoreboard() {
  for (ScoreboardEntry& e : scoreboardEntries) e.xp = e.kills = e.deaths = 0;
}

void MatchManager::OnAILeft(AIPlayer* aiPlayer) {
  NetClient& c = netClient();
  if (!aiPlayer || !c.isMasterClient()) return;
  SendAll("UpdateMatchScoreboard", 1, c.localPlayer(), aiPlayer->AiNetViewId(), 0, 0, 0);
}

void MatchManager::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetClient& c = netClient();
  if (joinLeavePanel && joinLeaveEntry) ShowJoinLine(newPlayer, 4);
  NetPlayer local = c.localPlayer();
  if (NetworkView* v = networkView()) {
    // The loop runs over a copy, so a change to the board during the sends can't invalidate it.
    // Only rows listed under the local player go to the newcomer, its own and its bots', so
    // clients don't repeat each other's rows.
    std::vector<ScoreboardEntry> rows = scoreboardEntries;
    for (const ScoreboardEntry& e : rows)
      if (e.player == local)
        v->Rpc("UpdateMatchScoreboard", newPlayer, 0, e.player, e.aiNetViewId, e.xp, e.kills, e.deaths);
  }
  // The newcomer's own row starts at zero under id -1, the id of a human.
  if (c.isMasterClient()) SendAll("UpdateMatchScoreboard", 0, newPlayer, -1, 0, 0, 0);
  Flush();
  UpdatePlayerCounts();
}

void MatchManager::OnNetPlayerDisconnected(const NetPlayer& player) {
  // The row is removed locally before the master check, so this client need not wait for the
  // master's message. When that arrives, it finds no row and changes nothing. Bot rows listed
  // under the leaving player stay, since id -1 matches none of them.
  UpdateMatchScoreboard(1, player, -1, 0, 0, 0);
  NetClient& c = netClient();
  if (!c.isMasterClient()) return;
  SendAll("UpdateMatchScoreboard", 1, player, -1, 0, 0, 0);
  Flush();
  UpdatePlayerCounts();
}

void MatchManager::UpdatePlayerCounts() {
  NetClient& c = netClient();
  if (!c.inRoom() || !c.room()) return;
  const int count = c.room()->playerCount;
  if (numPlayersText && playersText) {
    numPlayersText->text = std::to_string(count);
    playersText->text = Localizer::String(count == 1 ? "mf_138" : "mf_71");
  }
  if (numBotsText && botsText) {
    // Bots fill the free places up to the settings' limit: with 20 places, 5 players and a limit
    // of 10 it shows 10, and with 14 players it shows 6.
    int bots = std::min(c.room()->maxPlayers - count, ServerSideSettings::CurrentSettings()->maxAiPlayers);
    numBotsText->text = std::to_string(bots);
    botsText->text = Localizer::String(bots == 1 ? "mf_169" : "mf_72");
  }
}

}  // namespace game
