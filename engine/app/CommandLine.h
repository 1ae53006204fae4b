// The command line of `marrowfell`: flags, their checks and the help text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  bool headless = false;
  int frames = -1;  // -1: until the game quits (headless runs default to kDefaultHeadlessFrames)
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  bool checkData = false;
  std::string inputScript;  // timed touches and keys played from the first frame
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool tutorial = false;  // the headless demo plays the tutorial match instead of a match
  bool help = false;
  bool version = false;

  static constexpr int kDefaultHeadlessFrames = 600;

  // nullopt with `error` set when a flag is unknown or malformed.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* HelpText();
};

}  // namespace engine
