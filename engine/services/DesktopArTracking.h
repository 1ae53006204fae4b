// The desktop ArTracking: there is no camera tracking, so it is unsupported and finds nothing.
#pragma once
#include "engine/services/ArTracking.h"

namespace engine {

class DesktopArTracking final : public ArTracking {
 public:
  bool isSupported() const override { return false; }
  bool StartSession() override;
  void StopSession() override {}
  bool sessionRunning() const override { return false; }
  std::vector<ArPlane> planes() const override { return {}; }
  std::optional<ArHit> HitTest(Vector2) const override { return std::nullopt; }

 private:
  bool warned_ = false;
};

}  // namespace engine
