// A seeded offline match of fourteen from the room's creation to its end, frame by frame:
// simulated seconds per wall second, the mean and 99th-percentile frame, the load, and peak
// memory. Cold is a machine's first match, which builds the arena's navmesh; warm is every later
// one, which finds it in the cache.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "game/match/MatchManager.h"

using namespace engine;

namespace {

// Ten minutes of match time: the zone has closed long before.
constexpr int kFrameCap = 36000;

// The benchmark's state folder, removed when it ends.
struct ScratchState {
  std::filesystem::path path = bench::BenchWorld::NewStateDir("whole-match");
  ~ScratchState() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// An untimed load of the arena in `stateDir` leaves its navmesh in the cache there.
bool FillNavCache(const std::filesystem::path& stateDir) {
  bench::BenchWorld b(stateDir, false);
  return b.EnterOfflineArena();
}

void BM_WholeOfflineMatch(benchmark::State& state) {
  const bool warm = state.range(1) != 0;
  const ScratchState scratch;
  if (warm && !FillNavCache(scratch.path)) {
    state.SkipWithError("the arena did not load");
    return;
  }
  std::vector<double> frames;
  double simulated = 0, wall = 0, load = 0;
  bool ended = true;
  for (auto _ : state) {
    bench::BenchWorld b(scratch.path, false);
    Random::InitState(static_cast<std::uint64_t>(state.range(0)));
    net::DefaultClient().SetPlayerName("Bench");
    RoomOptions o;
    o.maxPlayers = 14;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (!b.EnterOfflineArena(o)) {
      state.SkipWithError("the arena did not load");
      return;
    }
    load += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double simStart = Time::unscaledTime;
    game::MatchManager* m = game::MatchManager::Instance();
    for (int i = 0; i < kFrameCap && m && !m->GameHasEnded(); ++i) {
      const auto t0 = Clock::now();
      b.world->Step();
      frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      m = game::MatchManager::Instance();
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    simulated += Time::unscaledTime - simStart;
    ended = ended && m && m->GameHasEnded();
  }
  if (!ended) state.SkipWithError("the match did not end within ten minutes of match time");
  if (frames.empty()) return;
  double sum = 0;
  for (double f : frames) sum += f;
  std::sort(frames.begin(), frames.end());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["realtimeFactor"] = wall > 0 ? simulated / wall : 0;
  state.counters["loadMs"] = load / static_cast<double>(state.iterations());
  state.counters["meanFrameUs"] = sum / static_cast<double>(frames.size());
  state.counters["p99FrameUs"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["maxFrameUs"] = frames.back();
  state.counters["frames"] = static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
  state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WholeOfflineMatch)
    ->ArgNames({"seed", "warm"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
