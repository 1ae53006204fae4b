// Bytes of calls, streams and properties: types survive, mismatches say what, and no input
// reads past its end.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "engine/net/Net.h"

namespace {

using namespace engine;

// B is 7 and not 2, so a value that came back as a position in the list instead of its number
// would show.
enum class Kind { A = 1, B = 7 };

TEST(NetCodec, ValuesComeBackWithTheirTypes) {
  ByteWriter w;
  // The literal "lit" travels as a string just like a std::string, and the enum travels as an
  // int32, as the type list below shows. INT_MIN and INT_MAX test both ends of the integer range.
  WriteNetValues(w, 1.5f, Vector3(1, 2, 3), -7, true, 2.25, std::string("héllo"), "lit", Quaternion(0, 0, 0.6f, 0.8f),
                 Kind::B, INT_MIN, INT_MAX);
  ByteReader r(w.bytes());
  NetValuesReader v(r, nullptr);
  ASSERT_TRUE(v.valid());
  EXPECT_EQ(v.TypeList(), "float, Vector3, int32, bool, double, string, string, Quaternion, int32, int32, int32");
  float f;
  Vector3 p;
  int i, lo, hi;
  bool b;
  double d;
  std::string s, lit;
  Quaternion q;
  Kind k;
  ASSERT_TRUE(v.Read(f) && v.Read(p) && v.Read(i) && v.Read(b) && v.Read(d) && v.Read(s) && v.Read(lit) && v.Read(q) &&
              v.Read(k) && v.Read(lo) && v.Read(hi))
      << v.error();
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(p, Vector3(1, 2, 3));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(s, "héllo");
  EXPECT_EQ(lit, "lit");
  EXPECT_FLOAT_EQ(q.z, 0.6f);
  EXPECT_FLOAT_EQ(q.w, 0.8f);
  EXPECT_EQ(k, Kind::B);
  EXPECT_EQ(lo, INT_MIN);
  EXPECT_EQ(hi, INT_MAX);
  // Nothing is left over, so the reader takes exactly the bytes that the writer made for each
  // value.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(NetCodec, ABoolTravelsInItsTagAlone) {
  ByteWriter w;
  // Two tags share a byte, so three values need two tag bytes, the second half used. The bools add
  // no bytes of their own.
  WriteNetValues(w, true, false, true);
  EXPECT_EQ(w.size(), 3u);  // count, two tag bytes
}

TEST(NetCodec, AReadOfTheWrongTypeSaysWhichValueAndBothTypes) {
  ByteWriter w;
  WriteNetValues(w, 3, 1.5f);
  ByteReader r(w.bytes());
  NetValuesReader v(r, nullptr);
  int i;
  double d;
  ASSERT_TRUE(v.Read(i));
  // A float isn't widened to a double, even though no precision would be lost; sender and receiver
  // must agree on the type.
  EXPECT_FALSE(v.Read(d));
  EXPECT_EQ(v.error(), "value 2 is float, expected double");
  // A failed read doesn't move on to another value: asking again fails too.
  EXPECT_FALSE(v.Read(d));
}

TEST(NetCodec, EveryCutShortListFailsWithoutReadingPastItsEnd) {
  ByteWriter w;
  WriteNetValues(w, std::string("a longer text"), Vector3(1, 2, 3), 123456, 4.0);
  const auto& full = w.bytes();
  // The lengths run from 0 to one byte short of the whole, so every cut loses something and at
  // least one read must fail.
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::vector<std::uint8_t> cut(full.begin(), full.begin() + n);  // its own buffer, so ASan sees overreads
    ByteReader r(cut.data(), cut.size());
    NetValuesReader v(r, nullptr);
    std::string s;
    Vector3 p;
    int i = 0;
    double d;
    // The chain stops at the first failure; how far it gets depends on where the cut falls.
    EXPECT_FALSE(v.valid() && v.Read(s) && v.Read(p) && v.Read(i) && v.Read(d)) << "cut at " << n;
  }
}

TEST(NetCodec, ACountLargerThanTheBytesIsRefused) {
  const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x33};  // 2^32 - 1 values
  ByteReader r(huge, sizeof huge);
  NetValuesReader v(r, nullptr);
  // The count is checked against the bytes at hand before any value is read, so a false count
  // can't drive a long loop.
  EXPECT_FALSE(v.valid());
  // A tag outside the list reads as None instead of whatever lies past the buffer.
  EXPECT_EQ(v.TagAt(5), NetType::None);
}

TEST(NetCodec, RandomBytesNeverCrashTheReaders) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, which includes the empty buffer.
    std::vector<std::uint8_t> junk(rng() % 40);
    for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
    ByteReader r(junk.data(), junk.size());
    NetValuesReader v(r, nullptr);
    NetValue x;
    // There is nothing to expect of junk: the test passes if this loop ends without a crash. It
    // ends at the first value that can't be read or when the count is reached.
    while (v.valid() && v.index() < v.count() && v.ReadValue(x)) {
    }
    ByteReader pr(junk.data(), junk.size());
    NetProperties props;
    ReadNetProperties(pr, props);
  }
}

TEST(NetCodec, PropertiesKeepTheirTypesAndOrder) {
  NetProperties p;
  p.Set("map", 2);
  p.Set("scale", 2.0f);
  // "map", "scale" and "precise" hold the same number as int, float and double, so a type lost on
  // the way would be noticed.
  p.Set("precise", 2.0);
  p.Set("settings", "{\"a\":1}");
  p.Set("on", true);
  p.Set("spot", Vector3(1, 0, 2));
  p.Set("turn", Quaternion::identity);
  ByteWriter w;
  WriteNetProperties(w, p);
  ByteReader r(w.bytes());
  NetProperties back;
  ASSERT_TRUE(ReadNetProperties(r, back));
  EXPECT_EQ(back, p);
  ASSERT_NE(back.Get<std::int32_t>("map"), nullptr);
  EXPECT_EQ(*back.Get<std::int32_t>("map"), 2);
  EXPECT_EQ(back.Get<float>("map"), nullptr);
  EXPECT_EQ(back.Get<std::int32_t>("scale"), nullptr);
  EXPECT_EQ(*back.Get<std::string>("settings"), "{\"a\":1}");
  EXPECT_EQ(back.begin()->first, "map");
}

TEST(NetProperties, AMergedNoValueEntryRemovesItsKey) {
  NetProperties room{{"map", 1}, {"creator", std::string("A")}};
  NetProperties changes;
  changes.Set("map", NetValue{});
  changes.Set("mode", 3);
  room.Merge(changes);
  EXPECT_FALSE(room.Has("map"));
  EXPECT_EQ(*room.Get<std::int32_t>("mode"), 3);
  // Merging starts with two keys, removes "map", keeps "creator" and adds "mode", which leaves
  // two.
  EXPECT_EQ(room.size(), 2u);
}

// The game's heaviest call: damage, hit point, direction, two ids, two times, to a player's view.
TEST(NetCodec, AHitCheckShapedCallFitsIn64Bytes) {
  RpcNames::Intern("HitCheck");
  ByteWriter w;
  detail::WriteRpcHeader(w, 100001, "HitCheck");
  // At 4 bytes a float and 8 a double, the damage, two vectors and two times take 4 + 24 + 16 = 44
  // bytes. That leaves 20 for the header, the count, the tags and the two ids.
  WriteNetValues(w, 12.5f, Vector3(10.25f, 1.5f, -30.75f), Vector3(0.1f, -0.2f, 0.97f), 200001, -1, 0.0, 123456.789);
  EXPECT_LE(w.size(), 64u);
  // The size goes into the test report, so growth can be seen before the limit is reached.
  RecordProperty("bytes", static_cast<int>(w.size()));
}

}  // namespace
