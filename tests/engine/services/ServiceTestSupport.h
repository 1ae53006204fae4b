// Helpers of the services tests: a temporary folder, captured log lines, a fake helper program
// on PATH that writes the arguments it was given to a file.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace engine::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  const std::vector<std::string>& lines() const { return lines_; }
  std::string All() const;

 private:
  std::vector<std::string> lines_;
};

// Puts an executable `program` in a private folder first on PATH; each run writes its
// arguments, one per line, to argsFile().
class FakeProgram {
 public:
  explicit FakeProgram(const std::string& program);
  ~FakeProgram();
  std::filesystem::path argsFile() const { return dir_.path() / "args.txt"; }
  // Waits (up to a few seconds) for a run to have written its arguments.
  std::vector<std::string> WaitForArgs() const;

 private:
  TempDir dir_;
  std::string oldPath_;
};

std::string ReadFile(const std::filesystem::path& file);

}  // namespace engine::testing
