// Which client is current, the default client, and the room client's place in the frame:
// every client dispatches its incoming messages before Update and writes its streams and
// sends at the end of the frame; scene views take their authored ids when a scene loads; a
// connection is dropped after a longer stay in the background than its time-out.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/detail/NetClientImpl.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
// Leaked on purpose: objects destroyed during static destruction still reach their client.
std::vector<NetClientImpl*>& LiveClients() {
  static auto* live = new std::vector<NetClientImpl*>();
  return *live;
}
}  // namespace detail

namespace {
std::vector<NetClient*>& Ambient() {
  static auto* stack = new std::vector<NetClient*>();
  return *stack;
}

template <class F>
void ForEachClient(F f) {
  auto clients = detail::LiveClients();
  for (detail::NetClientImpl* c : clients) {
    auto& live = detail::LiveClients();
    if (std::find(live.begin(), live.end(), c) != live.end()) f(c->self);
  }
}

void BindSceneViews(const Scene&) {
  for (auto& g : World::objects())
    for (auto& c : g->components())
      if (auto* v = dynamic_cast<NetworkView*>(c.get())) v->BindAuthoredId();
}

[[maybe_unused]] const bool registered =
    FrameHooks::Add(FramePhase::PreUpdate, [] { ForEachClient([](NetClient& c) { c.DispatchIncoming(); }); }) &&
    FrameHooks::Add(FramePhase::EndOfFrame,
                    [] { ForEachClient([](NetClient& c) { c.Service(Time::unscaledDeltaTime); }); }) &&
    (SceneManager::OnSceneLoaded(BindSceneViews), true) && FrameHooks::OnAppEvent([](AppEvent e) {
      // The time away is measured at the next end of frame, once the clock has caught up.
      if (e == AppEvent::Pause)
        ForEachClient([](NetClient& c) { detail::ImplOf(c).pausedAt = Time::realtimeSinceStartup; });
      else if (e == AppEvent::Resume) ForEachClient([](NetClient& c) { detail::ImplOf(c).resumed = true; });
    });
}  // namespace

NetClient::Scope::Scope(NetClient& c) { Ambient().push_back(&c); }
NetClient::Scope::~Scope() { Ambient().pop_back(); }

namespace net {
NetClient& DefaultClient() {
  static auto* client = new NetClient();
  return *client;
}

NetClient& Client() {
  auto& stack = Ambient();
  return stack.empty() ? DefaultClient() : *stack.back();
}
}  // namespace net

}  // namespace engine
