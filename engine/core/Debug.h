// Log lines: to stderr, to an optional log file, and to a sink tests can install.
// Safe to call from any thread.
#pragma once

#include "engine/core/StringUtil.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Log(std::string_view message) { Write(LogLevel::Info, message); }
  static void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void LogError(std::string_view message) { Write(LogLevel::Error, message); }
  // For per-frame paths: written only while `verbose` is set.
  static void LogVerbose(std::string_view message) {
    if (verbose) {
      Write(LogLevel::Info, message);
    }
  }
  static void Write(LogLevel level, std::string_view message);

  // Appends to `path` (creating its folder); false when it cannot be opened.
  static bool OpenLogFile(const std::filesystem::path& path);
  static void CloseLogFile();
  // Also receives every line (the message alone, no prefix). An empty sink removes it.
  static void SetSink(Sink sink);

  // Silences stderr (the file and the sink still get every line).
  static inline std::atomic<bool> quiet{false};
  static inline std::atomic<bool> verbose{false};
};

const char* ToString(LogLevel level);

}  // namespace engine
