// The desktop AnalyticsLog: JSON lines appended to a local file.
#pragma once
#include <filesystem>

#include "engine/services/AnalyticsLog.h"

namespace engine {

class DesktopAnalyticsLog final : public AnalyticsLog {
 public:
  // An empty path means <state dir>/analytics.jsonl, looked up at each event.
  explicit DesktopAnalyticsLog(std::filesystem::path file = {});
  bool CustomEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;

  // The line an event becomes (no newline).
  static std::string EventLine(std::string_view time, std::string_view name,
                               const std::vector<AnalyticsParameter>& parameters);

 private:
  std::filesystem::path file_;
};

}  // namespace engine
