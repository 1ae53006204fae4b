// The command line: values, refusals and their messages.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Clears the error first, so that a message left from an earlier call cannot pass for one of this
// call.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string& error) {
  error.clear();
  return CommandLine::Parse(args, error);
}

TEST(CommandLine, FlagsTakeTheirValues) {
  std::string error;
  auto c = Parse({"--headless", "--frames", "30", "--seed", "9", "--data-dir", "/tmp/d", "--size", "800x600"}, error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(c->headless);
  EXPECT_EQ(c->frames, 30);
  EXPECT_EQ(c->seed, 9u);
  // Tells a seed from the command line apart from a default that happens to have the same value.
  EXPECT_TRUE(c->seedGiven);
  EXPECT_EQ(c->dataDir, "/tmp/d");
  EXPECT_EQ(c->width, 800);
  EXPECT_EQ(c->height, 600);
}

TEST(CommandLine, AValueThatIsAFlagIsRefused) {
  // In each case the first flag is the one without a value. The 3 after --seed does not rescue
  // --frames, and -h shows that a single dash counts as a flag too.
  const std::vector<std::vector<std::string>> cases = {
      {"--data-dir", "--headless"}, {"--input-script", "--check-data"},
      {"--frames", "--seed", "3"},  {"--seed", "-h"},
      {"--size", "--fullscreen"},   {"--data-dir"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_NE(error.find(args[0] + " needs a value"), std::string::npos) << error;
    if (args.size() > 1) {
      // The message must also quote the word found in place of the value.
      EXPECT_NE(error.find(args[1]), std::string::npos) << error;
    }
  }
}

TEST(CommandLine, MalformedValuesAreRefused) {
  // Each fails in its own way: 1x has a digit followed by rubbish, 10x10 is well formed but still
  // refused, and the empty directory is a value that is present but blank.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "nope"}, {"--frames", "-1"}, {"--seed", "1x"}, {"--size", "10x10"}, {"--data-dir", ""}, {"--bogus"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace engine
