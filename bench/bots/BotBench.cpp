// Thirteen bots on the arena for one frame: the agents' path step, and each bot's human
// proximity test, movement step (weapon choice, footstep sample, step point, aim, line of sight
// to a rival a few units away, fire decision, turn) and pose.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/match/MatchManager.h"

using namespace engine;
using game::AIPlayer;

namespace {

constexpr int kBots = 13;

struct Arena : bench::BenchWorld {
  Arena() : BenchWorld("bots") {
    RoomOptions o;
    o.maxPlayers = 14;
    if (!EnterOfflineArena(o)) return;
    game::MatchManager* m = game::MatchManager::Instance();
    if (!m) return;
    m->SetEnabled(false);
    m->matchStarted = true;
    for (int i = 0; i < kBots; ++i) {
      auto* bot = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
      if (!bot) return;
      // The decisions are measured on their own: here the test holds the target.
      if (bot->aiController) bot->aiController->SetEnabled(false);
      bots.push_back(bot);
    }
    world->Step();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-120, 120);
    Vector3 pairAt;
    for (int i = 0; i < kBots; ++i) {
      // Rivals stand in pairs a few units apart, so that every bot tests its sight each frame.
      NavMeshHit hit;
      if (i % 2 == 0) pairAt = Vector3(xz(rng), 0, xz(rng));
      NavMesh::SamplePosition(pairAt + Vector3(static_cast<float>(i % 2) * 4, 0, 0), hit, Mathf::Infinity,
                              NavMesh::AllAreas);
      bots[static_cast<std::size_t>(i)]->SetSpawnPosition(hit.position);
      bots[static_cast<std::size_t>(i)]->Spawn();
    }
    for (int i = 0; i < kBots; ++i) {
      AIPlayer* bot = bots[static_cast<std::size_t>(i)];
      if (!bot->aiController || !bot->navAgent) return;
      bot->aiController->target = bots[static_cast<std::size_t>(i % 2 == 0 ? (i + 1) % kBots : i - 1)];
      // Never fire: the shots are the firing loop's cost, measured elsewhere.
      bot->violentOffScreenThreshold = 2;
      bot->nearRealPeople = false;
    }
    ready = true;
  }
  void Wander(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-8, 8);
    for (AIPlayer* bot : bots)
      if (bot->navAgent->remainingDistance() < 0.5f)
        bot->SetDestination(bot->transform().position() + Vector3(d(rng), 0, d(rng)));
  }
  std::vector<AIPlayer*> bots;
  bool ready = false;
};

Arena& TheArena(benchmark::State& state) {
  static Arena arena;
  if (!arena.ready) state.SkipWithError("the arena with its bots did not come up");
  return arena;
}

void BM_ThirteenBotsOneFrame(benchmark::State& state) {
  Arena& a = TheArena(state);
  if (!a.ready) return;
  std::mt19937 rng(11);
  const float dt = 1.0f / 60.0f;
  Time::deltaTime = dt;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) a.Wander(rng);
    Time::time += dt;
    NavMeshAgent::UpdateAll(dt);
    for (AIPlayer* bot : a.bots) {
      bot->CheckForRealPeople();
      bot->AIMovement();
      bot->PosePlayer();
    }
  }
  state.counters["bots"] = kBots;
}
BENCHMARK(BM_ThirteenBotsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
