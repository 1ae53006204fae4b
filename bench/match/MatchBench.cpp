// A started offline match on the arena, the player and thirteen bots standing: the match's own
// per-frame work (the controller, the HUD and every combatant's step), the whole engine frame,
// and for comparison the arena's engine frame before any bot has come.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "bench/support/BenchWorld.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/ui/UIManager.h"

using namespace engine;

namespace {

struct Match : bench::BenchWorld {
  explicit Match(double seconds) : BenchWorld("match") {
    net::DefaultClient().SetPlayerName("Bench");
    RoomOptions o;
    o.maxPlayers = 14;
    if (!EnterOfflineArena(o)) return;
    world->StepSeconds(seconds);
    m = game::MatchManager::Instance();
  }
  // The match's objects go before the room they belong to.
  ~Match() { world.reset(); }
  // Past the wait, the spawn and the recovery checks, every combatant standing.
  bool Started() const {
    if (!m || !m->MatchStarted() || m->NetworkedPlayers().size() != 14) return false;
    for (const auto& p : m->NetworkedPlayers())
      if (!p || !p->IsAlive()) return false;
    return true;
  }
  game::MatchManager* m = nullptr;
};

void BM_StartedMatchOwnWork(benchmark::State& state) {
  Match match(16);
  if (!match.Started()) {
    state.SkipWithError("the match did not start with fourteen standing combatants");
    return;
  }
  game::UIManager* hud = game::UIManager::Instance();
  std::vector<game::NetworkedPlayer*> players;
  for (const auto& p : match.m->NetworkedPlayers()) players.push_back(p.get());
  for (auto _ : state) {
    match.m->Update();
    // The players-left counter refreshes every 5 s; here every frame, the worst case.
    if (hud) hud->RefreshPlayerList(match.m->ScoresList());
    for (game::NetworkedPlayer* p : players) p->Update();
  }
  state.counters["combatants"] = static_cast<double>(players.size());
}
BENCHMARK(BM_StartedMatchOwnWork)->Unit(benchmark::kMicrosecond);

void BM_StartedMatchEngineFrame(benchmark::State& state) {
  Match match(16);
  if (!match.Started()) {
    state.SkipWithError("the match did not start with fourteen standing combatants");
    return;
  }
  for (auto _ : state) match.world->Step();
  state.counters["combatants"] = 14;
}
BENCHMARK(BM_StartedMatchEngineFrame)->Unit(benchmark::kMicrosecond);

void BM_ArenaEngineFrameBeforeTheBots(benchmark::State& state) {
  Match match(0.2);
  if (!match.m) {
    state.SkipWithError("the arena did not load");
    return;
  }
  for (auto _ : state) {
    // Held at the start of the wait, so no bot comes and nothing spawns.
    state.PauseTiming();
    match.m->startMatchJob.Kill();
    state.ResumeTiming();
    match.world->Step();
  }
}
BENCHMARK(BM_ArenaEngineFrameBeforeTheBots)->Unit(benchmark::kMicrosecond);

}  // namespace
