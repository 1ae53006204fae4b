// Debug's writers, guarded by one mutex so lines from several threads never interleave.
#include "engine/core/Debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/core/Paths.h"

namespace engine {

namespace {

// Sends each log line to stderr, the open log file and the installed sink. Write does the first
// two while holding the mutex, copies the sink pointer, then releases the mutex before calling it.
// Opening, closing and replacing these outputs take the same mutex, so no writer sees a file that
// is being closed.
std::mutex g_mutex;
std::FILE* g_file = nullptr;
// Shared ownership keeps a sink alive during a call even if another thread replaces it meanwhile.
std::shared_ptr<const Debug::Sink> g_sink;

void WriteLine(std::FILE* out, const char* prefix, LogLevel level, std::string_view message) {
  // The precision bounds the read, as a string_view need not end in a null.
  std::fprintf(out, "%s%s: %.*s\n", prefix, ToString(level), static_cast<int>(message.size()), message.data());
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Info: break;
  }
  return "info";
}

void Debug::Write(LogLevel level, std::string_view message) {
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!quiet) {
      WriteLine(stderr, "", level, message);
    }
    if (g_file != nullptr) {
      std::time_t now = std::time(nullptr);
      std::tm tm{};
      localtime_r(&now, &tm);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &tm);
      WriteLine(g_file, stamp, level, message);
      // Flushed per line so the text is out of the process buffer if the program aborts next.
      std::fflush(g_file);
    }
    sink = g_sink;
  }
  // Outside the lock, so a sink may log in turn.
  if (sink) {
    (*sink)(level, message);
  }
}

bool Debug::OpenLogFile(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    Paths::EnsureDir(path.parent_path());
  }
  // The log can carry names and paths of this user: owner-only, like the profile.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  std::FILE* f = ::fdopen(fd, "a");
  if (f == nullptr) {
    ::close(fd);
    return false;
  }
  // The old log is replaced only once the new one is open, so a failure leaves logging as it was.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file != nullptr) {
    std::fclose(g_file);
  }
  g_file = f;
  return true;
}

void Debug::CloseLogFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file != nullptr) {
    std::fclose(g_file);
    g_file = nullptr;
  }
}

void Debug::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

}  // namespace engine
