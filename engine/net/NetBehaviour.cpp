// Which client a NetBehaviour belongs to.
#include "engine/net/NetBehaviour.h"

#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/GameObject.h"

namespace engine {

NetworkView* NetBehaviour::networkView() const { return GetComponent<NetworkView>(); }

NetClient& NetBehaviour::netClient() const {
  if (client_) return *client_;
  if (auto* v = GetComponentInParent<NetworkView>(true); v && v->client()) return *v->client();
  return net::DefaultClient();
}

bool NetBehaviour::isMine() const {
  NetworkView* v = networkView();
  return v && v->isMine();
}

}  // namespace engine
