// The room client's hot paths: an offline remote call with four arguments (encoded, decoded
// and run inside the send), the encoding of a HitCheck-shaped call, and a call between two
// clients through the loopback hub.
#include <benchmark/benchmark.h>

#include "engine/net/Net.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// The component receives the remote calls that the benchmarks send, and its running total gives
// the handlers a visible result. The offline and loopback benchmarks create it from a registered
// template, then compare the client's count of calls run with the iterations, so a dropped call
// fails the run. The encoding benchmark needs neither object nor room and only fills a byte
// buffer.
struct Target : Behaviour {
  // Calls find their handler by these strings, so they must match the names passed to Rpc below.
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "Hit", &Target::Hit);
    net::Rpc(t, "HitCheck", &Target::HitCheck);
  }
  void Hit(float damage, Vector3 where, int shooter, bool lethal) {
    total += damage + where.x + static_cast<float>(shooter) + (lethal ? 1.0f : 0.0f);
  }
  void HitCheck(float damage, Vector3, Vector3, int, int, double, double) { total += damage; }
  float total = 0;
};
MF_COMPONENT(Target);

// Instantiate takes a template name, so this must run before either benchmark creates its object.
void RegisterTarget() {
  Templates::Register("Bench/Target", [](GameObject& g) {
    g.AddComponent<NetworkView>();
    g.AddComponent<Target>();
  });
}

void BM_OfflineCallFourArguments(benchmark::State& state) {
  testing::TestWorld world;
  NetClient& client = net::DefaultClient();
  client.Reset();
  client.SetOfflineMode(true);
  client.CreateRoom("");
  RegisterTarget();
  GameObject* g = client.Instantiate("Bench/Target", Vector3(), Quaternion::identity);
  NetworkView* view = g->GetComponent<NetworkView>();
  const Vector3 where(1, 2, 3);
  int shooter = 100001;
  for (auto _ : state) {
    // Offline, the handler runs within this call, so the loop needs no send or dispatch step.
    view->Rpc("Hit", RpcTarget::All, 10.0f, where, shooter, false);
    ++shooter;
  }
  benchmark::DoNotOptimize(g->GetComponent<Target>()->total);
  state.SetItemsProcessed(state.iterations());
  if (client.stats().callsRun != static_cast<long>(state.iterations())) state.SkipWithError("calls did not run");
  client.Reset();
}
BENCHMARK(BM_OfflineCallFourArguments);

void BM_EncodeHitCheck(benchmark::State& state) {
  RpcNames::Intern("HitCheck");
  ByteWriter w;
  for (auto _ : state) {
    // Clearing each pass keeps the buffer from growing and leaves exactly one call in it, which is
    // the size reported after the loop.
    w.Clear();
    detail::WriteRpcHeader(w, 100001, "HitCheck");
    // The seven values follow the order and types of the HitCheck handler's parameters.
    WriteNetValues(w, 12.5f, Vector3(10.25f, 1.5f, -30.75f), Vector3(0.1f, -0.2f, 0.97f), 200001, -1, 0.0, 123456.789);
    benchmark::DoNotOptimize(w.bytes().data());
  }
  state.counters["bytes"] = static_cast<double>(w.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeHitCheck);

// A HitCheck from one client to the owner's copy on another, through the hub and its dispatch.
void BM_LoopbackHitCheck(benchmark::State& state) {
  testing::TestWorld world;
  RegisterTarget();
  // Declared before the clients, the hub is destroyed after them.
  LoopbackHub hub;
  NetClient a, b;
  hub.Attach(a);
  hub.Attach(b);
  a.Connect();
  b.Connect();
  // A step follows each request, so connecting, creating and joining are each carried through
  // before the next one relies on it.
  world.Step();
  a.CreateRoom("bench");
  world.Step();
  b.JoinRoom("bench");
  world.Step();
  GameObject* g = b.Instantiate("Bench/Target", Vector3(), Quaternion::identity);
  const int id = g->GetComponent<NetworkView>()->viewId();
  // The creation has to leave b and be dispatched on a before a can find its copy by view id.
  b.SendOutgoingCommands();
  a.DispatchIncoming();
  NetworkView* copy = a.FindView(id);
  if (!copy) {
    state.SkipWithError("no copy");
    return;
  }
  // b created the object, so calls aimed at this owner travel from a to b.
  const NetPlayer owner = copy->owner();
  for (auto _ : state) {
    copy->Rpc("HitCheck", owner, 12.5f, Vector3(1, 2, 3), Vector3(0, 0, 1), 100001, -1, 0.0, a.time());
    // Sending must come before dispatching: a flushes the call to the hub, then b takes it in and
    // runs it, one call per pass.
    a.SendOutgoingCommands();
    b.DispatchIncoming();
  }
  benchmark::DoNotOptimize(g->GetComponent<Target>()->total);
  state.SetItemsProcessed(state.iterations());
  // The count is read from b, where the handler runs, not from the sender.
  if (b.stats().callsRun != static_cast<long>(state.iterations())) state.SkipWithError("calls did not run");
}
BENCHMARK(BM_LoopbackHitCheck);

}  // namespace
