// NetBehaviour: a behaviour that hears its client's notifications (override the NetListener
// operations) and reaches the network view of its own object.
#pragma once
#include <cstdint>

#include "engine/net/NetListener.h"
#include "engine/scene/Component.h"

namespace engine {

class NetClient;
class NetworkView;

class NetBehaviour : public Behaviour, public NetListener {
 public:
  // The NetworkView of this object, or nullptr.
  NetworkView* networkView() const;
  // The client this behaviour belongs to: the one set here, else that of the nearest network
  // view on this object or a parent, else the default client. Notifications come from it alone.
  NetClient& netClient() const;
  void SetNetClient(NetClient* client) { client_ = client; }
  // Its view exists and is this client's to simulate.
  bool isMine() const;

 private:
  NetClient* client_ = nullptr;
  // The views found last, asked several times a frame: they hold while no component came or
  // went anywhere (and, for the parents' one, no parent changed) and the one found is not
  // going. A view marked for destruction is skipped by the search, so it asks again.
  mutable NetworkView* view_ = nullptr;
  mutable std::uint64_t viewComponents_ = 0;
  mutable NetworkView* parentView_ = nullptr;
  mutable std::uint64_t parentComponents_ = 0;
  mutable std::uint64_t parentHierarchy_ = 0;
};

}  // namespace engine
