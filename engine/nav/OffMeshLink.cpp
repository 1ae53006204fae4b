/*
 * The two switches, `activated_` and `live_`, reach pathfinding only through
 * NavRuntime::RefreshLink, which reads both back through IsUsable() and rewrites the flags of the
 * link's baked polygon, so each setter must store its value before it makes that call.
 */
#include "engine/nav/OffMeshLink.h"

#include "engine/nav/detail/NavRuntime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(OffMeshLink);

void OffMeshLink::Describe(TypeBuilder& t) {
  t.Field("startTransform", &OffMeshLink::startTransform)
      .Field("endTransform", &OffMeshLink::endTransform)
      .Field("biDirectional", &OffMeshLink::biDirectional)
      .Field("area", &OffMeshLink::area)
      .Field("costOverride", &OffMeshLink::costOverride)
      .Field("activated", &OffMeshLink::activated_);
}

void OffMeshLink::SetActivated(bool value) {
  activated_ = value;
  nav_detail::NavRuntime::Get().RefreshLink(*this);
}

void OffMeshLink::OnEnable() {
  live_ = true;
  nav_detail::NavRuntime::Get().RefreshLink(*this);
}

void OffMeshLink::OnDisable() {
  live_ = false;
  nav_detail::NavRuntime::Get().RefreshLink(*this);
}

}  // namespace engine
