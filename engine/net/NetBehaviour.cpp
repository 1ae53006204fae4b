// Which client a NetBehaviour belongs to.
#include "engine/net/NetBehaviour.h"

#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/GameObject.h"

namespace engine {

NetworkView* NetBehaviour::networkView() const {
  const std::uint64_t components = GameObject::componentsStamp();
  // A changed stamp is tested first, so a view that may have gone with its component is not
  // dereferenced. A null result is kept too: an object without a view is searched again only once
  // the stamp moves.
  if (viewComponents_ != components || (view_ && view_->destroyPending())) {
    view_ = GetComponent<NetworkView>();
    viewComponents_ = components;
  }
  return view_;
}

NetClient& NetBehaviour::netClient() const {
  if (client_) return *client_;
  const std::uint64_t components = GameObject::componentsStamp();
  const std::uint64_t hierarchy = Transform::hierarchyStamp();
  if (parentComponents_ != components || parentHierarchy_ != hierarchy ||
      (parentView_ && parentView_->destroyPending())) {
    parentView_ = GetComponentInParent<NetworkView>(true);
    parentComponents_ = components;
    parentHierarchy_ = hierarchy;
  }
  // The nearest view decides: if it has no client, the default client is used and views further up
  // are not tried.
  if (NetworkView* v = parentView_; v && v->client()) return *v->client();
  return net::DefaultClient();
}

bool NetBehaviour::isMine() const {
  NetworkView* v = networkView();
  return v && v->isMine();
}

}  // namespace engine
