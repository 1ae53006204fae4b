// A real GL window on a private Xvfb display, for tests that draw with the gl backend and read
// pixels back; a missing Xvfb, GL context or font skips such a test, or fails it where
// MF_REQUIRE_DISPLAY=1 (CI) says it must run.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "engine/platform/SdlWindowHost.h"

namespace engine::testing {

bool DisplayRequired();

class VirtualWindow {
 public:
  VirtualWindow() = default;
  VirtualWindow(const VirtualWindow&) = delete;
  VirtualWindow& operator=(const VirtualWindow&) = delete;
  ~VirtualWindow();

  // Starts Xvfb on the first free display (never a real screen), points SDL and Mesa at it and
  // opens a window of the given size; false with the reason in `error`.
  bool Open(int width, int height, const std::string& title, std::string& error);
  // Closes the window, then the X server.
  void Close();

  SdlWindowHost* window() const { return window_.get(); }
  const std::string& display() const { return display_; }

 private:
  bool StartServer(std::string& error);

  pid_t pid_ = -1;
  std::string display_;
  std::unique_ptr<SdlWindowHost> window_;
};

}  // namespace engine::testing

// Ends the test as skipped, or as failed under MF_REQUIRE_DISPLAY=1, giving `reason`.
#define MF_SKIP_UNLESS_DISPLAY_REQUIRED(reason)                                                      \
  do {                                                                                               \
    if (::engine::testing::DisplayRequired()) GTEST_FAIL() << (reason) << " (MF_REQUIRE_DISPLAY=1)"; \
    GTEST_SKIP() << (reason);                                                                        \
  } while (false)
