// The HUD's frame in a started offline match on the arena, the player and thirteen bots standing:
// the HUD's own per-frame steps (minimap, feeds, zone arrow, fourteen name tags) and the UI
// frame that lays out and turns into draw commands the HUD canvas and every name tag.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <vector>

#include "bench/support/BenchWorld.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/scene/World.h"
#include "engine/ui/detail/ImGuiBridge.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/MatchManager.h"
#include "game/ui/hud/Arrow.h"
#include "game/ui/hud/DeathMessageQueue.h"
#include "game/ui/hud/HealthBar.h"
#include "game/ui/hud/MessageQueue.h"
#include "game/ui/hud/MiniMap.h"

using namespace engine;

namespace {

void BM_HudFrameThirteenTagsAndMinimap(benchmark::State& state) {
  bench::BenchWorld b("hud");
  net::DefaultClient().SetPlayerName("Bench");
  RoomOptions o;
  o.maxPlayers = 14;
  if (!b.EnterOfflineArena(o)) {
    state.SkipWithError("the arena did not load");
    return;
  }
  b.world->StepSeconds(16);
  game::MatchManager* m = game::MatchManager::Instance();
  if (!m || !m->MatchStarted() || m->NetworkedPlayers().size() != 14) {
    state.SkipWithError("the match did not start with fourteen combatants");
    return;
  }
  std::vector<game::HealthBar*> tags = FindObjectsOfType<game::HealthBar>();
  game::MiniMap* map = game::MiniMap::Instance();
  game::Arrow* arrow = game::Arrow::Instance();
  std::vector<game::DeathMessageQueue*> feeds = FindObjectsOfType<game::DeathMessageQueue>();
  std::vector<game::MessageQueue*> banners = FindObjectsOfType<game::MessageQueue>();
  if (!map || tags.size() != 14) {
    state.SkipWithError("the HUD is missing its minimap or a name tag");
    return;
  }
  for (auto _ : state) {
    Time::unscaledDeltaTime = 1.0f / 60.0f;
    map->Update();
    for (game::HealthBar* t : tags) t->Update();
    for (game::DeathMessageQueue* f : feeds) f->Update();
    for (game::MessageQueue* q : banners) q->Update();
    if (arrow) arrow->LateUpdate();
    ui_detail::RunFrame();
    benchmark::DoNotOptimize(ui_detail::LastDrawData());
  }
  ImDrawData* d = ui_detail::LastDrawData();
  state.counters["tags"] = static_cast<double>(tags.size());
  state.counters["vertices"] = d ? d->TotalVtxCount : 0;
}
BENCHMARK(BM_HudFrameThirteenTagsAndMinimap)->Unit(benchmark::kMicrosecond);

}  // namespace
