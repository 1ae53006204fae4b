// JSON-lines analytics file of the desktop.
#include "engine/services/DesktopAnalyticsLog.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/services/Services.h"

namespace engine {

DesktopAnalyticsLog::DesktopAnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

std::string DesktopAnalyticsLog::EventLine(std::string_view time, std::string_view name,
                                           const std::vector<AnalyticsParameter>& parameters) {
  // ordered_json keeps insertion order, where the plain json type would sort the keys. A repeated
  // parameter name keeps its first position but takes the last value.
  nlohmann::ordered_json j;
  j["time"] = std::string(time);
  j["event"] = std::string(name);
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) {
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // JSON has no NaN or infinity, so those are written as null.
          if constexpr (std::is_same_v<V, double>) {
            params[p.name] = std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
          } else {
            params[p.name] = v;
          }
        },
        p.value);
  }
  j["parameters"] = std::move(params);
  // Indent -1 puts everything on one line, and line breaks inside text are escaped, so one event
  // stays one line. Invalid UTF-8 is replaced; the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool DesktopAnalyticsLog::CustomEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  if (name.empty()) return false;
  const std::filesystem::path file = file_.empty() ? Paths::StateDir() / "analytics.jsonl" : file_;
  const std::string line = EventLine(FormatUtcIso8601(Services::Clock().UtcNow()), name, parameters);
  // From here on the result is true even if nothing gets written: false is only for an empty name.
  if (!Paths::EnsureDir(file.parent_path())) return true;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out << line << '\n';
  // Also catches a failed open, which leaves the stream in a failed state.
  if (!out) Debug::LogWarning("Analytics: cannot append to the event log");
  return true;
}

}  // namespace engine
