// AnalyticsLog: custom analytics events (a name and named values).
//
// Contract:
// - CustomEvent returns false and records nothing for an empty name.
// - The desktop appends one JSON object per line to <state dir>/analytics.jsonl:
//   {"time":"2024-01-01T00:00:00Z","event":"didNotSpawn","parameters":{...}} with the
//   parameters in the order given; text is kept valid UTF-8. Nothing leaves the machine.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

class AnalyticsLog {
 public:
  virtual ~AnalyticsLog() = default;
  virtual bool CustomEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

}  // namespace engine
