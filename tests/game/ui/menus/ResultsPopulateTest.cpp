// Filling the results screen: the score, coins and gear text of a match, and what it books
// (statistics, missions, the running score total) once per match.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "ResultsFixture.h"

namespace game {
namespace {

using engine::PlayerPrefs;
using G = MissionGoal;
using S = MenuMatchOverMP;

// Checks the results arithmetic first through static functions, then through Populate on a real
// screen. Populate takes the kills from the match controller and the gear from the local avatar,
// writes the labels, and books statistics, missions and the running score. The donePopulate flag
// guards the booking, so a test that fills the same screen again for another match must clear it
// by hand.
class ResultsPopulateTest : public ResultsFixture {};

// The rows fit a sum of three parts: 100 times the share of others outlived, the weight times
// kills per other player, and 50 times the gear share. For 7 of 14 that is 100*7/13 + 50*2/13 +
// 50*40/270 = 53.85 + 7.69 + 7.41 = 68.95, so 69. The result is held between 5 and 250, and halves
// go to the even number: 12.5 gives 12 and 37.5 gives 38.
TEST(ResultsScore, ScoreCoinsAndGearShareFollowTheTable) {
  struct Case {
    const char* why;
    int rank, outOf, kills, weight;
    S::Gear gear;
    int score, gearPercent, coinsLevel0, coinsLevel5;
  };
  const Case cases[] = {
      {"HARD 1 of 14: 298.15 clamped", 1, 14, 13, 150, {260, 270}, 250, 97, 25, 50},
      {"EASY 7 of 14: 68.95", 7, 14, 2, 50, {40, 270}, 69, 15, 6, 13},
      {"last of 14, nothing: raw 0", 14, 14, 0, 100, {0, 270}, 5, 0, 0, 1},
      {"alone in the room: gear only", 1, 1, 0, 100, {270, 270}, 50, 100, 5, 10},
      {"alone, no gear", 1, 1, 3, 100, {0, 270}, 5, 0, 0, 1},
      {"a half goes down to even", 1, 1, 0, 100, {5, 20}, 12, 25, 1, 2},
      {"a half goes up to even", 1, 1, 0, 100, {15, 20}, 38, 75, 3, 7},
      {"no gear slots at all", 2, 2, 0, 100, {0, 0}, 5, 0, 0, 1},
      {"kills beyond the others count once each", 2, 3, 9, 200, {0, 270}, 250, 0, 25, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const int score = S::MatchScore(c.rank, c.outOf, c.kills, c.weight, c.gear);
    EXPECT_EQ(score, c.score);
    // The shown share is rounded up: 260/270 is 96.3 and gives 97, 40/270 is 14.8 and gives 15.
    EXPECT_EQ(S::GearPercent(c.gear), c.gearPercent);
    // Whole-number division drops the rest: a score of 69 pays 6 coins at level 0 and 13 at level
    // 5, and the lowest score of 5 pays 0 or 1.
    EXPECT_EQ(score / 10, c.coinsLevel0);
    EXPECT_EQ(score / 5, c.coinsLevel5);
  }
}

TEST(ResultsScore, KillWeightByModeAndDifficulty) {
  const std::pair<Difficulty, int> offline[] = {
      {Difficulty::EASY, 50}, {Difficulty::MEDIUM, 100}, {Difficulty::HARD, 150}, {Difficulty::PRO, 200}};
  for (auto [d, w] : offline) {
    EXPECT_EQ(S::KillWeight(true, d), w);
    // With the first argument false the difficulty has no effect and a kill weighs 100.
    EXPECT_EQ(S::KillWeight(false, d), 100);
  }
  // A value outside the enum must still give a weight, and it gets the same as PRO.
  EXPECT_EQ(S::KillWeight(true, static_cast<Difficulty>(7)), 200);
}

// Common, uncommon and rare count 10, 20 and 30, and a pistol counts ten less, so an uncommon head
// and an uncommon pistol make 20 + 10 = 30. An empty slot adds no points.
TEST_F(ResultsPopulateTest, GearPointsCountEverySlotAndPistolsLessTen) {
  using T = Gun::Type;
  struct Case {
    const char* why;
    std::optional<Rarity> head;
    Gun::DescriptorPtr pistol;
    int points;
  };
  const Case cases[] = {
      {"common pistol", std::nullopt, GunOf(T::PISTOL, Rarity::COMMON), 0},
      {"rare pistol", std::nullopt, GunOf(T::PISTOL, Rarity::RARE), 20},
      {"no pistol", std::nullopt, nullptr, 0},
      {"uncommon head, uncommon pistol", Rarity::UNCOMMON, GunOf(T::PISTOL, Rarity::UNCOMMON), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Empty slots still count towards the maximum: five of armor and four guns at 30 each make
    // 270.
    std::vector<std::optional<Clothing::ClothingComboDescriptor>> armor(5);
    if (c.head) armor[0] = Combo(*c.head);
    const S::Gear g = S::GearScore(armor, {c.pistol, nullptr, nullptr, nullptr});
    EXPECT_EQ(g.points, c.points);
    EXPECT_EQ(g.maximum, 270);
  }
  // The maximum follows the lengths of the lists passed in: no armor slots and one gun give 30.
  const S::Gear rifle = S::GearScore({}, {GunOf(T::RIFLE, Rarity::COMMON)});
  EXPECT_EQ(rifle.points, 10);
  EXPECT_EQ(rifle.maximum, 30);
}

// Nine rare pieces make 9*30 - 10 = 260 of 270 points. With first place and 13 kills of 13 others
// at weight 150, the raw 298.15 is cut to 250, which pays 250/5 = 50 coins at multiplier level 5.
TEST_F(ResultsPopulateTest, AWinOnHardIsScoredAndBookedOnce) {
  GameController::difficulty = Difficulty::HARD;
  GameController::coinMultLevel = 5;
  Match(13);
  NetworkedPlayer* me = Avatar(true);
  me->headDescriptor = me->faceDescriptor = me->bodyDescriptor = me->legsDescriptor = me->feetDescriptor =
      Combo(Rarity::RARE);
  me->pistolDescriptor = GunOf(Gun::Type::PISTOL, Rarity::RARE);
  me->smgDescriptor = GunOf(Gun::Type::SMG, Rarity::RARE);
  me->shotgunDescriptor = GunOf(Gun::Type::SHOTGUN, Rarity::RARE);
  me->rifleDescriptor = GunOf(Gun::Type::RIFLE, Rarity::RARE);
  const auto win = Hold(0, G::WIN_HARD, 3);
  const auto gear = Hold(1, G::GEAR_SCORE, 500);
  const auto xp = Hold(2, G::XP, 1000);
  // Starting at 40 shows that the score is added to the stored value, 40 + 250 = 290, and does not
  // replace it.
  PlayerPrefs::SetInt("highScore", 40);

  screen->Populate(1, 14);
  EXPECT_EQ(TextOf(screen->rankValueText), "1/14");
  EXPECT_EQ(TextOf(screen->killsLabelText), "<color=#9FB7CDFF>HARD</color> Kills");
  EXPECT_EQ(TextOf(screen->killCountValueText), "13");
  EXPECT_EQ(TextOf(screen->gearValueText), "97%");
  EXPECT_EQ(TextOf(screen->scoreValueText), "SCORE: 250");
  EXPECT_EQ(TextOf(screen->coinsValueText), "50");
  EXPECT_EQ(TextOf(screen->coinsCalcText), "SCORE/5 =");
  EXPECT_EQ(MenuMatchOverMP::coinsCollected, 50);
  EXPECT_EQ(screen->placement, 1);
  EXPECT_TRUE(screen->donePopulate);

  // Comparing the whole struct also proves that no other counter moved.
  GameController::Stats want;
  want.offlineHardWins = 1;
  want.offlineKills = 13;
  want.offlineMatches = 1;
  EXPECT_EQ(GameController::playerStats, want);
  EXPECT_EQ(engine::json::Read<GameController::Stats>(PlayerPrefs::GetString("playerStats")), want);
  EXPECT_EQ(win->goalProgress, 1);
  EXPECT_EQ(gear->goalProgress, 260) << "the raw points, not the share";
  EXPECT_EQ(xp->goalProgress, 250);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 290);

  // The different rank makes an accepted second fill visible in the label as well as in the
  // totals.
  screen->Populate(2, 14);
  EXPECT_EQ(TextOf(screen->rankValueText), "1/14");
  EXPECT_EQ(GameController::playerStats, want);
  EXPECT_EQ(xp->goalProgress, 250);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 290);
}

// Without a spawn the labels show dashes and no statistics are stored, yet the win and gear
// missions still advance. The XP mission and the running score gain nothing.
TEST_F(ResultsPopulateTest, ANeverSpawnedPlayerScoresNothingButStillMeetsTheMissions) {
  Match(0);
  NetworkedPlayer* me = Avatar(false);
  me->rifleDescriptor = GunOf(Gun::Type::RIFLE, Rarity::UNCOMMON);
  const auto win = Hold(0, G::WIN_MEDIUM, 3);
  const auto gear = Hold(1, G::GEAR_SCORE, 500);
  const auto xp = Hold(2, G::XP, 1000);
  // A leftover from an earlier match, which the fill must overwrite with 0 so that it is not
  // credited again.
  MenuMatchOverMP::coinsCollected = 4;

  screen->Populate(1, 14);
  EXPECT_EQ(TextOf(screen->killCountValueText), "--");
  EXPECT_EQ(TextOf(screen->gearValueText), "--");
  EXPECT_EQ(TextOf(screen->scoreValueText), "SCORE: --");
  EXPECT_EQ(TextOf(screen->coinsValueText), "0");
  EXPECT_EQ(TextOf(screen->coinsCalcText), "SCORE/10 =");
  EXPECT_EQ(MenuMatchOverMP::coinsCollected, 0);
  EXPECT_EQ(screen->placement, 0);
  EXPECT_EQ(GameController::playerStats, GameController::Stats{});
  EXPECT_FALSE(PlayerPrefs::HasKey("playerStats"));
  EXPECT_EQ(win->goalProgress, 1);
  EXPECT_EQ(gear->goalProgress, 20) << "a default pistol (0) and the uncommon rifle";
  EXPECT_EQ(xp->goalProgress, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 0);
}

TEST_F(ResultsPopulateTest, NothingIsBookedInTheTutorialOrAfterLeaving) {
  MatchManager* m = Match(3);
  Avatar(true);
  const auto xp = Hold(0, G::XP, 1000);
  MatchManager::isInTutorial = true;
  screen->Populate(1, 5);
  // The tutorial flag is cleared before the second call, so that leaving the match has to stop the
  // fill by itself.
  MatchManager::isInTutorial = false;
  m->hasLeftMatch = true;
  screen->Populate(1, 5);
  EXPECT_FALSE(screen->donePopulate);
  EXPECT_EQ(TextOf(screen->rankValueText), "");
  EXPECT_EQ(GameController::playerStats, GameController::Stats{});
  EXPECT_EQ(xp->goalProgress, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("highScore"));
}

// Second of three counts as a second place, second of two does not, and fourth of nine has no
// place to count. The match and its kills are counted in all three.
TEST_F(ResultsPopulateTest, OnlinePlacesCountInRoomsOfThreeOrMore) {
  engine::net::DefaultClient().SetOfflineMode(false);
  struct Case {
    int rank, outOf;
    GameController::Stats want;
  };
  GameController::Stats second;
  second.onlineSecondPlaces = 1;
  second.onlineMatches = 1;
  second.onlineKills = 2;
  GameController::Stats none;
  none.onlineMatches = 1;
  none.onlineKills = 2;
  const Case cases[] = {{2, 3, second}, {2, 2, none}, {4, 9, none}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    GameController::playerStats = {};
    // The loop reuses one screen, so the guard must be lifted or the second case would be ignored.
    screen->donePopulate = false;
    Match(2);
    Avatar(true);
    const auto win = Hold(0, G::WIN_ONLINE, 3);
    screen->Populate(c.rank, c.outOf);
    EXPECT_EQ(GameController::playerStats, c.want);
    EXPECT_EQ(TextOf(screen->killsLabelText), "Kills");
    EXPECT_EQ(win->goalProgress, 0);
  }
  // The controller and avatar of the last case are still in place; only the statistics, the guard
  // and the mission are renewed.
  GameController::playerStats = {};
  screen->donePopulate = false;
  const auto win = Hold(0, G::WIN_ONLINE, 3);
  screen->Populate(1, 2);
  EXPECT_EQ(win->goalProgress, 1) << "a win online needs only two in the room";
  EXPECT_EQ(GameController::playerStats.onlineFirstPlaces, 0);
}

}  // namespace
}  // namespace game
