// Runs the game binary headless with a home of its own (state, config and data folders in a
// temporary folder, removed afterwards) and returns what it printed on standard output.
// For test targets that define MF_APP_BINARY and MF_SOURCE_DIR.
#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

inline std::string RunHeadless(const std::string& flags) {
  namespace fs = std::filesystem;
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("marrowfell-run-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(dir);
  const std::string cmd = "XDG_STATE_HOME='" + (dir / "state").string() + "' XDG_CONFIG_HOME='" +
                          (dir / "config").string() + "' MF_ASSET_DIR='" MF_SOURCE_DIR "/data' '" MF_APP_BINARY
                          "' --headless " +
                          flags + " --data-dir '" + (dir / "data").string() + "' 2>/dev/null";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), f)) out += buf.data();
    pclose(f);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return out;
}

}  // namespace testsupport
