// Tests that need a virtual display, a GL context or the CJK font skip without them, saying why,
// except where MF_REQUIRE_DISPLAY=1 (CI) says they must run: there the missing piece fails.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace uitest {

inline bool DisplayRequired() {
  const char* v = std::getenv("MF_REQUIRE_DISPLAY");
  return v && std::string_view(v) == "1";
}

}  // namespace uitest

// Ends the test as skipped, or as failed under MF_REQUIRE_DISPLAY=1, giving `reason`.
#define MF_SKIP_UNLESS_DISPLAY_REQUIRED(reason)                                               \
  do {                                                                                        \
    if (::uitest::DisplayRequired()) GTEST_FAIL() << (reason) << " (MF_REQUIRE_DISPLAY=1)"; \
    GTEST_SKIP() << (reason);                                                                 \
  } while (false)
