// Records written and read back: every field kind, member order, defaults, nested mappings.
#include <gtest/gtest.h>

#include "tests/engine/json/Records.h"

namespace {

using namespace jsontest;
using engine::json::Read;
using engine::json::Write;

// Checks how records mapped in Records.h turn into JSON text and back, and which texts are
// refused. FullRecord gives each mapped member a value unlike its default, so a member lost on
// either side shows up, and the ExpectSame overloads compare the result member by member. The
// round trip test joins the two through Write and Read; the others compare Write's text with a
// literal or give Read handwritten text. Read's result is empty when the text is refused, so it is
// tested before its record is used.
Everything FullRecord() {
  Everything e;
  e.flag = false;
  // The lowest int32, built by subtraction because 2147483648 does not fit a 32-bit int, so
  // negating that literal would give a wider type.
  e.count = -2147483647 - 1;
  e.fileTime = 133500000000000000;
  e.ratio = 0.018f;
  e.precise = 1.0 / 3.0;
  e.name = "Jos\xC3\xA9 \"quoted\" \\ \n\t\x01";
  e.rarity = Rarity::Rare;
  e.radii = {120, 80, 60, 32, 12, 6, 3, 0};
  // The second item is all defaults, so an empty string and an empty list inside a list element
  // are covered as well.
  e.items = {Item{"pistol_1911", Rarity::Uncommon, 3, 0.25f, {"optic_1", "grip_2"}, true}, Item{}};
  e.best = Item{"smg", Rarity::Rare, 1, 1.5f, {}, false};
  e.title = Entry{"news_1", "Hello"};
  e.counters = {{"a", 1}, {"b", -2}};
  e.grid = {{1, 2}, {}, {3}};
  return e;
}

void ExpectSame(const Item& a, const Item& b) {
  EXPECT_EQ(a.baseId, b.baseId);
  EXPECT_EQ(a.rarity, b.rarity);
  EXPECT_EQ(a.bursts, b.bursts);
  EXPECT_EQ(a.shotVolume, b.shotVolume);
  EXPECT_EQ(a.attachmentIds, b.attachmentIds);
  EXPECT_EQ(a.silenced, b.silenced);
}

void ExpectSame(const Everything& a, const Everything& b) {
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.fileTime, b.fileTime);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.precise, b.precise);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.rarity, b.rarity);
  EXPECT_EQ(a.radii, b.radii);
  // ASSERT stops this function before b.items[i] could run past a shorter list. It returns only
  // from here, so the calling test still goes on to its next line.
  ASSERT_EQ(a.items.size(), b.items.size());
  for (std::size_t i = 0; i < a.items.size(); ++i) ExpectSame(a.items[i], b.items[i]);
  ExpectSame(a.best, b.best);
  // Both sides must agree before b.title is dereferenced below, where only a.title is tested.
  ASSERT_EQ(a.title.has_value(), b.title.has_value());
  if (a.title) {
    EXPECT_EQ(a.title->id, b.title->id);
    EXPECT_EQ(a.title->English, b.title->English);
  }
  EXPECT_EQ(a.counters, b.counters);
  EXPECT_EQ(a.grid, b.grid);
}

TEST(JsonRecord, RoundTripsEveryFieldKindCompactAndIndented) {
  const Everything original = FullRecord();
  for (const bool indented : {false, true}) {
    const std::string text = Write(original, indented);
    const auto back = Read<Everything>(text);
    ASSERT_TRUE(back.has_value()) << text;
    ExpectSame(original, *back);
    // Writing the record that was read must give the same text again, so a round trip neither
    // reorders members nor changes how a number is spelled.
    EXPECT_EQ(Write(*back, indented), text);
  }
}

TEST(JsonRecord, WritesMembersInListedOrderWithEnumsAsNumbers) {
  Item item{"pistol_1911", Rarity::Rare, 3, 0.5f, {"a"}, true};
  EXPECT_EQ(Write(item),
            R"({"baseId":"pistol_1911","rarity":2,"bursts":3,"shotVolume":0.5,"attachmentIds":["a"],"silenced":true})");
}

TEST(JsonRecord, IndentsByFourSpacesAndKeepsEmptyContainersOnOneLine) {
  Outer::Inner tree;
  // The root keeps its default id of 7 and the child has no children, so one tree shows both a
  // filled and an empty list. Each level adds four spaces, which puts the child's members at
  // twelve.
  tree.children = {Outer::Inner{8, {}}};
  EXPECT_EQ(Write(tree, true),
            "{\n"
            "    \"id\": 7,\n"
            "    \"children\": [\n"
            "        {\n"
            "            \"id\": 8,\n"
            "            \"children\": []\n"
            "        }\n"
            "    ]\n"
            "}");
}

TEST(JsonRecord, FieldsLeftOutOfTheMappingAreNeitherWrittenNorRead) {
  Everything e;
  e.notInJson = "changed";
  const std::string text = Write(e);
  EXPECT_EQ(text.find("notInJson"), std::string::npos);
  // A name outside the mapping counts as unknown: the read still succeeds, and the member keeps
  // its initializer instead of taking "x".
  const auto back = Read<Everything>(R"({"notInJson":"x"})");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->notInJson, "kept");
}

TEST(JsonRecord, MissingOrNullMembersKeepTheirDefaults) {
  // Covers the ways a value can be lacking: left out (flag, ratio, radii), null in a member
  // (name), null as a list element, and an empty object (best). None of them makes the read fail.
  const auto back = Read<Everything>(R"({"count":3,"name":null,"items":[null,{"bursts":2}],"best":{}})");
  ASSERT_TRUE(back);
  const Everything defaults;
  EXPECT_EQ(back->count, 3);
  EXPECT_EQ(back->flag, defaults.flag);
  EXPECT_EQ(back->ratio, defaults.ratio);
  EXPECT_EQ(back->name, "mf");
  EXPECT_EQ(back->radii, defaults.radii);
  ASSERT_EQ(back->items.size(), 2u);
  EXPECT_EQ(back->items[0].shotVolume, 0.5f);  // a null element is a default record
  EXPECT_EQ(back->items[1].bursts, 2);
  EXPECT_EQ(back->items[1].shotVolume, 0.5f);  // nested defaults too
  EXPECT_FALSE(back->title.has_value());
}

TEST(JsonRecord, OptionalIsNullWhenEmptyAndAbsentOrNullReadsAsEmpty) {
  Everything e;
  e.title.reset();
  // An empty optional is written as an explicit null; the member is not dropped from the text.
  EXPECT_NE(Write(e).find(R"("title":null)"), std::string::npos);
  for (const char* text : {R"({"title":null})", "{}"}) {
    const auto back = Read<Everything>(text);
    ASSERT_TRUE(back) << text;
    EXPECT_FALSE(back->title.has_value()) << text;
  }
  const auto present = Read<Everything>(R"({"title":{"English":"Hi"}})");
  ASSERT_TRUE(present && present->title);
  EXPECT_EQ(present->title->English, "Hi");
  EXPECT_EQ(present->title->id, "");
}

TEST(JsonRecord, IntegerFieldsAcceptIntegralNumbersOnly) {
  struct Case {
    const char* text;
    // Empty means that the text must be refused.
    std::optional<std::int32_t> count;
  };
  const Case cases[] = {
      {R"({"count":1.0})", 1},
      {R"({"count":-0})", 0},
      {R"({"count":1e2})", 100},
      {R"({"count":2147483647})", 2147483647},
      {R"({"count":-2147483648})", -2147483647 - 1},
      {R"({"count":1.5})", std::nullopt},
      {R"({"count":2147483648})", std::nullopt},
      {R"({"count":-2147483649})", std::nullopt},
      {R"({"count":1e10})", std::nullopt},
      {R"({"count":"3"})", std::nullopt},
      {R"({"count":true})", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto back = Read<Everything>(c.text);
    // Once both sides agree, a present record implies a present c.count, so the dereference below
    // is valid.
    ASSERT_EQ(back.has_value(), c.count.has_value()) << c.text;
    if (back) {
      EXPECT_EQ(back->count, *c.count) << c.text;
    }
  }
}

TEST(JsonRecord, Int64AndFloatRanges) {
  struct Case {
    const char* text;
    bool readable;
  };
  // The int64 rows sit on the limits and one past them. 1e-50 is below the smallest float yet
  // still readable, so only overflow is refused, not underflow. The rarity row is one above int32,
  // the enum's underlying type.
  const Case cases[] = {
      {R"({"fileTime":9223372036854775807})", true},
      {R"({"fileTime":-9223372036854775808})", true},
      {R"({"fileTime":9223372036854775808})", false},
      {R"({"fileTime":18446744073709551616})", false},
      {R"({"fileTime":9.3e18})", false},
      {R"({"ratio":3.4028235e+38})", true},
      {R"({"ratio":-3.4028235e38})", true},
      {R"({"ratio":3.40282356e38})", true},           // rounds down to the largest float
      {R"({"ratio":3.4028235677973366e38})", false},  // halfway to 2^128 rounds to infinity
      {R"({"ratio":3.5e38})", false},
      {R"({"ratio":1e-50})", true},
      {R"({"ratio":7})", true},
      {R"({"precise":1.7976931348623157e308})", true},
      {R"({"precise":1e309})", false},
      {R"({"rarity":2147483648})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Read<Everything>(c.text).has_value(), c.readable) << c.text;
  EXPECT_EQ(Read<Everything>(R"({"fileTime":-9223372036854775808})")->fileTime, INT64_MIN);
}

TEST(JsonRecord, ReadsMembersInAnyOrderAndIgnoresUnknownOnes) {
  // The unknown member holds a nested array and object, which must be skipped whole for the
  // members after it to be read.
  const auto back = Read<Item>(R"({"silenced":true,"extra":[1,{"x":2}],"baseId":"smg","bursts":4})");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->silenced);
  EXPECT_EQ(back->baseId, "smg");
  EXPECT_EQ(back->bursts, 4);
}

TEST(JsonRecord, TopLevelValuesOtherThanRecords) {
  EXPECT_EQ(Write(std::vector<std::int32_t>{1, 2}), "[1,2]");
  EXPECT_EQ(Read<std::vector<std::string>>(R"(["a","b"])"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Read<float>("0.018"), 0.018f);
  // At the top level null is no record, although a null list element is read as a default one.
  EXPECT_FALSE(Read<Item>("null").has_value());
  EXPECT_FALSE(Read<Item>("[]").has_value());
  // There are two layers here: the outer optional says the read succeeded, the inner one that the
  // value was null.
  const auto empty = Read<std::optional<Item>>("null");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->has_value());
}

TEST(JsonRecord, RecursiveRecordReadsNestedChildren) {
  // The innermost record has no children member, so its list stays empty and the nesting ends
  // there.
  const auto tree = Read<Outer::Inner>(R"({"id":1,"children":[{"id":2,"children":[{"id":3}]}]})");
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->children.size(), 1u);
  ASSERT_EQ(tree->children[0].children.size(), 1u);
  EXPECT_EQ(tree->children[0].children[0].id, 3);
}

}  // namespace
