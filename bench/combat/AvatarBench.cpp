// Fourteen avatars moving on the arena for one frame: each owner's movement step on the
// navigation mesh (its sample and, on slow frames or near edges, its mesh ray), its state
// stream written, and the copy on a second client of the loopback room reading it and gliding.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/Net.h"
#include "bench/support/BenchWorld.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"

using namespace engine;
using game::NetworkedPlayer;

namespace {

constexpr int kAvatars = 14;

struct Room : bench::BenchWorld {
  Room() : BenchWorld("avatar") {
    hub.Attach(a);
    hub.Attach(b);
    a.Connect();
    b.Connect();
    world->Step();
    a.CreateRoom("bench");
    Exchange(2);
    b.JoinRoom("bench");
    Exchange(2);
    if (!world->LoadScene("battleMap2")) return;
    Exchange(2);
    if (auto* m = game::MatchManager::Instance()) m->matchStarted = true;
    // The arena made one; the rest are made past the one-avatar-per-client rule on purpose.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-150, 150);
    for (int i = 0; i < kAvatars; ++i) {
      NetworkedPlayer* p = i == 0 ? NetworkedPlayer::myPlayer.get() : nullptr;
      if (!p) {
        NetworkedPlayer::instance.Reset();
        p = NetworkedPlayer::Create();
      }
      if (!p) return;
      NavMeshHit hit;
      NavMesh::SamplePosition(Vector3(xz(rng), 0, xz(rng)), hit, Mathf::Infinity, NavMesh::AllAreas);
      NetworkedPlayer::SetMySpawnPosition(hit.position);
      p->DoSpawn();
      owners.push_back(p);
    }
    Exchange(5);
    for (NetworkedPlayer* p : owners) {
      NetworkView* v = b.FindView(p->networkView()->viewId());
      NetworkedPlayer* c = v ? v->GetComponent<NetworkedPlayer>() : nullptr;
      if (!c) return;
      copies.push_back(c);
    }
    // A held move stick (the camera follows the first avatar).
    game::InputManager::moveStart_screen = Vector3(300, 300, 0);
    game::InputManager::curMove_screen = Vector3(400, 330, 0);
    ready = true;
  }
  ~Room() { b.Reset(); }
  void Exchange(int frames) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world->Step();
    }
  }
  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
  std::vector<NetworkedPlayer*> owners, copies;
  bool ready = false;
};

Room& TheRoom(benchmark::State& state) {
  static Room room;
  if (!room.ready) state.SkipWithError("the arena room did not come up");
  return room;
}

void Frame(Room& r, int frame) {
  // Walk back and forth, so the avatars stay on the mesh however long the run.
  const float dir = (frame / 240) % 2 == 0 ? 1.0f : -1.0f;
  game::InputManager::curMove_screen = Vector3(300 + 100 * dir, 330, 0);
  NetMessageInfo info;
  static ByteWriter bytes;
  for (int i = 0; i < kAvatars; ++i) {
    NetworkedPlayer* owner = r.owners[static_cast<std::size_t>(i)];
    NetworkedPlayer* copy = r.copies[static_cast<std::size_t>(i)];
    owner->InputMovement();
    NetStream out;
    owner->OnNetSerializeView(out, info);
    bytes.Clear();
    out.Finish(bytes);
    NetStream in(bytes.bytes().data(), bytes.size(), &r.b);
    copy->OnNetSerializeView(in, info);
    copy->SyncedMovement();
  }
}

void BM_FourteenAvatarsOneFrame(benchmark::State& state) {
  Room& r = TheRoom(state);
  if (!r.ready) return;
  Time::deltaTime = static_cast<float>(state.range(0)) / 1000.0f;
  int frame = 0;
  for (auto _ : state) Frame(r, frame++);
  Time::deltaTime = 1.0f / 60.0f;
  state.counters["avatars"] = kAvatars;
}
// Frame times in milliseconds: 16 (the mesh ray only near an edge) and 100 (a ray every step).
BENCHMARK(BM_FourteenAvatarsOneFrame)->Arg(16)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
