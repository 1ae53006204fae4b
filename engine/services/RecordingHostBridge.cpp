// Call counting of the recording host bridge.
#include "engine/services/RecordingHostBridge.h"

#include <algorithm>

namespace engine {

std::size_t RecordingHostBridge::CountCalls(std::string_view method) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

}  // namespace engine
