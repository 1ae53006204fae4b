// NetBehaviour: a behaviour that hears its client's notifications (override the NetListener
// operations) and reaches the network view of its own object.
#pragma once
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
};

}  // namespace engine
