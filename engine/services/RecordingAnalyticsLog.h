// An AnalyticsLog for tests: events kept in memory in order.
#pragma once
#include "engine/services/AnalyticsLog.h"

namespace engine {

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

class RecordingAnalyticsLog final : public AnalyticsLog {
 public:
  bool CustomEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override {
    if (name.empty()) return false;
    events_.push_back({std::string(name), parameters});
    return true;
  }
  const std::vector<AnalyticsEvent>& events() const { return events_; }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
