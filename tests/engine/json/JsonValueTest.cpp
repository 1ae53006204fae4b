// The free-form value: typed reads that never throw, order kept, building, dump and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/json/Value.h"

namespace {

using engine::json::Value;

// Exercises Value from parsing through lookup and building to dumping. Lookups can be chained
// without checks, because a missing name, an index past the end or the wrong kind reads as null,
// and the typed getters return a fallback when the value does not fit. Parse gives an empty result
// for bad text and can report why. The later tests cover member order, number kinds, the depth
// limit, and copies that change independently.
TEST(JsonValue, MembersAreReadWithTypeChecksAndFallbacks) {
  const auto value = Value::Parse(R"({"Item":{"coins":{"N":"40"},"SS":["a","b"]},"n":3,"f":1.5,"b":true,"s":"x"})");
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsObject());
  EXPECT_EQ((*value)["n"].AsInt(), 3);
  EXPECT_TRUE((*value)["n"].IsInteger());
  EXPECT_EQ((*value)["f"].AsInt(-1), -1) << "a fraction is not an integer";
  EXPECT_EQ((*value)["f"].AsDouble(), 1.5);
  EXPECT_EQ((*value)["s"].AsDouble(7), 7);
  EXPECT_EQ((*value)["b"].AsBool(), true);
  EXPECT_EQ((*value)["s"].AsString(), "x");
  EXPECT_EQ((*value)["n"].AsString(), "");
  EXPECT_TRUE((*value)["missing"].IsNull());
  // Find returns a null pointer for an absent member, where operator[] gives a null value.
  EXPECT_EQ(value->Find("missing"), nullptr);

  const Value& item = (*value)["Item"];
  EXPECT_EQ(item["coins"]["N"].AsString(), "40");
  const Value& set = item["SS"];
  ASSERT_TRUE(set.IsArray());
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_EQ(set[1].AsString(), "b");
  EXPECT_TRUE(set[2].IsNull());
  EXPECT_TRUE(set["x"].IsNull());
  EXPECT_TRUE((*value)["n"]["deeper"][4].IsNull()) << "lookups through the wrong kind read as null";
}

TEST(JsonValue, KeepsMemberOrderAndDumps) {
  const auto value = Value::Parse(R"({ "z": 1, "a": [0.1, "t"], "m": {} })");
  ASSERT_TRUE(value);
  // The names are out of alphabetical order on purpose, so sorted storage would fail here.
  EXPECT_EQ(value->Keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(value->Dump(), R"({"z":1,"a":[0.1,"t"],"m":{}})");
  EXPECT_EQ(value->Dump(true), "{\n    \"z\": 1,\n    \"a\": [\n        0.1,\n        \"t\"\n    ],\n    \"m\": {}\n}");
}

TEST(JsonValue, ARepeatedMemberKeepsItsFirstPlaceAndLastValue) {
  const auto value = Value::Parse(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Dump(), R"({"a":3,"b":2})");
  std::string many = "{";
  // Writes k0 to k19 twice, so each name is repeated 20 members later. k0 gets 0 and then 20, and
  // must still come first among the 20 names left.
  for (int i = 0; i < 40; ++i)
    many += "\"k" + std::to_string(i % 20) + "\": " + std::to_string(i) + (i < 39 ? "," : "}");
  const auto large = Value::Parse(many);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->Size(), 20u);
  EXPECT_EQ((*large)["k0"].AsInt(), 20);
  EXPECT_EQ(large->Keys().front(), "k0");
}

TEST(JsonValue, NumbersKeepTheirKindThroughText) {
  struct Case {
    const char* text;
    const char* dumped;
  };
  // 2.0 keeps its fraction when dumped, since "2" would parse as another kind. The largest
  // unsigned 64-bit number also keeps all its digits, although it does not fit an int64.
  for (const Case& c : {Case{"2.0", "2.0"}, Case{"-0.0", "-0.0"}, Case{"1e21", "1e+21"}, Case{"0.1", "0.1"},
                        Case{"9223372036854775807", "9223372036854775807"},
                        Case{"18446744073709551615", "18446744073709551615"}, Case{"-5", "-5"}}) {
    const auto value = Value::Parse(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->Dump(), c.dumped) << c.text;
    EXPECT_EQ(Value::Parse(value->Dump())->GetKind(), value->GetKind()) << c.text;
  }
  EXPECT_EQ(Value::Parse("9223372036854775807")->AsInt(), INT64_MAX);
  // One above the int64 maximum, so the fallback is returned instead of a wrapped number.
  EXPECT_EQ(Value::Parse("9223372036854775808")->AsInt(-1), -1);
  EXPECT_EQ(Value::Parse("2.0")->AsInt(), 2);
  // IsInteger goes by the kind the text had, while AsInt goes by the value: 2.0 converts to 2 but
  // is not an integer.
  EXPECT_FALSE(Value::Parse("2.0")->IsInteger());
  EXPECT_EQ(Value::Parse("1e39")->AsFloat(), std::numeric_limits<float>::infinity()) << "saturates, never undefined";
  std::int64_t out = 9;
  // 300 lies outside 0 to 255, so ToInt returns false and must leave out at 9.
  EXPECT_FALSE(Value(300).ToInt(out, 0, 255));
  EXPECT_EQ(out, 9);
}

TEST(JsonValue, BadTextIsRefusedWithAReason) {
  // Besides broken syntax, the list has a number too large for a double, a raw byte that is not
  // UTF-8, a comment, and text after the first value. Bad UTF-8 is refused when parsing, though
  // Dump replaces it.
  for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "tru", "1e400", "\"\xff\"", "// no\n1", "[1] 2"}) {
    std::string why;
    EXPECT_FALSE(Value::Parse(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  std::string why;
  // The length of 7 keeps the NUL inside the text; without it the string would end after the
  // comma.
  EXPECT_FALSE(Value::Parse(std::string("[1,\0 2]", 7), &why));
  EXPECT_NE(why.find("NUL"), std::string::npos) << why;
}

TEST(JsonValue, NestingIsBoundedWithoutRecursion) {
  // Builds balanced arrays: a depth of 2 gives [[]]. Depth is then the only reason to refuse the
  // text one level past the limit.
  const auto at = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
  };
  EXPECT_TRUE(Value::Parse(at(Value::kMaxDepth)));
  std::string why;
  EXPECT_FALSE(Value::Parse(at(Value::kMaxDepth + 1), &why));
  EXPECT_NE(why.find("deeper than 256"), std::string::npos) << why;
  EXPECT_FALSE(Value::Parse(std::string(100000, '['), &why)) << "a 100,000-deep array is refused, not a stack overflow";
  EXPECT_FALSE(Value::Parse(std::string(100000, '{'), &why));
}

TEST(JsonValue, BuiltValuesDumpAndCopiesChangeApart) {
  Value built = Value::Object(
      {{"name", "Crate"}, {"pos", Value::Array({1, 2.5f, -3})}, {"on", true}, {"none", nullptr}});
  // Set appends a new name at the end, while setting an existing one replaces its value in place,
  // so name stays first in the dump.
  built.Set("tags", std::vector<std::string>{"a", "b"});
  built.Set("name", "Box");
  EXPECT_EQ(built.Dump(), R"({"name":"Box","pos":[1,2.5,-3],"on":true,"none":null,"tags":["a","b"]})");

  Value copy = built;
  // Changes an array nested inside the copy, so the separation has to reach below the top level:
  // the original keeps 3 elements and the copy has 4.
  copy.Modify("pos")->Push(4);
  copy.Erase("on");
  EXPECT_EQ(built["pos"].Size(), 3u) << "a copy shares until it changes, then changes alone";
  EXPECT_TRUE(built.Contains("on"));
  EXPECT_EQ(copy["pos"].Size(), 4u);
  EXPECT_FALSE(copy.Contains("on"));
  EXPECT_TRUE(Value::Parse(built.Dump()) == built);

  // NaN becomes null here, whereas Write on a bare double gives 0.
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).Dump(), "null");
  EXPECT_EQ(Value(std::string("bad \xC3")).Dump(), "\"bad \xEF\xBF\xBD\"");
}

}  // namespace
