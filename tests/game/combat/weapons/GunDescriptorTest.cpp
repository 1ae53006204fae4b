// The gun record as JSON: the default sidearm's exact text, a round trip, enumerations outside
// their ranges kept, absent members read as the new record's values, and fresh records.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "game/combat/weapons/Gun.h"

namespace game {
namespace {

// Pins the exact text, so reordering or renaming a member, or writing floats in another form,
// fails here. The derived values follow from the stats: rate 2 gives a period of 0.54 and accuracy
// 2 an angle of 5.2.
TEST(GunDescriptor, DefaultSidearmJsonInFieldOrder) {
  const Gun::GunDescriptor d = Gun::DefaultDescriptor();
  // 0.12 + 0.16 x 0.1 in single precision is the float just below 0.136.
  EXPECT_EQ(engine::json::Write(d),
            R"({"baseId":"pistol_1911","rarity":0,"type":0,"bursts":1,"damageStat":1,"rateOfFireStat":2,)"
            R"("accuracyStat":2,"capacity":0,"attachmentIds":[],"shotSound":0,"shotVolume":0.5,)"
            R"("_actualDamage":0.13599999,"_actualPeriod":0.54,"_actualAngle":5.2,"_actualRange":10,)"
            R"("worldCounterpartId":-1,"silenced":false,"isReward":false})");
  EXPECT_FLOAT_EQ(d._actualDamage, Gun::ActualDamage(1, Gun::Type::PISTOL, 1));
}

// Comparing the two texts covers all written members at once. The integer checks below are still
// needed: if writing clamped a rarity of 7, both texts would agree and the loss would go unseen.
TEST(GunDescriptor, RoundTripKeepsEveryFieldAndOutOfRangeEnumerations) {
  Gun::GunDescriptor d = Gun::DefaultDescriptor();
  d.baseId = "rifle_m4";
  d.rarity = Rarity(7);
  d.type = Gun::Type(-2);
  d.bursts = 3;
  d.damageStat = 11.5f;
  d.capacity = 55;
  d.attachmentIds = {"optic_holo", "muzzle_silencer"};
  d.shotSound = GameSound(500);
  d._actualRange = 21;
  d.worldCounterpartId = 1234;
  d.silenced = true;
  d.isReward = true;
  const std::string text = engine::json::Write(d);
  const auto back = engine::json::Read<Gun::GunDescriptor>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(engine::json::Write(*back), text);
  EXPECT_EQ(int(back->rarity), 7);
  EXPECT_EQ(int(back->type), -2);
  EXPECT_EQ(int(back->shotSound), 500);
  EXPECT_EQ(back->attachmentIds, d.attachmentIds);
}

// A missing member, or null for the list, takes the value of an empty record and not of the
// default sidearm: bursts is 0 instead of 1 and worldCounterpartId 0 instead of -1. A value of the
// wrong kind, a fraction for a whole number, a root that isn't an object and empty text each make
// the whole read fail.
TEST(GunDescriptor, AbsentMembersTakeTheNewRecordsValues) {
  struct Case {
    const char* text;
    bool reads;
  };
  for (const Case& c : {Case{R"({})", true}, Case{R"({"attachmentIds":null,"baseId":"smg_uzi"})", true},
                        Case{R"({"attachmentIds":"x"})", false}, Case{R"({"bursts":1.5})", false},
                        Case{R"([1,2])", false}, Case{"", false}}) {
    const auto d = engine::json::Read<Gun::GunDescriptor>(c.text);
    EXPECT_EQ(bool(d), c.reads) << c.text;
    if (!d) continue;
    EXPECT_TRUE(d->attachmentIds.empty());
    EXPECT_EQ(d->shotVolume, 0.5f);
    EXPECT_EQ(d->worldCounterpartId, 0);
    EXPECT_EQ(d->bursts, 0);
  }
}

// Changes one default record and takes another. If both came from shared state, the added
// attachment or the silenced flag would show up in the second.
TEST(GunDescriptor, EachDefaultIsAFreshRecord) {
  Gun::GunDescriptor a = Gun::DefaultDescriptor();
  a.attachmentIds.push_back("optic_reddot");
  a.silenced = true;
  const Gun::GunDescriptor b = Gun::DefaultDescriptor();
  EXPECT_TRUE(b.attachmentIds.empty());
  EXPECT_FALSE(b.silenced);
}

}  // namespace
}  // namespace game
