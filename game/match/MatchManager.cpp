// The match controller's flow: creation and first frame, the match-start routine with its
// recovery checks, arrival, ping, master switch, resurrect, the state stream and the end.
#include "game/match/MatchManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Body.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/combat/input/InputManager.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/net/ConnectionOverlay.h"
#include "game/core/net/DebugWindow.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/loot/WorldPickup.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/match/world/Arena.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/menus/MenusManager.h"
#include "game/ui/portraits/CaptureManager.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

// Runs a networked match from scene start until the player leaves. Start launches the side
// routines, and the master client broadcasts RegisterStartMatch, which makes each receiver run
// StartMatch as a job. During that countdown the master adds bots, drops loot and finally spawns
// the players; later stages retry spawns or loot that did not happen. The master role can move
// during any wait, so the routines test it again afterwards, and OnNetSerializeView shares the
// progress counters that let a new master carry on. EndMatch and LeaveEarly both freeze the
// avatars and leave the room.
MF_COMPONENT(MatchManager);

void MatchManager::Describe(TypeBuilder& t) {
  t.Field("arena", &MatchManager::arena)
      .Field("inputManager", &MatchManager::inputManager)
      .Field("gameplayCanvas", &MatchManager::gameplayCanvas)
      .Field("playersText", &MatchManager::playersText)
      .Field("numPlayersText", &MatchManager::numPlayersText)
      .Field("botsText", &MatchManager::botsText)
      .Field("numBotsText", &MatchManager::numBotsText)
      .Field("gameText", &MatchManager::gameText)
      .Field("joinLeavePanel", &MatchManager::joinLeavePanel)
      .Field("joinLeaveEntry", &MatchManager::joinLeaveEntry);
  // Calls are sent by these strings, so a name changed here must also change where SendAll or Rpc
  // passes it.
  net::Rpc(t, "RegisterStartMatch", &MatchManager::RegisterStartMatch);
  net::Rpc(t, "DeclareArrival", &MatchManager::DeclareArrival);
  net::Rpc(t, "UpdateMatchScoreboard", &MatchManager::UpdateMatchScoreboard);
  net::Rpc(t, "ReportPing", &MatchManager::ReportPing);
  net::Rpc(t, "ReportKill", &MatchManager::ReportKill);
  net::Rpc(t, "ReportBoundsDeath", &MatchManager::ReportBoundsDeath);
  net::Rpc(t, "ReportDeath", &MatchManager::ReportDeath);
  net::Rpc(t, "IncrementXP", &MatchManager::IncrementXP);
  net::Rpc(t, "UpdatePerformanceRating", &MatchManager::UpdatePerformanceRating);
  net::Rpc(t, "ResetMatchScoreboard", &MatchManager::ResetMatchScoreboard);
}

namespace {

std::shared_ptr<ServerSideSettings::Settings> Settings() { return ServerSideSettings::CurrentSettings(); }

// Whether the client is still in a room: the routine's room check.
bool InRoom(NetClient& c) { return c.inRoom(); }

}  // namespace

float MatchManager::StartTimerLength() {
  auto s = Settings();
  return NetworkManagerQor::IsInOfflineMode() ? s->offlineMatchmakingLength : s->onlineMatchmakingLength;
}

void MatchManager::Awake() {
  if (MissionsManager* missions = MissionsManager::Instance()) missions->SetupRun();
  isInTutorial = false;
  matchManager = this;
  InputManager::Unfreeze();
}

void MatchManager::OnDestroy() {
  // The start routines run on the shared job host and step this object: they end with it.
  for (Job& j : startJobs_) j.Kill();
  // Clears the shared reference only if it still points here, so an instance that has since
  // registered itself in Awake is kept.
  if (matchManager.get() == this) matchManager.Reset();
}

void MatchManager::Start() {
  NetClient& c = netClient();
  if (JoinGamePromptController* prompt = JoinGamePromptController::Instance())
    prompt->SwitchDisplayMode(JoinGamePromptController::DisplayMode::OFF);
  // Online matches are forced to medium; offline keeps the difficulty already set.
  if (!NetworkManagerQor::IsInOfflineMode()) GameController::difficulty = Difficulty::MEDIUM;
  if (joinLeavePanel && joinLeaveEntry) {
    std::vector<NetPlayer> players = c.playerList();
    // Staggers the join lines: with 4 players they last 4, 3.75, 3.5 and 3.25 seconds.
    const float n = static_cast<float>(players.size());
    for (std::size_t i = 0; i < players.size(); ++i)
      if (players[i]) ShowJoinLine(players[i], 4 - Mathf::InverseLerp(0, n, static_cast<float>(i)));
  }
  StartCoroutine(Arrival());
  startTime = Time::time;
  if (MenuMatchOverMP* menu = MenuMatchOverMP::Instance()) menu->donePopulate = false;
  MenuMatchOverMP::coinsCollected = 0;
  CaptureManager::Reset();
  if (ConnectionOverlay* overlay = ConnectionOverlay::Instance()) overlay->HideAll();
  c.SetPlayerName(PlayerPrefs::GetString("playerName", c.playerName()));
  StartCoroutine(PingReport(5));
  StartCoroutine(MasterSwitch());
  if (MenusManager* menus = MenusManager::Instance()) menus->CloseAllMenus();
  SendAll("UpdateMatchScoreboard", 0, c.localPlayer(), -1, 0, 0, 0);
  if (c.isMasterClient()) {
    SendAll("UpdateMatchScoreboard", 0, c.localPlayer(), -1, 0, 0, 0);
    const float T = StartTimerLength();
    // Ping is in milliseconds, so with T = 60 and a ping of 80 this sends 59.92 seconds to go.
    SendAll("RegisterStartMatch", T - static_cast<float>(c.GetPing()) / 1000.0f, T);
  }
  if (Arena* a = arena ? arena.get() : Arena::Current()) a->Initialize();
  Flush();
  UpdatePlayerCounts();
  if (gameText) {
    const RoomInfo* room = c.inRoom() ? c.room() : nullptr;
    std::string name = room ? room->name : std::string();
    if (name.empty()) {
      gameText->text.clear();
    } else {
      // Shows the last five characters of the room name in upper case, or the whole name if it is
      // shorter. Taking unsigned char keeps toupper defined for bytes above 127.
      std::string tail = name.size() > 5 ? name.substr(name.size() - 5) : name;
      std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return std::toupper(ch); });
      gameText->text = Localizer::String("mf_81", true, {tail});
    }
  }
  StartCoroutine(ResurrectCheck());
}

void MatchManager::Update() {
  if (Time::time >= nextPlayerListRefresh) RefreshHud();
}

void MatchManager::RefreshHud() {
  // A direct call also pushes back the periodic refresh in Update, which then comes five seconds
  // later.
  nextPlayerListRefresh = Time::time + 5;
  if (UIManager* ui = UIManager::Instance()) ui->RefreshPlayerList(scoreboardEntries);
}

template <class... A>
void MatchManager::SendAll(const char* method, const A&... args) {
  // Without a network view the call is silently dropped.
  if (NetworkView* v = networkView()) v->Rpc(method, RpcTarget::All, args...);
}

void MatchManager::Flush() { netClient().SendOutgoingCommands(); }

void MatchManager::ShowJoinLine(const NetPlayer& p, float lifetime) {
  std::string name = p.name();
  if (p.isLocal()) name = Str("<color=#CCFFFF>", name, "</color>");
  GameObject* line = Instantiate(joinLeaveEntry->gameObject(), Vector3(), Quaternion::identity, joinLeavePanel.get());
  if (!line) return;
  if (auto* text = line->GetComponent<Text>()) text->text = Localizer::String("mf_76", false, {name});
  line->SetActive(true);
  Object::Destroy(line, lifetime);
}

// Counts registered avatars that carry a bot id. BotObjectCount instead counts AIPlayer objects in
// the scene, so the two can differ while a bot is being set up or removed.
int MatchManager::NumAiPlayers() const {
  int n = 0;
  for (const auto& p : networkedPlayers_)
    if (p && p->AiNetViewId() >= 0) ++n;
  return n;
}

void MatchManager::AddNetworkedPlayer(NetworkedPlayer* p) {
  if (!p) return;
  Ref<NetworkedPlayer> r(p);
  // Registering the same avatar twice has no effect, so it is not counted twice.
  if (std::find(networkedPlayers_.begin(), networkedPlayers_.end(), r) == networkedPlayers_.end())
    networkedPlayers_.push_back(r);
}

void MatchManager::RemoveNetworkedPlayer(NetworkedPlayer* p) {
  Ref<NetworkedPlayer> r(p);
  // Also sweeps out references whose object is already gone.
  std::erase_if(networkedPlayers_, [&](const Ref<NetworkedPlayer>& x) { return x == r || !x; });
}

void MatchManager::CloseRoom() {
  NetClient& c = netClient();
  if (c.inRoom() && !c.offlineMode()) c.SetRoomOpen(false);
}

void MatchManager::CreateAIs(int numAIs, bool start) {
  for (int i = 0; i < numAIs; ++i) AIPlayer::Create(start);
}

int MatchManager::BotObjectCount() const { return static_cast<int>(FindObjectsOfType<AIPlayer>().size()); }

void MatchManager::RegisterStartMatch(float timeToStart, float totalTime) {
  registeredStartMatch = true;
  // The receiver takes off its own ping as well: 59.92 seconds sent and a ping of 100 ms leave
  // 59.82. A negative rest becomes 0, which starts the match without a countdown.
  float wait = std::max(0.0f, timeToStart - static_cast<float>(netClient().GetPing()) / 1000.0f);
  startMatchJob = Job(StartMatch(wait, totalTime), true);
  // A repeated registration does not stop the earlier job, so every job still running stays listed
  // for OnDestroy to kill.
  std::erase_if(startJobs_, [](const Job& j) { return !j.running(); });
  startJobs_.push_back(startMatchJob);
}

void MatchManager::DropOne(int totalDrops, int lootAreaCount) {
  Arena* a = Arena::Current();
  if (!a) return;
  // lootDropped doubles as the index of the next loot area. With 10 areas and 15 drops in all,
  // counts 0 to 9 fill the areas in order, 10 to 14 add extra loot, and at 15 nothing more
  // happens.
  if (lootDropped < lootAreaCount) {
    a->SpawnAreaLoot(lootDropped);
    ++lootDropped;
  } else if (lootDropped < totalDrops) {
    a->SpawnExtraLoot();
    ++lootDropped;
  }
}

void MatchManager::SpawnEveryone() {
  for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>()) {
    NetworkView* v = p->networkView();
    // Skips avatars whose view belongs to another client object than the one in use here.
    if (!v || v->client() != &netClient()) continue;
    // Bots are spawned by the master, people by the client that owns the avatar.
    if (p->AiNetViewId() >= 0) v->Rpc("DoSpawn", RpcTarget::MasterClient);
    else if (NetPlayer owner = v->owner()) v->Rpc("DoSpawn", owner);
  }
}

// Lets a single client volunteer for a recovery without any messages. Among non-masters 2, 3 and
// 5, passing true returns false only for 2, and passing false returns false only for 5. The
// comparison is strict, so a client never counts itself.
bool MatchManager::SomeOtherNonMaster(bool lowerId) const {
  NetClient& c = netClient();
  const int me = c.localPlayer().id();
  for (const NetPlayer& p : c.playerList()) {
    if (!p || p.isMasterClient()) continue;
    if (lowerId ? p.id() < me : p.id() > me) return true;
  }
  return false;
}

Routine MatchManager::StartMatch(float waitTime, float totalTime) {
  NetClient& c = netClient();
  // Holding the shared pointer keeps this settings object alive across all the waits below.
  auto s = Settings();
  Arena* a = Arena::Current();
  const int lootAreas = a ? static_cast<int>(a->lootAreas.size()) : 0;
  const int numExtraDrops = std::clamp(s->extra_numDrops, 0, 300);
  const int totalDrops = numExtraDrops + lootAreas;
  bool wasMasterClient = c.isMasterClient();
  // For a client that has just become master: raises lootDropped to the number of pickups found in
  // the scene, so drops made by the previous master are not repeated. It never lowers the count.
  auto countPickups = [&] {
    if (!wasMasterClient)
      lootDropped = std::max(lootDropped, static_cast<std::int32_t>(FindObjectsOfType<WorldPickup>(true).size()));
  };
  auto addBot = [&](double& nextAiAddTime, float nextMin, float nextMax) {
    int aiPlayers = NumAiPlayers();
    totalPlayers = aiPlayers + c.room()->playerCount;
    // Adds a bot only while a seat is free and the bot limit is not reached. The total was taken
    // just before, so the new bot shows up in a later count.
    if (totalPlayers < c.room()->maxPlayers && aiPlayers < s->maxAiPlayers) CreateAIs(1, false);
    nextAiAddTime = Time::time + Random::Range(nextMin, nextMax);
  };

  // A client that already learned of the start from the state stream skips the countdown and goes
  // straight to the recovery checks.
  if (!matchStarted) {
    // At time 100 with waitTime 50 and totalTime 60, the end is 150, the room closes at 146 and
    // the countdown counts as begun at 90, so a late joiner's timer opens at 50 of 60.
    const double endTime = Time::time + waitTime;
    const double routineStart = endTime - totalTime;
    const double closeTime = endTime - 4;
    double nextAiAddTime = Time::time + Random::Range(1.0f, 5.0f);
    // Floating division: the pace over the configured drops, not the capped ones (a negative
    // setting counts as none); with no drops at all the interval is not finite and no drop is due.
    const float lootAddInterval = waitTime / static_cast<float>(std::max(s->extra_numDrops, 0) + lootAreas);
    double nextLootAddTime = Time::time + lootAddInterval;
    DebugWindow::PrintMessage(Str("startTime=", routineStart, ", closeTime=", closeTime, ", endTime=", endTime),
                              Color::Lerp(Color::yellow, Color::red, 0.5f));
    totalPlayers = 1;
    wasMasterClient = c.isMasterClient();

    // One frame of the master's work; false means the room is gone and the caller must end.
    // countPickups has to run before wasMasterClient is set, because it does its work only while
    // that flag is false.
    auto phaseMaster = [&](float nextMin, float nextMax) -> bool {
      if (!InRoom(c)) return false;
      if (Time::time >= nextAiAddTime) addBot(nextAiAddTime, nextMin, nextMax);
      countPickups();
      if (Time::time >= nextLootAddTime && std::isfinite(lootAddInterval)) {
        DropOne(totalDrops, lootAreas);
        nextLootAddTime = Time::time + lootAddInterval;
      }
      wasMasterClient = true;
      return true;
    };

    while (Time::time <= closeTime) {
      if (UIManager* ui = UIManager::Instance())
        ui->UpdateCountdownTimer(totalTime - static_cast<float>(Time::time - routineStart), totalTime);
      co_await EndOfFrame{};
      if (!InRoom(c)) co_return;
      // Closes a full room ahead of time; the isOpen test keeps this from repeating every frame.
      if (s->closeFullRooms && c.room()->isOpen && c.room()->playerCount == c.room()->maxPlayers) {
        CloseRoom();
        co_await Seconds{0.5f};
      }
      if (c.isMasterClient()) {
        if (!phaseMaster(0.1f, 5.0f)) co_return;
      } else {
        // Clearing the flag makes the pickups be counted again if this client gains the role
        // later.
        wasMasterClient = false;
      }
    }
    DebugWindow::PrintMessage("Time to close the room...", Color::cyan);
    CloseRoom();

    while (Time::time <= endTime) {
      if (!InRoom(c)) co_return;
      if (UIManager* ui = UIManager::Instance())
        ui->UpdateCountdownTimer(totalTime - static_cast<float>(Time::time - routineStart), totalTime);
      co_await EndOfFrame{};
      if (c.isMasterClient()) {
        // In the last four seconds bots arrive faster, at most half a second apart instead of up
        // to five.
        if (!phaseMaster(0.1f, 0.5f)) co_return;
      } else {
        wasMasterClient = false;
      }
    }

    if (!InRoom(c)) co_return;
    if (c.isMasterClient()) {
      // Fills the seats still free, one bot per frame. Progress depends on each new bot's avatar
      // reaching networkedPlayers_, the list NumAiPlayers counts.
      for (;;) {
        int aiPlayers = NumAiPlayers();
        if (!InRoom(c)) co_return;
        totalPlayers = aiPlayers + c.room()->playerCount;
        if (totalPlayers >= c.room()->maxPlayers || aiPlayers >= s->maxAiPlayers) break;
        if (!InRoom(c)) co_return;
        CreateAIs(1, false);
        co_await EndOfFrame{};
      }
      countPickups();
      // Makes up the drops the timed pace did not reach, one per frame.
      while (lootDropped < totalDrops) {
        co_await EndOfFrame{};
        if (!InRoom(c)) co_return;
        DropOne(totalDrops, lootAreas);
      }
    }
    if (!InRoom(c)) co_return;
    // Runs on every client still in the room, so bots are counted by their scene objects here.
    totalPlayers = c.room()->playerCount + BotObjectCount();
    if (UIManager* ui = UIManager::Instance()) ui->UpdateCountdownTimer(0, waitTime);
    co_await EndOfFrame{};
    CloseRoom();

    // Tested again after the waits: matchStarted may have arrived through the stream meanwhile,
    // and the spawn calls should then not go out a second time.
    if (!matchStarted && InRoom(c) && c.isMasterClient()) {
      totalPlayers = c.room()->playerCount + NumAiPlayers();
      // With 8 people, 4 bots and 10 seats, two bots are asked to leave.
      int aiPlayersToRemove = totalPlayers - c.room()->maxPlayers;
      while (aiPlayersToRemove > 0) {
        // The first bot still standing: one asked to go already may wait for the frame's end.
        AIPlayer* bot = nullptr;
        for (AIPlayer* b : FindObjectsOfType<AIPlayer>())
          if (b->networkView() && b->networkView()->viewId() != 0) {
            bot = b;
            break;
          }
        if (!bot) break;
        if (!InRoom(c)) co_return;
        bot->networkView()->Rpc("Remove", RpcTarget::All);
        --aiPlayersToRemove;
        co_await EndOfFrame{};
      }
      DebugWindow::PrintMessage("Time to spawn the players...", Color::cyan);
      if (!InRoom(c)) co_return;
      SpawnEveryone();
      if (!InRoom(c)) co_return;
      totalPlayers = c.room()->playerCount + BotObjectCount();
      matchStarted = true;
      matchStartTime = Time::time;
    }
  }

  CloseRoom();
  // Gives the spawn calls time to take effect before judging whether they failed.
  co_await Seconds{3};
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  // Recovery is for a client whose own avatar exists but has not spawned.
  if (s->forceSpawns && me && !me->hasSpawned) {
    DebugWindow::PrintMessage("CONSIDER RECOVERY...", Color::red);
    if (c.localPlayer()) {
      // With safeForceSpawns on, only the non-master with the lowest id goes on, or the master if
      // there is no lower non-master.
      bool recover = !(s->safeForceSpawns && SomeOtherNonMaster(true));
      if (recover) {
        DebugWindow::PrintMessage("TRY RECOVERY...", Color::red);
        bool skip = false;
        // The current master waits first and gives up if somebody else has taken the role by then.
        if (c.isMasterClient()) {
          co_await Seconds{2};
          skip = !c.isMasterClient();
        }
        if (!skip) {
          // The role must be held before SpawnEveryone, since bot spawns are addressed to the
          // master; the wait leaves time for the switch.
          c.SetMasterClient(c.localPlayer());
          co_await Seconds{2};
          SpawnEveryone();
          matchStarted = true;
          // Keeps a start time already recorded, so recovery does not reset the match clock.
          if (matchStartTime < 0) matchStartTime = Time::time;
        }
      }
    }
  }

  // Remembered to see later whether the count moved, through this client's own drops or through
  // the stream.
  const int oldLootCount = lootDropped;
  if (s->masterLootRecovery && c.isMasterClient()) {
    if (s->lootSetupRecovery)
      for (WorldPickup* p : FindObjectsOfType<WorldPickup>(true)) p->RecoverSetup();
    while (lootDropped < totalDrops) {
      co_await EndOfFrame{};
      if (!InRoom(c)) co_return;
      DropOne(totalDrops, lootAreas);
    }
  }
  co_await Seconds{3};
  DebugWindow::PrintMessage(Str("loot=", lootDropped, ", totalDrops=", totalDrops, "..."), Color::yellow);
  if (!s->otherLootRecovery) co_return;
  bool needsLootSetup = false;
  if (s->lootSetupRecovery)
    for (WorldPickup* p : FindObjectsOfType<WorldPickup>(true))
      if (!p->IsSetUp()) needsLootSetup = true;
  // Goes on only if a pickup lacks its setup, or if loot is both incomplete and stalled. With 30
  // drops due, a count that stays at 12 leads to recovery, while 12 rising to 13 ends the routine.
  if (!needsLootSetup && (lootDropped != oldLootCount || lootDropped >= totalDrops)) co_return;
  if (!c.localPlayer()) co_return;
  // Here the highest id volunteers, whereas the spawn recovery picks the lowest.
  if (s->safeLootRecovery && SomeOtherNonMaster(false)) co_return;
  DebugWindow::PrintMessage("TRY LOOT RECOVERY...", Color::red);
  if (c.isMasterClient()) {
    co_await Seconds{2};
    if (!c.isMasterClient()) co_return;
  }
  // Takes the master role before repairing setups and dropping what is left.
  c.SetMasterClient(c.localPlayer());
  co_await Seconds{2};
  if (needsLootSetup)
    for (WorldPickup* p : FindObjectsOfType<WorldPickup>(true)) p->RecoverSetup();
  while (lootDropped < totalDrops) {
    co_await EndOfFrame{};
    if (!InRoom(c)) co_return;
    DropOne(totalDrops, lootAreas);
  }
}

Routine MatchManager::Arrival() {
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  NetClient& c = netClient();
  if (c.isMasterClient()) co_return;
  // Asks the master for the time left; it replies to this player alone through DeclareArrival.
  SendAll("DeclareArrival", c.localPlayer());
  Flush();
}

void MatchManager::DeclareArrival(NetPlayer newPlayer) {
  NetClient& c = netClient();
  if (!c.isMasterClient() || !newPlayer) return;
  NetworkView* v = networkView();
  if (!v) return;
  const float T = StartTimerLength();
  // Time left is the full length less the time since this client's Start and its ping: T = 60, 20
  // seconds gone and 100 ms give 39.9. A negative result is raised to 0 by RegisterStartMatch.
  v->Rpc("RegisterStartMatch", newPlayer,
         T - static_cast<float>(Time::time - startTime) - static_cast<float>(c.GetPing()) / 1000.0f, T);
  Flush();
}

Routine MatchManager::PingReport(float period) {
  for (;;) {
    co_await Seconds{period};
    NetClient& c = netClient();
    // Ends the loop for good once the room is left, and at the first report when offline.
    if (!c.inRoom() || NetworkManagerQor::IsInOfflineMode()) co_return;
    SendAll("ReportPing", c.localPlayer(), -1, c.GetPing(),
            static_cast<std::int32_t>(GameController::performanceRating));
    if (UIManager* ui = UIManager::Instance()) ui->ShowHidePingWarning(c.GetPing());
  }
}

MatchManager::SwitchCheck MatchManager::CheckMasterSwitch() const {
  NetPlayer local = netClient().localPlayer();
  // 1000 stands for no rival found, so pings of 1000 or more are ignored. A zero ping is ignored
  // too.
  int bestPing = 1000, bestRating = 0, ownPing = 0, ownRating = 0;
  for (const ScoreboardEntry& e : scoreboardEntries) {
    if (e.aiNetViewId < 0 && e.player == local) {
      ownPing = e.ping;
      ownRating = e.performanceRating;
    } else if (e.ping > 0 && e.ping < bestPing) {
      bestPing = e.ping;
      bestRating = e.performanceRating;
    }
  }
  // Undecided without a rival or without this client's own ping and rating.
  if (bestPing == 1000 || ownRating == 0 || ownPing == 0) return {false, false};
  const double best = bestRating;
  // A better ping can make up for a lower rating. Against a rival with ping 120 and rating 50, a
  // ping up to 70 needs a rating of 20, and one from 71 to 100 needs 30.
  bool won = (ownPing <= bestPing - 50 && ownRating >= 0.4 * best) ||
             (ownPing <= bestPing - 20 && ownRating >= 0.6 * best);
  return {true, won};
}

Routine MatchManager::MasterSwitch() {
  loopsAsBestCandidate_ = 0;
  // Waits out the countdown, so pings do not move the role while the match is being set up.
  co_await Seconds{StartTimerLength()};
  for (;;) {
    co_await Seconds{3};
    if (hasLeftMatch) co_return;
    NetClient& c = netClient();
    NetPlayer master = c.masterClient();
    // Wins count only against one and the same master; a change starts the tally afresh.
    if (!(master == lastMaster)) loopsAsBestCandidate_ = 0;
    lastMaster = master;
    if (c.isMasterClient()) continue;
    SwitchCheck check = CheckMasterSwitch();
    // An undecided check leaves the tally as it is, while a lost one clears it.
    if (!check.decided) continue;
    if (!check.won) {
      loopsAsBestCandidate_ = 0;
      continue;
    }
    // Three wins, checked three seconds apart, are needed, so a brief ping dip does not move the
    // role.
    if (++loopsAsBestCandidate_ >= 3) {
      if (!c.isMasterClient()) c.SetMasterClient(c.localPlayer());
      loopsAsBestCandidate_ = 0;
    }
  }
}

Routine MatchManager::ResurrectCheck() {
  if (!Settings()->resurrect) co_return;
  co_await Seconds{5};
  NetClient& c = netClient();
  // Acts only if no start call has arrived five seconds after Start.
  if (registeredStartMatch || !c.localPlayer()) co_return;
  if (Settings()->safeResurrect && SomeOtherNonMaster(false)) co_return;
  if (c.isMasterClient()) {
    co_await Seconds{2};
    if (!c.isMasterClient()) co_return;
  }
  c.SetMasterClient(c.localPlayer());
  if (Settings()->closeOnResurrect) CloseRoom();
  const float T = StartTimerLength();
  // The restarted countdown is half as long: T = 60 gives 30 seconds, less the ping.
  SendAll("RegisterStartMatch", T / 2 - static_cast<float>(c.GetPing()) / 1000.0f, T / 2);
}

void MatchManager::OnMasterClientSwitched(const NetPlayer& newMaster) {
  NetClient& c = netClient();
  NetPlayer local = c.localPlayer();
  // Only the new master does this: it takes over the bots' rows, sends the whole scoreboard again
  // and, if no start was ever registered here, begins a full countdown.
  if (newMaster == local) {
    // Each call below runs at once offline and may re-sort the list: walk positions of a copy.
    for (ScoreboardEntry& e : scoreboardEntries)
      if (e.aiNetViewId >= 0) e.player = local;
    std::vector<ScoreboardEntry> rows = scoreboardEntries;
    for (const ScoreboardEntry& e : rows)
      SendAll("UpdateMatchScoreboard", 0, e.player, e.aiNetViewId, e.xp, e.kills, e.deaths);
    if (!registeredStartMatch) {
      const float T = StartTimerLength();
      SendAll("RegisterStartMatch", T - static_cast<float>(c.GetPing()) / 1000.0f, T);
    }
  }
  SortScores();
  RefreshHud();
}

void MatchManager::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  // The read side must take the same three values in the same order and types.
  if (stream.isWriting()) {
    stream.SendNext(matchStarted);
    stream.SendNext(totalPlayers);
    stream.SendNext(lootDropped);
    return;
  }
  // Reads into locals first, so a failed stream leaves the match state untouched.
  bool started = false;
  std::int32_t total = 0, loot = 0;
  stream.ReceiveNext(started);
  stream.ReceiveNext(total);
  stream.ReceiveNext(loot);
  if (stream.failed()) return;
  // Stamps the start on the change from false to true, so this client's match clock begins when
  // the news arrives.
  if (started && !matchStarted) matchStartTime = Time::time;
  matchStarted = started;
  totalPlayers = total;
  lootDropped = loot;
}

void MatchManager::EndMatch() {
  // Makes a second call, or one after LeaveEarly, do nothing.
  if (hasLeftMatch) return;
  // A reason set earlier wins. Death is tested before notSpawned, and a client with no avatar of
  // its own ends as lastStanding.
  if (endedBy.empty()) {
    NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
    if (me && me->isDead) endedBy = "death";
    else if (me && !me->hasSpawned) endedBy = "notSpawned";
    else endedBy = "lastStanding";
  }
  Freeze();
  netClient().LeaveRoom();
  hasLeftMatch = true;
  if (inputManager) inputManager->SetActive(false);
  if (gameplayCanvas) gameplayCanvas->SetActive(false);
  // Walks a copy, so the loop holds even if these calls change networkedPlayers_.
  std::vector<Ref<NetworkedPlayer>> players = networkedPlayers_;
  for (const Ref<NetworkedPlayer>& p : players) {
    if (!p) continue;
    for (AIController* c : p->gameObject().GetComponentsInChildren<AIController>(true)) c->KillAllJobs();
    for (Behaviour* b : p->gameObject().GetComponentsInChildren<Behaviour>(true)) b->SetEnabled(false);
  }
  if (MenusManager* menus = MenusManager::Instance()) menus->OpenMenu(MenuType::MP_MATCH_OVER);
  if (ObjectPoolManager* pool = ObjectPoolManager::Instance()) pool->Purge();
}

void MatchManager::Freeze() {
  std::vector<Ref<NetworkedPlayer>> players = networkedPlayers_;
  for (const Ref<NetworkedPlayer>& p : players) {
    if (!p) continue;
    for (Animator* a : p->gameObject().GetComponentsInChildren<Animator>(true)) a->SetEnabled(false);
    for (FireEffect* f : p->gameObject().GetComponentsInChildren<FireEffect>(true)) f->SetEnabled(false);
    if (Body* b = p->GetBody()) {
      for (Behaviour* c : b->gameObject().GetComponentsInChildren<Behaviour>(true)) c->SetEnabled(false);
      // Moves the body under this object, so destroying the avatar no longer takes the body with
      // it.
      b->transform().SetParent(&transform());
    }
  }
}

void MatchManager::CleanUp() {
  for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>(true)) Object::Destroy(&p->gameObject());
}

namespace {
// A free function that touches nothing of the match, because it resumes on the menus object after
// the match object may be gone.
Routine OpenStartAtEndOfFrame() {
  co_await EndOfFrame{};
  if (MenusManager* menus = MenusManager::Instance()) menus->OpenMenu(MenuType::START);
}
}  // namespace

void MatchManager::LeaveEarly() {
  Freeze();
  netClient().LeaveRoom();
  // Also ends the MasterSwitch loop at its next check.
  hasLeftMatch = true;
  if (endedBy.empty()) endedBy = "left";
  // The live instance does the clean-up; without one the same sweep runs here, so the avatars are
  // destroyed either way.
  if (MatchManager* current = Instance()) current->CleanUp();
  else
    for (NetworkedPlayer* p : FindObjectsOfType<NetworkedPlayer>(true)) Object::Destroy(&p->gameObject());
  SceneManager::LoadScene("Empty");
  // This object goes with the scene; the switcher outlives the load and opens START then.
  if (MenusManager* menus = MenusManager::Instance()) menus->StartCoroutine(OpenStartAtEndOfFrame());
}

}  // namespace game
