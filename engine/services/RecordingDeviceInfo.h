// A DeviceInfo for tests: exactly the facts the test gives, editable at any time.
#pragma once
#include <utility>

#include "engine/services/DeviceInfo.h"

namespace engine {

class RecordingDeviceInfo final : public DeviceInfo {
 public:
  RecordingDeviceInfo() = default;
  explicit RecordingDeviceInfo(DeviceFacts facts) { facts_ = std::move(facts); }
  DeviceFacts& editableFacts() { return facts_; }
};

}  // namespace engine
