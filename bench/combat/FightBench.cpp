// Firing on the arena: one shotgun volley (five pellets, their rays and pooled tracers), and
// fourteen avatars holding the trigger for one frame (their fire loops and tracers in flight).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "bench/support/BenchWorld.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/BulletTracer.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"

using namespace engine;
using game::BulletTracer;
using game::FireEffect;
using game::Gun;
using game::NetworkedPlayer;

namespace {

// Times firing in an offline arena that is set up once and shared by both benchmarks. The Arena
// constructor gathers, spawns and arms the avatars, and sets ready only when each of them has a
// fire effect with a gun descriptor; otherwise the benchmarks skip themselves. The benchmarks then
// move the clock and call the fire effects and tracers by hand instead of stepping the world, so
// the rest of the engine frame stays out of the figures. Health, ammunition and the clock carry
// over from one benchmark to the next.
constexpr int kAvatars = 14;

// The _actual fields are computed here from the same type that is stored in the descriptor, so
// that damage, period, angle and range belong to one kind of gun.
Gun::GunDescriptor MakeGun(Gun::Type type, const char* id) {
  Gun::GunDescriptor d;
  d.baseId = id;
  d.type = type;
  d.bursts = 1;
  d.capacity = 90;
  d._actualDamage = Gun::ActualDamage(5, type, 1);
  d._actualPeriod = Gun::ActualPeriod(5, type);
  d._actualAngle = Gun::ActualAngle(5, type);
  d._actualRange = Gun::ActualRange(type);
  return d;
}

struct Arena : bench::BenchWorld {
  Arena() : BenchWorld("fight") {
    if (!EnterOfflineArena()) return;
    world->Step();
    if (auto* m = game::MatchManager::Instance()) m->matchStarted = true;
    // Template for the avatars that the arena does not supply. The capsule is 1.8 high and centred
    // at 0.9, so its foot is at the root's height. The fire effect sits 0.4 ahead of the root,
    // just outside the capsule's radius of 0.35.
    Templates::Register("Bench/FightBot", [](GameObject& g) {
      g.SetLayer(Layers::Players);
      g.AddComponent<NetworkView>();
      auto* col = g.AddComponent<CapsuleCollider>();
      col->center = Vector3(0, 0.9f, 0);
      col->radius = 0.35f;
      col->height = 1.8f;
      GameObject* fe = GameObject::Create("FireEffect");
      fe->transform().SetParent(&g.transform(), false);
      fe->transform().SetLocalPosition(Vector3(0, 1.2f, 0.4f));
      auto* f = fe->AddComponent<FireEffect>();
      f->tracer_standard = Templates::Load("Effects/BulletTracer");
      g.AddComponent<game::AIPlayer>()->fireEffect = f;
    });
    // Avatars a few metres apart in one open stretch, so shots meet avatars, props and nothing.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-12, 12);
    const std::string smg = json::Write(MakeGun(Gun::Type::SMG, "smg_mp5"));
    for (int i = 0; i < kAvatars; ++i) {
      // The first place goes to this client's own player; if there is none, a bot from the
      // template fills it too.
      NetworkedPlayer* p = i == 0 ? NetworkedPlayer::myPlayer.get() : nullptr;
      NavMeshHit hit;
      NavMesh::SamplePosition(Vector3(xz(rng), 0, xz(rng)), hit, Mathf::Infinity, NavMesh::AllAreas);
      if (!p) {
        GameObject* g = net::DefaultClient().InstantiateRoomObject("Bench/FightBot", hit.position,
                                                                   Quaternion::identity);
        p = g ? g->GetComponent<game::AIPlayer>() : nullptr;
        if (!p) return;
        // The template is shared by all its copies, so the link from the effect back to its
        // shooter has to be made on each copy.
        p->fireEffect->shooter = p;
        p->fireEffect->isAuthority = true;
        p->networkView()->Rpc("SetUpPlayer", RpcTarget::All,
                              std::string(R"({"headId":"","baseClothingIds":[],"name":"B"})"), false);
        p->SetSpawnPosition(hit.position);
      } else {
        NetworkedPlayer::SetMySpawnPosition(hit.position);
      }
      p->DoSpawn();
      world->Step();
      p->networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, smg, true);
      // Spreads the aim evenly round the circle: 0 degrees for the first avatar, about 25.7 for
      // the second and 180 for the eighth. The product is a float, so the division keeps its
      // fraction.
      if (Transform* bp = p->BodyPivot()) bp->SetRotation(Quaternion::Euler(0, 360.0f * i / kAvatars, 0));
      avatars.push_back(p);
    }
    world->Step(200);
    for (NetworkedPlayer* p : avatars)
      if (!p->fireEffect || !p->fireEffect->gunDescriptor) return;
    ready = true;
  }
  // Tops up health and both ammunition counts, so that a long run does not wear the avatars down.
  void Refill() {
    for (NetworkedPlayer* p : avatars) {
      p->health = p->healthTarget = 1;
      p->smgAmmo = p->shotgunAmmo = 90;
    }
  }
  std::vector<NetworkedPlayer*> avatars;
  bool ready = false;
};

Arena& TheArena(benchmark::State& state) {
  static Arena arena;
  if (!arena.ready) state.SkipWithError("the arena did not come up");
  return arena;
}

void BM_ShotgunVolley(benchmark::State& state) {
  Arena& a = TheArena(state);
  if (!a.ready) return;
  FireEffect* f = a.avatars[0]->fireEffect.get();
  const Gun::GunDescriptor shotgun = MakeGun(Gun::Type::SHOTGUN, "shotgun_pump");
  // Collected once, inactive tracers included, so that the loop needs no search. The list is
  // complete only while no tracer is added, which the count after the loop checks.
  std::vector<BulletTracer*> tracers = FindObjectsOfType<BulletTracer>(true);
  Time::deltaTime = 1.0f / 60.0f;
  for (auto _ : state) {
    f->CastProjectiles(shotgun);
    // Past the fallback removal: the pellets' own step puts them back, so every volley takes
    // from a full pool.
    Time::time += 3.1f;
    for (BulletTracer* t : tracers) t->Update();
  }
  a.Refill();
  if (FindObjectsOfType<BulletTracer>(true).size() != tracers.size()) state.SkipWithError("the pool grew");
  state.counters["pellets"] = 5;
}
BENCHMARK(BM_ShotgunVolley)->Unit(benchmark::kMicrosecond);

void BM_FourteenAvatarsFiringOneFrame(benchmark::State& state) {
  Arena& a = TheArena(state);
  if (!a.ready) return;
  for (NetworkedPlayer* p : a.avatars) p->fireEffect->StartEffect();
  std::vector<BulletTracer*> tracers;
  int frame = 0;
  const float dt = 1.0f / 60.0f;
  Time::deltaTime = dt;
  for (auto _ : state) {
    // On frames 0, 64, 128 and so on, about every 1.07 s of game time, the tracer list is
    // collected again with the clock paused. Tracers added in between join the updates at the next
    // collection.
    if (frame++ % 64 == 0) {
      state.PauseTiming();
      tracers = FindObjectsOfType<BulletTracer>(true);
      a.Refill();
      state.ResumeTiming();
    }
    Time::time += dt;
    for (NetworkedPlayer* p : a.avatars) p->fireEffect->Update();
    for (BulletTracer* t : tracers) t->Update();
  }
  for (NetworkedPlayer* p : a.avatars) p->fireEffect->StopEffect();
  state.counters["avatars"] = kAvatars;
  state.counters["tracers"] = static_cast<double>(tracers.size());
}
BENCHMARK(BM_FourteenAvatarsFiringOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
