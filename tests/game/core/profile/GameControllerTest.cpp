// The profile keeper: first and second launch on a temporary data directory, the upgrade clamp,
// options, currencies, counters, the statistics record, the device rating, names, the level
// curve and the moments the stored preferences reach the disk.
#include <gtest/gtest.h>

#include <set>

#include "engine/json/Json.h"
#include "game/core/profile/ProfileServices.h"
#include "game/progression/missions/MissionsManager.h"
#include "ProfileFixture.h"

namespace game {
namespace {

using namespace engine;

// Drives the profile keeper through its static functions and compares three places: the static
// fields, the open preferences and the file on disk. A launch creates the component and runs one
// frame, after which the stored values are in the fields and the file is written. Restart clears
// the world and reopens the same file, which stands for a second run of the game. The static
// fields outlive World::Clear, so a test that needs fresh values has to launch again after
// changing the preferences.
class GameControllerTest : public ProfileFixture {};

// Comparing whole key sets makes an unexpected extra key fail a test just as a missing one does.
std::set<std::string> KeysOf(const std::map<std::string, std::string>& m) {
  std::set<std::string> keys;
  for (auto& [k, v] : m) keys.insert(k);
  return keys;
}

TEST_F(GameControllerTest, FirstRunStoresTheStarterProfileAndFlushesItAtTheFirstFrame) {
  // Built by hand instead of with Launch(), because Launch() also runs the first frame and the
  // file has to be examined between creation and that frame.
  auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
  EXPECT_TRUE(OnDisk().empty()) << "nothing is flushed at creation";
  world.Step();

  const auto disk = OnDisk();
  // The set is exact: gems, options and statistics have defaults in memory but get no key on a
  // first run. A default written to storage by mistake would show up here.
  EXPECT_EQ(KeysOf(disk), (std::set<std::string>{"clothing_pants_00", "clothing_pants_01", "clothing_shirt_001",
                                                 "clothing_shirt_01", "defaultHeadId", "hasBeenDressed", "numCoins",
                                                 "playerName", "selectedClothing_Legs", "selectedClothing_Torso"}));
  const auto& heads = controller->starterHeads;
  EXPECT_NE(std::find(heads.begin(), heads.end(), disk.at("defaultHeadId")), heads.end());
  EXPECT_EQ(GameController::defaultHeadId, disk.at("defaultHeadId"));
  for (const char* owned : {"clothing_pants_00", "clothing_pants_01", "clothing_shirt_001", "clothing_shirt_01"})
    EXPECT_EQ(disk.at(owned), "1") << owned;
  // The starter outfit is drawn at random from the owned pieces, so either shirt is right, and
  // below either pair of trousers; the test does not depend on the seed.
  EXPECT_TRUE(disk.at("selectedClothing_Torso") == "clothing_shirt_001" ||
              disk.at("selectedClothing_Torso") == "clothing_shirt_01");
  EXPECT_TRUE(disk.at("selectedClothing_Legs") == "clothing_pants_00" ||
              disk.at("selectedClothing_Legs") == "clothing_pants_01");
  EXPECT_EQ(disk.at("hasBeenDressed"), "1");
  EXPECT_EQ(disk.at("numCoins"), "40");
  EXPECT_TRUE(IsRandomPlayerName(disk.at("playerName"))) << disk.at("playerName");

  EXPECT_EQ(GameController::numCoins, 40);
  EXPECT_EQ(GameController::numGems, 0);
  EXPECT_TRUE(GameController::aimAssist);
  EXPECT_TRUE(GameController::gameInvites);
  EXPECT_EQ(GameController::playerStats, GameController::Stats{});
  EXPECT_EQ(Services::Device().targetFrameRate(), 60);
  EXPECT_EQ(controller->gameObject().sceneHandle(), -1) << "kept across scene loads";
  EXPECT_EQ(GameController::Instance(), controller);
}

TEST_F(GameControllerTest, SecondLaunchKeepsTheProfileWhateverTheSeed) {
  Launch();
  const auto first = OnDisk();
  const std::string head = GameController::defaultHeadId;
  // A new seed would give other random draws, so an unchanged file and head show that the starter
  // profile is not rolled again once one is stored.
  Restart(987654321);
  Launch();
  EXPECT_EQ(OnDisk(), first);
  EXPECT_EQ(GameController::defaultHeadId, head);
  EXPECT_EQ(GameController::numCoins, 40);
}

TEST_F(GameControllerTest, TheStarterCoinsAreKeptByTheFirstChange) {
  Launch();
  // The first change must start from the 40 starter coins: 40 + 10 = 50, and then 50 - 60 = -10,
  // since the function itself does not refuse an overdraft.
  GameController::GetCoins(10);
  EXPECT_EQ(GameController::numCoins, 50);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 50);
  GameController::GetCoins(-60);
  EXPECT_EQ(GameController::numCoins, -10) << "callers test the balance before spending";
  GameController::GetGems(3);
  GameController::GetGems(-1);
  EXPECT_EQ(GameController::numGems, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("numGems"), 2);
  // Only the preference is set, while the field still holds -10. The result therefore also shows
  // that the sum starts from the stored balance: 2147483600 + 1000 passes the largest int and
  // stops at 2147483647, whereas the field would have given 990.
  PlayerPrefs::SetInt("numCoins", 2147483600);
  GameController::GetCoins(1000);
  EXPECT_EQ(GameController::numCoins, 2147483647) << "a balance never wraps";
}

TEST_F(GameControllerTest, EarnedCoinsAdvanceCoinMissionsAndSpentOnesDoNot) {
  auto* missions = GameObject::Create("Missions")->AddComponent<MissionsManager>();
  Launch();
  auto coins = std::make_shared<MissionsManager::Mission>(0, MissionGoal::COINS, MissionScope::GLOBAL, 100, 0);
  coins->started = true;
  missions->activeMissions = {coins};
  // Of the three changes only the gain of 30 counts. Subtracting the 20 spent would leave 10, and
  // counting gems as coins would add 50.
  GameController::GetCoins(30);
  GameController::GetCoins(-20);
  GameController::GetGems(50);
  EXPECT_EQ(missions->activeMissions[0]->goalProgress, 30);
}

TEST_F(GameControllerTest, UpgradeLevelsAreClampedInMemoryOnly) {
  struct Case {
    int stored, loaded;
  };
  // The rows lie below, on the lower edge of, on the upper edge of and above the range 0 to 5.
  // Clearing the world at the end of each pass removes the old controller before the next launch.
  for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{5, 5}, Case{9, 5}}) {
    SCOPED_TRACE(c.stored);
    for (const char* key : {"speedLevel", "armorLevel", "ammoLevel", "coinMultLevel"})
      PlayerPrefs::SetInt(key, c.stored);
    Launch();
    EXPECT_EQ(GameController::speedLevel, c.loaded);
    EXPECT_EQ(GameController::armorLevel, c.loaded);
    EXPECT_EQ(GameController::ammoLevel, c.loaded);
    EXPECT_EQ(GameController::coinMultLevel, c.loaded);
    EXPECT_EQ(OnDisk().at("speedLevel"), std::to_string(c.stored)) << "storage untouched";
    World::Clear();
  }
  // No controller exists any more, but the fields still hold 5 from the last row, where 9 was
  // stored. The upgrade counts from the field, so storage goes from 9 down to 6, and the field
  // passes the limit of 5 until the next launch clamps it.
  GameController::UpgradeSpeed();
  EXPECT_EQ(GameController::speedLevel, 6);
  EXPECT_EQ(PlayerPrefs::GetInt("speedLevel"), 6) << "the next upgrade writes the clamped level + 1";
  GameController::UpgradeArmor();
  GameController::UpgradeAmmo();
  GameController::UpgradeCoinMult();
  EXPECT_EQ(PlayerPrefs::GetInt("armorLevel"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("ammoLevel"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("coinMultLevel"), 6);
}

TEST_F(GameControllerTest, OptionsToggleAndStoreOneOrZero) {
  Launch();
  EXPECT_FALSE(GameController::ToggleAimAssist());
  // The fallback of -1 tells a stored 0 from a key that was never written; with the usual fallback
  // of 0 both would look alike.
  EXPECT_EQ(PlayerPrefs::GetInt("aimAssist", -1), 0);
  EXPECT_TRUE(GameController::ToggleAimAssist());
  EXPECT_EQ(PlayerPrefs::GetInt("aimAssist", -1), 1);
  EXPECT_FALSE(GameController::ToggleInvites());
  EXPECT_EQ(PlayerPrefs::GetInt("gameInvites", -1), 0);

  // Reopening the file shows that the 0 for invites survived. The 2 is set after the restart and
  // before the launch, because the launch is what reads the options into the fields.
  Restart(2);
  PlayerPrefs::SetInt("aimAssist", 2);
  Launch();
  EXPECT_FALSE(GameController::aimAssist) << "only a stored 1 means on";
  EXPECT_FALSE(GameController::gameInvites);
}

TEST_F(GameControllerTest, CountersAndTheTutorialFlag) {
  PlayerPrefs::SetInt("matchesRun", 4);
  Launch();
  EXPECT_EQ(GameController::matchesRun, 4);
  GameController::IncrementMatchRun();
  // This counter has no stored value beforehand, so it goes from 0 to 1, while the match counter
  // continues from its stored 4 to 5.
  GameController::IncrementMenuTutorialStatus();
  EXPECT_EQ(PlayerPrefs::GetInt("matchesRun"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("menuTutorialStatus"), 1);
  EXPECT_FALSE(GameController::HasDoneTutorial());
  GameController::SetDoneTutorial();
  EXPECT_TRUE(GameController::HasDoneTutorial());
  EXPECT_EQ(PlayerPrefs::GetInt("didTutorial"), 1);
}

TEST_F(GameControllerTest, StatsReadFromTheStoredRecordOrAsZeros) {
  GameController::Stats three;
  three.onlineKills = 3;
  struct Case {
    const char* stored;
    GameController::Stats expected;
  };
  // A missing, empty, malformed or non-object record gives all zeros, as does a count stored as
  // text instead of a number. A valid record may leave fields out, and those read as 0.
  const Case cases[] = {{nullptr, {}},
                        {"", {}},
                        {"not json", {}},
                        {"{\"onlineKills\":3}", three},
                        {"{\"onlineKills\":\"3\"}", {}},
                        {"[1,2]", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    Restart(1);
    // The store keeps its contents across Restart, so without this the absent case could not be
    // told from a record left by an earlier row.
    PlayerPrefs::DeleteKey("playerStats");
    if (c.stored) PlayerPrefs::SetString("playerStats", c.stored);
    Launch();
    EXPECT_EQ(GameController::playerStats, c.expected);
  }
  // Writing puts out all eleven counters in a fixed order, zeros included, even though reading
  // accepts a partial record.
  EXPECT_EQ(json::Write(three),
            "{\"onlineFirstPlaces\":0,\"onlineSecondPlaces\":0,\"onlineThirdPlaces\":0,\"onlineKills\":3,"
            "\"onlineMatches\":0,\"offlineEasyWins\":0,\"offlineMediumWins\":0,\"offlineHardWins\":0,"
            "\"offlineProWins\":0,\"offlineKills\":0,\"offlineMatches\":0}");
}

TEST_F(GameControllerTest, DeviceRatingBlendsMemoryAndProcessor) {
  struct Case {
    int memory, graphics, mhz, cores;
    float rating;
  };
  // m = round(memory + (graphics - memory) * 0.4); rating = round(m + (mhz * cores - m) * 0.7).
  const Case cases[] = {{8192, 2048, 3000, 8, 18520},
                        {4096, 0, 2000, 4, 6337},
                        {0, 0, 0, 0, 0},
                        {1000, 1000, 0, 0, 300}};
  // The second row traced: 4096 + (0 - 4096) * 0.4 = 2457.6, rounded to m = 2458; then 2458 +
  // (8000 - 2458) * 0.7 = 6337.4, rounded to 6337. Both roundings matter to the expected values.
  for (const Case& c : cases)
    EXPECT_EQ(GameController::RatePerformance(c.memory, c.graphics, c.mhz, c.cores), c.rating) << c.memory;

  // The same memory, clock and core count as the second row, now read from the device service. It
  // must be installed before the launch, which computes the rating.
  auto device = std::make_shared<RecordingDeviceInfo>();
  device->editableFacts().systemMemorySize = 4096;
  device->editableFacts().processorFrequency = 2000;
  device->editableFacts().processorCount = 4;
  Services::UseDevice(device);
  Launch();
  EXPECT_EQ(GameController::performanceRating, 6337);
}

TEST_F(GameControllerTest, RandomNamesOfPlayersAndBots) {
  EXPECT_EQ(GameController::RandomName(true), ProfileServices::Text("mf_169") + "00");
  struct Case {
    float draw;
    const char* digits;
  };
  // The draw is scaled by 1000, cut down and padded to three digits: 0.0425 gives 42.5 and so
  // "042", and 0.9999 gives "999", never a fourth digit.
  for (const Case& c : {Case{0.0f, "000"}, Case{0.0425f, "042"}, Case{0.9999f, "999"}}) {
    Random::Script({c.draw});
    EXPECT_EQ(GameController::RandomName(false), ProfileServices::Text("mf_138") + " " + c.digits);
  }
  // Were the text missing from the table, both sides above would lack it equally and the
  // comparisons would still hold.
  EXPECT_FALSE(ProfileServices::Text("mf_138").empty());
}

TEST_F(GameControllerTest, LevelCurve) {
  EXPECT_EQ(GameController::levelXpTotals[0], 0);
  EXPECT_EQ(GameController::levelXpTotals[3], 320);
  EXPECT_EQ(GameController::levelXpTotals[17], 9450);
  struct Case {
    int xp, level;
  };
  // A level begins exactly at its total: 204 is still level 1 and 205 is level 2. Past the last
  // total checked, 9450 for level 17, the next level takes 2000 more, so 11450 is level 18.
  // Negative experience counts as level 0.
  for (const Case& c : {Case{-50, 0}, Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{204, 1}, Case{205, 2}, Case{9449, 16},
                        Case{9450, 17}, Case{11449, 17}, Case{11450, 18}})
    EXPECT_EQ(GameController::XpToLevel(c.xp), c.level) << c.xp;
  EXPECT_EQ(GameController::LevelToXp(-1), 0);
  EXPECT_EQ(GameController::LevelToXp(2), 205);
  // Two levels past 17: 9450 + 2 * 2000 = 13450. The same extension for a huge level would
  // overflow, so it stops at the largest int.
  EXPECT_EQ(GameController::LevelToXp(19), 13450);
  EXPECT_EQ(GameController::LevelToXp(2000000000), 2147483647);
  EXPECT_FLOAT_EQ(GameController::ProgressToNextLevelNormalized(100), 0.0f);
  // Level 1 runs from 100 to 205, so 150 is 50 of 105 points in. Above the table, 10450 is 1000 of
  // 2000 points past 9450.
  EXPECT_FLOAT_EQ(GameController::ProgressToNextLevelNormalized(150), 50 / 105.0f);
  EXPECT_FLOAT_EQ(GameController::ProgressToNextLevelNormalized(10450), 0.5f);
}

TEST_F(GameControllerTest, FirstFrameRemovesTheTableTopButtonAndSetsUpTheLeaderboard) {
  auto* button = GameObject::Create("ArButton");
  auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
  // Assigned after AddComponent has already run the creation step, so the removal has to happen in
  // a frame. The Ref tests false once its object is destroyed, where the raw pointer would dangle.
  controller->arModeButton = button;
  Ref<GameObject> handle(button);
  world.Step(2);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(GameController::disableAr);
  EXPECT_FALSE(GameController::arMode);
  EXPECT_EQ(Services::Games().leaderboardId(), controller->leaderboardId);
}

TEST_F(GameControllerTest, PreferencesReachTheDiskAtQuitFocusLossPauseAndSave) {
  Launch();
  struct Case {
    const char* moment;
    std::function<void()> raise;
    bool flushed;
  };
  const Case cases[] = {{"quit", [] { World::BroadcastApplicationQuit(); }, true},
                        {"focus lost", [] { World::BroadcastApplicationFocus(false); }, true},
                        {"focus regained", [] { World::BroadcastApplicationFocus(true); }, false},
                        {"paused", [] { World::BroadcastApplicationPause(true); }, true},
                        {"resumed", [] { World::BroadcastApplicationPause(false); }, false},
                        {"Save", [] { GameController::Save(); }, true},
                        {"a change", [] { GameController::GetCoins(1); }, false}};
  int probe = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    // A new number for each case, so a value flushed by an earlier case cannot pass for this one.
    PlayerPrefs::SetInt("probe", ++probe);
    c.raise();
    const auto disk = OnDisk();
    const bool onDisk = disk.count("probe") && disk.at("probe") == std::to_string(probe);
    EXPECT_EQ(onDisk, c.flushed);
    // Commits whatever this moment left pending, so the next case begins with nothing but its own
    // probe unwritten.
    GameController::Save();
  }
}

}  // namespace
}  // namespace game
