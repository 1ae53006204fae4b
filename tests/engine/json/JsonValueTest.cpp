// The free-form value: typed member lookup, order kept, dump.
#include <gtest/gtest.h>

#include "engine/json/Value.h"

namespace {

using engine::json::Value;

TEST(JsonValue, MembersAreReadWithTypeChecks) {
    const auto value = Value::Parse(R"({"Item":{"coins":{"N":"40"},"SS":["a","b"]},"n":3,"f":1.5,"b":true,"s":"x"})");
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->IsObject());
    EXPECT_EQ(value->GetInt("n"), 3);
    EXPECT_EQ(value->GetInt("f"), std::nullopt);
    EXPECT_EQ(value->GetNumber("f"), 1.5);
    EXPECT_EQ(value->GetNumber("s"), std::nullopt);
    EXPECT_EQ(value->GetBool("b"), true);
    EXPECT_EQ(value->GetString("s"), "x");
    EXPECT_EQ(value->GetString("n"), std::nullopt);
    EXPECT_EQ(value->GetString("missing"), std::nullopt);

    const auto item = value->Get("Item");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Get("coins")->GetString("N"), "40");
    const auto set = item->Get("SS");
    ASSERT_TRUE(set && set->IsArray());
    EXPECT_EQ(set->Size(), 2u);
    EXPECT_EQ(set->At(1)->AsString(), "b");
    EXPECT_FALSE(set->At(2).has_value());
    EXPECT_FALSE(set->Get("x").has_value());
}

TEST(JsonValue, KeepsMemberOrderAndDumps) {
    const auto value = Value::Parse(R"({ "z": 1, "a": [0.1, "t"], "m": {} })");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(value->Dump(), R"({"z":1,"a":[0.1,"t"],"m":{}})");
    EXPECT_EQ(value->Dump(true), "{\n    \"z\": 1,\n    \"a\": [\n        0.1,\n        \"t\"\n    ],\n    \"m\": {}\n}");
}

TEST(JsonValue, OutlivesTheValueItCameFrom) {
    std::optional<Value> inner;
    {
        const auto outer = Value::Parse(R"({"a":{"b":"kept"}})");
        inner = outer->Get("a");
    }
    EXPECT_EQ(inner->GetString("b"), "kept");
}

TEST(JsonValue, IntegersOutOfRangeAreNotInts) {
    EXPECT_EQ(Value::Parse("9223372036854775807")->AsInt(), INT64_MAX);
    EXPECT_EQ(Value::Parse("9223372036854775808")->AsInt(), std::nullopt);
    EXPECT_EQ(Value::Parse("2.0")->AsInt(), 2);
    EXPECT_EQ(Value::Parse("null")->IsNull(), true);
}

}  // namespace
