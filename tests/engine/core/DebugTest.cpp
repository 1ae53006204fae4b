// Debug: the sink, the log file, quiet mode and the Str helper.
#include "engine/core/Debug.h"

#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Captures what Debug writes, through a sink that appends level and text to lines, and reads back
// the log file where one is opened. Debug's settings are static, so TearDown() removes the sink,
// closes the file and clears verbose for the next test. The sink holds a pointer to the fixture,
// which is why it must be gone before the fixture is destroyed.
class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::quiet = true;
    // The message arrives as a view, so it is copied to outlast the call.
    Debug::SetSink([this](LogLevel level, std::string_view msg) { lines.emplace_back(level, std::string(msg)); });
  }
  void TearDown() override {
    Debug::SetSink(nullptr);
    Debug::CloseLogFile();
    Debug::verbose = false;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(DebugTest, SinkGetsEveryLevel) {
  Debug::Log("one");
  Debug::LogWarning("two");
  Debug::LogError("three");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::make_pair(LogLevel::Info, std::string("one")));
  EXPECT_EQ(lines[1].first, LogLevel::Warning);
  EXPECT_EQ(lines[2].first, LogLevel::Error);
}

TEST_F(DebugTest, VerboseLinesOnlyWhenAskedFor) {
  Debug::LogVerbose("hidden");
  Debug::verbose = true;
  Debug::LogVerbose("shown");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].second, "shown");
}

TEST_F(DebugTest, LogFileGetsLevelledLinesInANewFolder) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "mf_debug_test" / "nested";
  // Clears leftovers of an earlier run, so that opening the log has to create both folder levels.
  std::filesystem::remove_all(dir.parent_path());
  auto file = dir / "marrowfell.log";
  ASSERT_TRUE(Debug::OpenLogFile(file));
  Debug::LogWarning("disk nearly full");
  Debug::Log(Str("loaded ", 3, " items"));
  // Closed before the file is read back, so that no line is still waiting in a buffer.
  Debug::CloseLogFile();
  Debug::Log("after close");

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("warning: disk nearly full\n"), std::string::npos);
  EXPECT_NE(text.str().find("info: loaded 3 items\n"), std::string::npos);
  EXPECT_EQ(text.str().find("after close"), std::string::npos);
  namespace fs = std::filesystem;
  // Only the owner may read or write the log, and only the owner may enter its folder. The mask
  // drops special bits such as sticky.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  std::filesystem::remove_all(dir.parent_path());
}

TEST_F(DebugTest, OpenLogFileFailsCleanly) {
  // Folders can't be created under /proc, so opening fails; logging must still reach the sink.
  EXPECT_FALSE(Debug::OpenLogFile("/proc/definitely/not/here.log"));
  Debug::Log("still fine");
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(DebugTest, LinesFromThreadsArriveWhole) {
  // Replaces the fixture's sink, which appends to a plain vector, with one that only raises an
  // atomic counter.
  Debug::SetSink(nullptr);
  std::atomic<int> count{0};
  Debug::SetSink([&count](LogLevel, std::string_view msg) {
    if (msg == "from a thread") {
      ++count;
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) {
        Debug::Log("from a thread");
      }
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  // 4 threads * 100 lines. A mangled message would fail the comparison in the sink and lower the
  // count.
  EXPECT_EQ(count.load(), 400);
}

TEST(Str, ConcatenatesStreamableValues) {
  // Values are joined without separators, and a bool is written as a word, not as 1.
  EXPECT_EQ(Str("a", 1, ' ', 2.5f, true), "a1 2.5true");
  EXPECT_EQ(Str("at ", Vector3(1, 2.5f, -3)), "at (1, 2.5, -3)");
  EXPECT_EQ(Str(), "");
}

}  // namespace
}  // namespace engine
