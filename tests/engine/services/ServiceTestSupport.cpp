// Temporary folders, log capture and fake helper programs for the services tests.
#include "ServiceTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine::testing {

// Gives the services tests a private folder, log lines held in memory and a script that takes the
// place of a real program. The log capture and the fake program change process-wide state, the
// Debug sink and PATH, for as long as they live, so they must be created before the code under
// test runs. FakeProgram keeps its script and argument file in a TempDir.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mf-services-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

CapturedLog::CapturedLog() {
  Debug::quiet = true;
  Debug::SetSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

// The sink holds this object's address, so it must go before lines_ does.
CapturedLog::~CapturedLog() { Debug::SetSink({}); }

std::string CapturedLog::All() const {
  std::string all;
  for (const auto& l : lines_) all += l + "\n";
  return all;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

FakeProgram::FakeProgram(const std::string& program) {
  const auto exe = dir_.path() / program;
  {
    // The inner block closes the file before it is run; Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream out(exe);
    // Written to a temporary name and renamed, so a reader never sees half the arguments.
    out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argsFile().string() << ".tmp' && mv '" << argsFile().string()
        << ".tmp' '" << argsFile().string() << "'\n";
  }
  ::chmod(exe.c_str(), 0755);
  const char* old = ::getenv("PATH");
  oldPath_ = old ? old : "";
  // The folder comes first so that the script is found before a real program. No colon is added to
  // an empty PATH, since an empty entry means the current directory.
  const std::string path = dir_.path().string() + (oldPath_.empty() ? "" : ":" + oldPath_);
  ::setenv("PATH", path.c_str(), 1);
}

FakeProgram::~FakeProgram() { ::setenv("PATH", oldPath_.c_str(), 1); }

std::vector<std::string> FakeProgram::WaitForArgs() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The program runs in its own process and may finish later. After a timeout the missing file
  // reads as empty, so the caller gets no arguments.
  while (!std::filesystem::exists(argsFile()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<std::string> args;
  std::istringstream in(ReadFile(argsFile()));
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

}  // namespace engine::testing
