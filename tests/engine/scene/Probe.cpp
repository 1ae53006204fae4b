#include "Probe.h"

#include "engine/scene/TypeBuilder.h"

namespace probe {
void Probe::Describe(engine::TypeBuilder& t) {
  t.Field("label", &Probe::label).Method("Ping", &Probe::Ping).Method("Say", &Probe::Say);
}
MF_COMPONENT(Probe);
}  // namespace probe
