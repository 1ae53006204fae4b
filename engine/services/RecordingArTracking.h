// An ArTracking for tests: scripted support, planes and hit (planes and hits only while a
// session runs).
#pragma once
#include "engine/services/ArTracking.h"

namespace engine {

class RecordingArTracking final : public ArTracking {
 public:
  bool supported = true;
  std::vector<ArPlane> scriptedPlanes;
  std::optional<ArHit> scriptedHit;

  bool isSupported() const override { return supported; }
  bool StartSession() override { return running_ = supported; }
  void StopSession() override { running_ = false; }
  bool sessionRunning() const override { return running_; }
  std::vector<ArPlane> planes() const override { return running_ ? scriptedPlanes : std::vector<ArPlane>{}; }
  std::optional<ArHit> HitTest(Vector2) const override { return running_ ? scriptedHit : std::nullopt; }

 private:
  bool running_ = false;
};

}  // namespace engine
