// The desktop TrustedClock: the system clock, and the local offset from the C library's zone.
#pragma once
#include "engine/services/TrustedClock.h"

namespace engine {

class DesktopClock final : public TrustedClock {
 public:
  UtcTime UtcNow() const override;
  int LocalOffsetSeconds(UtcTime when) const override;
};

}  // namespace engine
