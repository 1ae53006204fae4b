// The drag threshold from the screen's density.
#include "game/combat/input/DragThreshholdSetter.h"

#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/EventSystem.h"

namespace game {

using namespace engine;

MF_COMPONENT(DragThreshholdSetter);

// Unknown, zero or negative densities return the minimum of 5 at once. At 480 dpi the product is
// 7.55, which gives 7; at 160 dpi it is 2.5, which gives 5.
int DragThreshholdSetter::ThresholdFor(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) return 5;
  double t = std::floor(static_cast<double>(dpi) * 0.015723271);
  // Capped before the cast, since converting a double outside int's range is undefined.
  if (t > 100000) t = 100000;
  return t <= 4 ? 5 : static_cast<int>(t);
}

void DragThreshholdSetter::Start() {
  EventSystem* es = GetComponent<EventSystem>();
  if (!es) es = EventSystem::current();
  if (es) es->pixelDragThreshold = ThresholdFor(Screen::dpi());
}

}  // namespace game
