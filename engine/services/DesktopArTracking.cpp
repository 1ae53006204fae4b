// The desktop's absent AR tracking.
#include "engine/services/DesktopArTracking.h"

#include "engine/core/Debug.h"

namespace engine {

bool DesktopArTracking::StartSession() {
  if (!warned_) {
    Debug::LogWarning("AR tracking is not supported on this desktop");
    warned_ = true;
  }
  return false;
}

}  // namespace engine
