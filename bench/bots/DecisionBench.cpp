// Thirteen deciding bots in a started offline match: the whole engine frame while they wander,
// loot and meet each other, and one bot's look around (avatars, then pickups with their value).
#include <benchmark/benchmark.h>

#include "bench/support/BenchWorld.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/match/MatchManager.h"
#include "game/match/loot/WorldPickup.h"

using namespace engine;

namespace {

// Plays an offline arena match for the given number of seconds, so that the benchmarks measure
// bots already at work and not the start-up. Each benchmark builds its own match and skips itself
// when AnyDecidingBot returns null, which is also the result when the arena was not entered and m
// stayed null. One benchmark then times whole world steps, the other only the queries of a single
// bot while the world stands still.
struct Match : bench::BenchWorld {
  explicit Match(double seconds) : BenchWorld("decisions") {
    net::DefaultClient().SetPlayerName("Bench");
    RoomOptions o;
    o.maxPlayers = 14;
    if (!EnterOfflineArena(o)) return;
    world->StepSeconds(seconds);
    m = game::MatchManager::Instance();
  }
  // Ends the world before the base class destructor runs.
  ~Match() { world.reset(); }
  game::AIController* AnyDecidingBot() const {
    if (!m) return nullptr;
    // Takes the first match in list order; players that are not bots drop out at the cast.
    for (const auto& p : m->NetworkedPlayers())
      if (auto* bot = dynamic_cast<game::AIPlayer*>(p.get()); bot && bot->IsAlive() && bot->aiController)
        return bot->aiController.get();
    return nullptr;
  }
  game::MatchManager* m = nullptr;
};

void BM_EngineFrameWithDecidingBots(benchmark::State& state) {
  Match match(30);
  if (!match.AnyDecidingBot()) {
    state.SkipWithError("no bot was deciding 30 s into the match");
    return;
  }
  for (auto _ : state) match.world->Step();
  state.counters["combatants"] = static_cast<double>(match.m->NetworkedPlayers().size());
}
BENCHMARK(BM_EngineFrameWithDecidingBots)->Unit(benchmark::kMicrosecond);

void BM_OneBotLooksAround(benchmark::State& state) {
  Match match(30);
  game::AIController* ai = match.AnyDecidingBot();
  if (!ai) {
    state.SkipWithError("no bot was deciding 30 s into the match");
    return;
  }
  game::AIPlayer* bot = ai->aiPlayer.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ai->AvatarsInView());
    // The sum is handed to DoNotOptimize below so that the compiler cannot drop the tests.
    int worth = 0;
    for (game::WorldPickup* p : ai->PickupsInView()) worth += bot->IsPickupWorthwhile(p, ai->lootiness) ? 1 : 0;
    benchmark::DoNotOptimize(worth);
  }
}
BENCHMARK(BM_OneBotLooksAround)->Unit(benchmark::kMicrosecond);

}  // namespace
