// A HostBridge for tests: records every call in order (method and arguments).
#pragma once
#include "engine/services/HostBridge.h"

namespace engine {

struct HostCall {
  std::string method;
  std::vector<std::string> args;
};

class RecordingHostBridge final : public HostBridge {
 public:
  const std::vector<HostCall>& calls() const { return calls_; }
  std::size_t CountCalls(std::string_view method) const;
  void ClearCalls() { calls_.clear(); }

 protected:
  void OnCall(std::string_view method, const std::vector<std::string>& args) override {
    calls_.push_back({std::string(method), args});
  }

 private:
  std::vector<HostCall> calls_;
};

}  // namespace engine
