// The tunables record's JSON form, what reading it accepts, and the social document's dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/settings/SettingsRecord.h"
#include "game/core/settings/SocialRecord.h"

using game::SettingsRecord;

namespace {

// The text is compared as a whole, so a field that is added, moved or given another default must
// change here too. Floats appear in short form: 0.7 is written as 0.7, not with the digits a
// widening to double would show.
const char* const kDefaultsJson =
    R"({"pistolDamageMultiplier":1,"smgDamageMultiplier":1,"shotgunDamageMultiplier":1,"rifleDamageMultiplier":1,)"
    R"("weaponDropRate":2.2,"clothingDropRate":3,"consumableDropRate":2,"pistolDropRate":0.7,"smgDropRate":3,)"
    R"("shotgunDropRate":2,"rifleDropRate":1,"backpackDropRate":1.2,"shoesDropRate":0.22,"beltDropRate":0.75,)"
    R"("legArmorDropRate":0.75,"maskDropRate":0.4,"headArmorDropRate":0.4,"jacketDropRate":0.5,)"
    R"("bodyArmorDropRate":0.5,"glovesDropRate":0.3,"ammoDropRate":1,"healthDropRate":2,"grenadeDropRate":2,)"
    R"("extra_numDrops":0,"extra_weaponDropRate":1,"extra_clothingDropRate":3,"extra_consumableDropRate":2,)"
    R"("extra_commonDropRate":3,"extra_uncommonDropRate":2,"extra_rareDropRate":1,"itemBlacklist":[],)"
    R"("zoneDamages":[0.01,0.018,0.025,0.04,0.08,0.12,0.2],"zoneStartTimes":[30,20,20,30,45,45],)"
    R"("zoneShrinkTimes":[30,25,20,15,10],"zoneRadii":[120,80,60,32,12,6,3,0],"onlineMatchmakingLength":20,)"
    R"("offlineMatchmakingLength":8,"maxPlayers":14,"maxAiPlayers":13,"doJoinPrompts":true,"sm":true,"sm2":true,)"
    R"("pa":false,"sms":["mf1.06"],"closeFullRooms":true,"resurrect":true,"closeOnResurrect":false,)"
    R"("safeResurrect":true,"forceSpawns":true,"safeForceSpawns":true,"masterLootRecovery":true,)"
    R"("otherLootRecovery":true,"safeLootRecovery":true,"healAmount":0.4,"crossPlay":true,"hitSpeedPenalty":0.3,)"
    R"("lootSetupRecovery":true,"lootSetupRecovery_onJoin":true,"ammoRecovery":true})";

TEST(SettingsRecordTest, DefaultsWriteEveryFieldInOrderWithExactFloatText) {
  EXPECT_EQ(engine::json::Write(SettingsRecord{}), kDefaultsJson);
  // ToJson is the indented form, with four spaces per level and one array element per line, while
  // json::Write gives the compact form. Both describe the same record.
  const std::string indented = SettingsRecord{}.ToJson();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with this prefix.
  EXPECT_EQ(indented.rfind("{\n    \"pistolDamageMultiplier\": 1,\n    \"smgDamageMultiplier\": 1,\n", 0), 0u);
  EXPECT_NE(indented.find("\"zoneDamages\": [\n        0.01,\n        0.018,"), std::string::npos);
  EXPECT_EQ(SettingsRecord::FromJson(indented), SettingsRecord{});
}

// Each value differs from its default, so a field that was dropped in writing or reading would
// come back as the default and fail the comparison.
TEST(SettingsRecordTest, EveryFieldSurvivesARoundTrip) {
  SettingsRecord s;
  s.pistolDamageMultiplier = 1.15f;
  s.shoesDropRate = 0.1f + 0.2f;  // a float with no short decimal neighbour but its own
  s.extra_numDrops = 12;
  // The second entry holds quotes, a backslash and non-ASCII text, which covers both escaping and
  // UTF-8.
  s.itemBlacklist = {"clothing_shirt_02", "引号\"和\\斜杠"};
  // Changed arrays must keep their length, eight here, because reading refuses a zone array of
  // another size.
  s.zoneRadii = {100, 70, 50, 30, 10, 5, 2, 0};
  s.maxPlayers = 4;
  s.pa = true;
  // The default list has one entry, so an empty array has to be read as a real value and not as a
  // member left at its default.
  s.sms = {};
  s.crossPlay = false;
  s.hitSpeedPenalty = 1e-7f;
  s.ammoRecovery = false;
  EXPECT_EQ(SettingsRecord::Read(engine::json::Write(s)), s);
  EXPECT_EQ(SettingsRecord::FromJson(s.ToJson()), s);
}

// Reading is all or nothing. Unknown members are ignored and absent or null ones keep their
// defaults, but a single member of the wrong type, range or array length rejects the whole text.
TEST(SettingsRecordTest, ReadTakesAnObjectWhoseMembersHaveTheirTypes) {
  SettingsRecord partial;
  partial.maxPlayers = 5;
  partial.healAmount = 0.25f;
  SettingsRecord nulls;  // a null member keeps its default
  struct Case {
    const char* name;
    std::string text;
    std::optional<SettingsRecord> expected;
  };
  // The limits behind some cases: 3000000000 is above the int32 maximum of 2147483647; 1e39 fits a
  // double but not a float, whose maximum is about 3.4e38; 1e999 fits neither. Zone arrays need
  // the default lengths, which are 7 damages, 6 start times, 5 shrink times and 8 radii, and
  // shrink times must be above zero.
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"blank", "   ", std::nullopt},
      {"garbage", "settings?", std::nullopt},
      {"truncated", R"({"maxPlayers": 5,)", std::nullopt},
      {"not an object", "[1, 2]", std::nullopt},
      {"number", "5", std::nullopt},
      {"null", "null", std::nullopt},
      {"empty object", "{}", SettingsRecord{}},
      {"partial", R"({"healAmount": 0.25, "maxPlayers": 5, "unknownMember": [1]})", partial},
      {"null member", R"({"maxPlayers": null})", nulls},
      {"text for a number", R"({"maxPlayers": "14"})", std::nullopt},
      {"fraction for a count", R"({"maxPlayers": 1.5})", std::nullopt},
      {"count beyond int32", R"({"extra_numDrops": 3000000000})", std::nullopt},
      {"number for a bool", R"({"crossPlay": 1})", std::nullopt},
      {"number for an array", R"({"zoneRadii": 5})", std::nullopt},
      {"text in a float array", R"({"zoneDamages": [0.1, "a", 0.1, 0.1, 0.1, 0.1, 0.1]})", std::nullopt},
      {"number in a text array", R"({"itemBlacklist": [3]})", std::nullopt},
      {"float overflow", R"({"healAmount": 1e39})", std::nullopt},
      {"double overflow", R"({"healAmount": 1e999})", std::nullopt},
      {"negative drops", R"({"extra_numDrops": -1})", std::nullopt},
      {"negative players", R"({"maxPlayers": -3})", std::nullopt},
      {"negative bots", R"({"maxAiPlayers": -1})", std::nullopt},
      {"short zone radii", R"({"zoneRadii": [120, 80]})", std::nullopt},
      {"long zone damages", R"({"zoneDamages": [1, 1, 1, 1, 1, 1, 1, 1]})", std::nullopt},
      {"empty start times", R"({"zoneStartTimes": []})", std::nullopt},
      {"zero shrink time", R"({"zoneShrinkTimes": [30, 25, 0, 15, 10]})", std::nullopt},
      {"negative shrink time", R"({"zoneShrinkTimes": [30, 25, -1, 15, 10]})", std::nullopt},
  };
  // With no substitution pairs registered, Read and FromJson must agree on each text.
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsRecord::Read(c.text), c.expected) << c.name;
    EXPECT_EQ(SettingsRecord::FromJson(c.text), c.expected) << c.name;
  }
}

TEST(SettingsRecordTest, PairSubstitutionAppliesToTheJsonFormsOnly) {
  // The list is static and returned by reference, so pairs added here stay in force for the whole
  // process until they are cleared. The assertion also catches an earlier test that left some
  // behind.
  auto& pairs = SettingsRecord::obfuscators();
  ASSERT_TRUE(pairs.empty()) << "nothing adds to the list";
  pairs.push_back({"maxPlayers", "q1"});
  pairs.push_back({"", "never"});  // an empty search text is skipped, not looped on
  SettingsRecord s;
  s.maxPlayers = 6;
  const std::string text = s.ToJson();
  EXPECT_EQ(text.find("maxPlayers"), std::string::npos);
  EXPECT_NE(text.find("\"q1\": 6"), std::string::npos);
  EXPECT_EQ(SettingsRecord::FromJson(text), s);
  // Read meets "q1" as an unknown member and ignores it, so the text still gives a record, but
  // maxPlayers stays at its default of 14 instead of 6.
  EXPECT_EQ(SettingsRecord::Read(text)->maxPlayers, 14) << "the room's text is read without substitution";
  // Without this, later tests in the same process would write and read substituted names.
  pairs.clear();
}

TEST(SettingsRecordTest, StealthModeWhenTheNetworkManagersVersionIsListed) {
  engine::testing::TestWorld world;
  SettingsRecord s;
  EXPECT_FALSE(s.UseStealthMode()) << "before the manager, its default version";
  engine::GameObject* g = engine::GameObject::Create("NetworkManager");
  // The object stays inactive until gameVersion is set, so activation already finds the version in
  // place.
  g->SetActive(false);
  auto* manager = g->AddComponent<game::NetworkManagerQor>();
  manager->gameVersion = "mf1.06";
  g->SetActive(true);
  // The default list holds just "mf1.06", which is now the manager's version.
  EXPECT_TRUE(s.UseStealthMode());
  s.sms = {"mf1.05", "mf1.07"};
  EXPECT_FALSE(s.UseStealthMode());
  s.sms = {};
  EXPECT_FALSE(s.UseStealthMode());
  // The match is the second entry, so the search has to go past the first one.
  manager->gameVersion = "mf1.07";
  s.sms = {"mf1.05", "mf1.07"};
  EXPECT_TRUE(s.UseStealthMode());
  EXPECT_FALSE(s.UsePopupAds());
}

TEST(SocialRecordTest, NewsDatesComeFromFileTimesInLocalTime) {
  engine::ScopedRecordingServices services;
  // Two hours east of UTC, midnight UTC should read as 02:00 local time.
  services->clock->SetLocalOffsetSeconds(2 * 3600);
  // 2024-01-01T00:00:00Z as a file time: 100-ns units since 1601.
  const std::int64_t ft = 133485408000000000;
  const std::string text = R"({"news": [{"date": )" + std::to_string(ft) +
                           R"(, "title": {"id": "t", "Chinese": "标题"}}], "alerts": null})";
  auto social = game::SocialRecord::FromJson(text);
  ASSERT_TRUE(social);
  ASSERT_TRUE(social->news);
  ASSERT_EQ(social->news->size(), 1u);
  const game::SocialNews& item = social->news->front();
  // The file time is shifted to the calendar's own epoch and then moved by the local offset, here
  // 2 * 3600 seconds in ticks.
  EXPECT_EQ(item._date.ticks, ft + game::LocalDate::kFileTimeEpoch + 2 * 3600 * game::LocalDate::kTicksPerSecond);
  EXPECT_EQ(item.title->Chinese, "标题");
  EXPECT_FALSE(item.body);
  EXPECT_FALSE(social->alerts);
  EXPECT_FALSE(social->updatePrompt);

  // Only _date is changed, not the raw date field. The written text must show the new day, which
  // proves that ToJson derives "date" from _date and takes the offset off again.
  social->news->front()._date.ticks += game::LocalDate::kTicksPerDay;
  const std::string written = social->ToJson();
  EXPECT_NE(written.find("\"date\": " + std::to_string(ft + game::LocalDate::kTicksPerDay)), std::string::npos);
  EXPECT_EQ(game::SocialRecord::FromJson(written)->news->front().date, ft + game::LocalDate::kTicksPerDay);
}

TEST(SocialRecordTest, UnreadableDocumentsGiveNoRecord) {
  EXPECT_FALSE(game::SocialRecord::FromJson(""));
  // The news must be an array and an alert id must be a number. One wrong nested member rejects
  // the whole document, not just that item.
  EXPECT_FALSE(game::SocialRecord::FromJson(R"({"news": {"date": 1}})"));
  EXPECT_FALSE(game::SocialRecord::FromJson(R"({"alerts": [{"id": "x"}]})"));
  auto fresh = game::SocialRecord::FromJson("{}");
  ASSERT_TRUE(fresh);
  // The parts are optional, so an empty object gives a record with none of them, which is
  // different from no record at all.
  EXPECT_FALSE(fresh->news || fresh->alerts || fresh->updatePrompt);
  // Dates the calendar cannot hold read as the earliest date instead of failing.
  auto odd = game::SocialRecord::FromJson(R"({"news": [{"date": -5}, {"date": 9223372036854775807}]})");
  // The second value is the int64 maximum, so adding the epoch to it without a range check would
  // overflow.
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->news->at(0)._date.ticks, 0);
  EXPECT_EQ(odd->news->at(1)._date.ticks, 0);
}

}  // namespace
