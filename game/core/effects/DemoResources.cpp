/*
 * Returns a reference to one function-local static, so all callers share a single style.
 */
#include "game/core/effects/DemoResources.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(DemoResources);

const DemoResources::LabelStyle& DemoResources::wayPointLabelStyle() {
  static const LabelStyle style{20, true};
  return style;
}

}  // namespace game
