// The settable device facts, guarded against nonsense values.
#include "engine/services/DeviceInfo.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Stores the values the app supplies and replaces unusable ones: negative sizes become 0, and so
// does a dpi that is NaN, infinite or not positive.
void DeviceInfo::SetScreen(int width, int height, float dpi) {
  facts_.screenWidth = std::max(width, 0);
  facts_.screenHeight = std::max(height, 0);
  facts_.screenDpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0.0f;
}

void DeviceInfo::SetGraphicsMemorySize(int megabytes) { facts_.graphicsMemorySize = std::max(megabytes, 0); }

void DeviceInfo::SetTargetFrameRate(int framesPerSecond) {
  // Zero and all negative values collapse to -1, leaving readers a single value for "no cap".
  facts_.targetFrameRate = framesPerSecond >= 1 ? framesPerSecond : -1;
}

}  // namespace engine
