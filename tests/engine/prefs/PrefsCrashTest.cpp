// A writer process killed with SIGKILL at random moments never loses a value it reported as
// saved, and never leaves a half-written Save or a damaged file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using prefstest::PrefsTest;

constexpr int kKeys = 16;

std::string IntKey(int slot) { return "k" + std::to_string(slot); }
std::string TextKey(int slot) { return "s" + std::to_string(slot); }

// Iteration i writes k[i % kKeys] = i, s[i % kKeys] = "i" and last = i in one Save, then reports i.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int reportFd) {
  if (!PlayerPrefs::Open(file)) _exit(3);
  std::int32_t i = PlayerPrefs::GetInt("last");
  for (;;) {
    ++i;
    PlayerPrefs::SetInt(IntKey(i % kKeys), i);
    PlayerPrefs::SetString(TextKey(i % kKeys), std::to_string(i));
    PlayerPrefs::SetInt("last", i);
    if (!PlayerPrefs::Save()) _exit(4);
    if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
  }
}

TEST_F(PrefsTest, SavedValuesSurviveSigkillAtRandomMoments) {
  constexpr int kKills = 60;
  std::mt19937 random(20240611);
  std::int32_t reported = 0;
  long totalReports = 0;
  const auto started = std::chrono::steady_clock::now();

  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(File(), fds[1]);
    }
    close(fds[1]);
    // Some kills land while the child is still opening and checking the file.
    const int delayUs = kill % 5 == 0 ? static_cast<int>(random() % 1000) : static_cast<int>(random() % 20000);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped by itself: " << status;

    std::int32_t value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
      EXPECT_GT(value, reported);
      reported = value;
      ++totalReports;
    }
    close(fds[0]);

    ASSERT_TRUE(PlayerPrefs::Open(File()));
    const std::int32_t last = PlayerPrefs::GetInt("last");
    ASSERT_GE(last, reported) << "a reported Save was lost (kill " << kill << ")";
    // Saves are all or nothing: every slot holds the newest iteration up to `last`.
    for (int slot = 0; slot < kKeys; ++slot) {
      std::int32_t expected = last - ((last - slot) % kKeys + kKeys) % kKeys;
      if (expected < 1) {
        EXPECT_FALSE(PlayerPrefs::HasKey(IntKey(slot)));
        continue;
      }
      EXPECT_EQ(PlayerPrefs::GetInt(IntKey(slot)), expected) << "slot " << slot << " after kill " << kill;
      EXPECT_EQ(PlayerPrefs::GetString(TextKey(slot)), std::to_string(expected));
    }
    PlayerPrefs::Close();
    reported = last;
    EXPECT_EQ(prefstest::IntegrityCheck(File()), "ok");
  }

  for (const std::string& name : dir.FileNames()) EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                             started);
  std::printf("[ crash    ] %d kills, %ld saves reported, %d saves in the file, %lld ms\n", kKills, totalReports,
              reported, static_cast<long long>(elapsed.count()));
}

}  // namespace
