// Bad input of every kind reads as "no record", never as an exception or a crash.
#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include "tests/engine/json/Records.h"

namespace {

using namespace jsontest;
using engine::json::Read;

// Feeds broken or mismatched text to the typed reader and to the generic parser, and expects an
// empty optional or at least no exception. Nested builds arrays of a chosen depth, used both for
// hostile depths and to find the exact nesting limit.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonMalformed, EveryKindOfBadInputGivesNoRecord) {
  // Written from a real record, so the cut-off variants below break at places where genuine output
  // would.
  const std::string full = engine::json::Write(Everything{});
  // Some entries are valid JSON of the wrong shape, such as 42 or a number for a name, and must be
  // refused too. The one with a trailing NUL passes its length of 12, because a plain literal
  // would stop at the NUL.
  const std::string cases[] = {
      "",
      " ",
      "{",
      full.substr(0, full.size() / 2),
      full.substr(0, full.size() - 1),
      full + "}",
      full + " x",
      "{\"count\":}",
      "{\"count\":1,}",
      "{count:1}",
      "{'count':1}",
      "{\"count\":01}",
      "{\"count\":NaN}",
      "{\"count\":Infinity}",
      "{\"ratio\":1e400}",
      "{\"name\":\"unterminated}",
      "{\"name\":\"bad escape \\x\"}",
      "{\"name\":\"lone surrogate \\ud800\"}",
      "{\"name\":\"invalid \xFF utf8\"}",
      "{\"name\":\"\xC0\xAF\"}",
      "{\"name\":\"raw\ncontrol\"}",
      "{\"flag\":1}",
      "{\"flag\":\"true\"}",
      "{\"name\":5}",
      "{\"radii\":5}",
      "{\"radii\":[1,\"2\"]}",
      "{\"items\":{}}",
      "{\"items\":[1]}",
      "{\"best\":[]}",
      "{\"best\":{\"bursts\":0.5}}",
      "{\"title\":\"x\"}",
      "{\"counters\":[]}",
      "{\"counters\":{\"a\":1.5}}",
      "{\"grid\":[[1],[2.5]]}",
      "\"a string\"",
      "[1,2]",
      "42",
      "true",
      "null",
      std::string("{\"count\":1}\0", 12),
      Nested(300),
      "{\"grid\":" + Nested(1000000) + "}",
      std::string(100000, '['),
      std::string(100000, '{'),
  };
  for (const std::string& text : cases) {
    std::optional<Everything> record;
    // Only 80 characters are printed, as some inputs run to two million.
    EXPECT_NO_THROW(record = Read<Everything>(text)) << text.substr(0, 80);
    EXPECT_FALSE(record.has_value()) << text.substr(0, 80);
    // Just the absence of an exception is checked here, since text such as 42 is a valid value
    // without being a record.
    EXPECT_NO_THROW(engine::json::Value::Parse(text)) << text.substr(0, 80);
  }
}

TEST(JsonMalformed, NestingUpToTheLimitIsRead) {
  EXPECT_TRUE(Read<std::vector<std::vector<int>>>("[[1],[2]]").has_value());
  EXPECT_TRUE(engine::json::Value::Parse(Nested(256)).has_value());
  // One level more than the accepted 256 is already refused.
  EXPECT_FALSE(engine::json::Value::Parse(Nested(257)).has_value());
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(Read<std::string>("\"" + std::string(1000, '[') + "\\\"\"").has_value());
}

}  // namespace
