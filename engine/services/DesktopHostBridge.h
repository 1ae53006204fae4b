// The desktop HostBridge: there is no host application, so each call becomes a log line (the
// method name and the argument count only) and nothing answers.
#pragma once
#include "engine/services/HostBridge.h"

namespace engine {

class DesktopHostBridge final : public HostBridge {
 protected:
  void OnCall(std::string_view method, const std::vector<std::string>& args) override;
};

}  // namespace engine
