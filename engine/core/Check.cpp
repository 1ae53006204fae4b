// Reporting a failed check: one line on stderr and in the log file, then abort.
#include "engine/core/Check.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Debug.h"

namespace engine {

void CheckFailed(const char* file, int line, std::string_view message) {
  std::string text = std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
  // stderr directly: a quiet log must not hide why the program stopped.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  bool wasQuiet = Debug::quiet.exchange(true);
  Debug::LogError(text);
  Debug::quiet = wasQuiet;
  std::abort();
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace engine
