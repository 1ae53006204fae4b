// The zone tests' recording probe.
#include "ZoneFixture.h"

#include "engine/net/Rpc.h"
#include "engine/scene/TypeBuilder.h"

namespace zonetest {

MF_COMPONENT(ZoneProbe);

void ZoneProbe::Describe(TypeBuilder& t) {
  net::Rpc(t, "PostMessage", &ZoneProbe::PostMessage);
  net::Rpc(t, "PlayShrinkSound", &ZoneProbe::PlayShrinkSound);
}

}  // namespace zonetest
