// The missions of a fresh profile, their stored records and reload, the end-time grid of each
// slot, expiry, claims and the reminders, all on the fake date clock.
#include <gtest/gtest.h>

#include <limits>

#include "engine/json/Json.h"
#include "game/core/profile/GameController.h"
#include "MissionsFixture.h"

namespace game {
namespace {

using G = MissionGoal;
using engine::PlayerPrefs;

// Follows missions through the preferences: a test launches a manager, changes missions or stored
// text, moves the fake clock or relaunches, and checks the live object against the stored string.
// A slot has a mission record and, under a separate key, an end time from which its later end
// times are stepped. Kill followed by Launch acts as a restart that keeps the preferences, while
// wiping them first brings back the first missions.
class MissionsStoreTest : public MissionsFixture {};

TEST_F(MissionsStoreTest, AFreshProfileStartsWithTheThreeFirstMissionsAccepted) {
  // Both rounds start from empty preferences, so the tutorial flag is their only difference, and
  // it changes nothing but the goal of slot 0.
  for (bool tutorialDone : {false, true}) {
    SCOPED_TRACE(tutorialDone);
    PlayerPrefs::DeleteAll();
    if (tutorialDone) PlayerPrefs::SetInt("didTutorial", 1);
    MissionsManager* missions = Launch();
    struct Want {
      G goal;
      int amount;
      bool gems;
      int reward;
      double hours;
    };
    // The ends lie 6, 12 and 18 hours ahead, that is 6 * (slot + 1), so the slots run out one
    // after another. Slot 2 alone pays in gems.
    const Want want[] = {{tutorialDone ? G::EQUIP_RARE : G::PLAY_TUTORIAL, 1, false, 30, 6},
                         {G::OPEN_LOOT, 1, false, 30, 12},
                         {G::KILLS, 3, true, 1, 18}};
    for (int slot = 0; slot < 3; ++slot) {
      const auto* m = missions->GetActiveMission(slot);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->slot, slot);
      EXPECT_EQ(m->goal, want[slot].goal);
      EXPECT_EQ(m->goalAmount, want[slot].amount);
      EXPECT_EQ(m->scope, MissionScope::GLOBAL);
      EXPECT_EQ(m->goalProgress, 0);
      EXPECT_TRUE(m->started);
      EXPECT_FALSE(m->claimed);
      EXPECT_EQ(m->isRewardGems, want[slot].gems);
      EXPECT_EQ(m->rewardValue, want[slot].reward);
      // The accept value is not fixed, so the check takes any of the four allowed ones.
      EXPECT_TRUE(m->acceptValue == 3 || m->acceptValue == 5 || m->acceptValue == 7 || m->acceptValue == 9);
      EXPECT_NEAR(HoursUntil(m->_endDate), want[slot].hours, 1e-6);
      // The end is stored a second time under the slot's own key, as a decimal file time, because
      // NextEndTime continues from that key.
      EXPECT_EQ(PlayerPrefs::GetString(MissionsManager::EndTimeKey(slot)), std::to_string(*m->_endDate.ToFileTime()));
    }
    EXPECT_EQ(missions->GetActiveMission(-1), nullptr);
    EXPECT_EQ(missions->GetActiveMission(3), nullptr);
    // Removes this round's manager, so that the next round launches without it.
    engine::World::Clear();
  }
}

TEST_F(MissionsStoreTest, MissionsSurviveARestartAsStored) {
  MissionsManager* missions = Launch();
  missions->ProgressMissions(G::KILLS, 2);
  // Makes sure the progress is in the preferences before the manager goes away.
  missions->SaveMissions();
  std::vector<std::string> before;
  for (int slot = 0; slot < 3; ++slot) before.push_back(missions->activeMissions[slot]->Marshal());

  Kill();
  AdvanceHours(1);
  missions = Launch();
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(missions->activeMissions[slot]->Marshal(), before[slot]);
  EXPECT_EQ(missions->GetActiveMission(2)->goalProgress, 2);
  // The end is a fixed moment, not a remaining time: 6 hours at the first launch less 1 hour away
  // leaves 5.
  EXPECT_NEAR(HoursUntil(missions->GetActiveMission(0)->_endDate), 5, 1e-6);
}

TEST_F(MissionsStoreTest, TheStoredRecordHasTheFieldsInOrderWithAFileTimeEndDate) {
  MissionsManager* missions = Launch();
  const auto* m = missions->GetActiveMission(1);
  const std::string json = PlayerPrefs::GetString("activeMission1");
  // Goal and scope are stored as numbers, here 28 for OPEN_LOOT and 0 for GLOBAL. Renumbering
  // either enum would change the meaning of records already stored.
  EXPECT_EQ(json, engine::Str("{\"slot\":1,\"goal\":28,\"scope\":0,\"goalAmount\":1,\"goalProgress\":0,\"started\":true,"
                              "\"claimed\":false,\"endDate\":",
                              *m->_endDate.ToFileTime(), ",\"isRewardGems\":false,\"rewardValue\":30,\"acceptValue\":",
                              m->acceptValue, "}"));
}

TEST_F(MissionsStoreTest, AnUnreadableStoredMissionIsReplacedByAStartedDraw) {
  Launch();
  Kill();
  // The texts fail in different ways: no JSON at all, a goal given by name, numbers that are not
  // accepted for goal, scope or amount, and end dates that are negative or beyond the calendar.
  const std::string broken[] = {"", "not json", "{\"goal\":\"KILLS\"}", "{\"goal\":31}", "{\"goalAmount\":0}",
                                "{\"scope\":2}", "{\"endDate\":-5}", "{\"endDate\":9223372036854775807}"};
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    PlayerPrefs::SetString("activeMission0", text);
    MissionsManager* missions = Launch();
    const auto* m = missions->GetActiveMission(0);
    ASSERT_NE(m, nullptr);
    // A replacement for a broken record is started at once, unlike the one drawn by
    // ReplaceMission, which still has to be accepted.
    EXPECT_TRUE(m->started);
    EXPECT_NE(m->goal, G::PLAY_TUTORIAL) << "the key exists: not a first mission";
    EXPECT_NE(PlayerPrefs::GetString("activeMission0"), text) << "saved at once";
    engine::World::Clear();
  }
}

TEST_F(MissionsStoreTest, NextEndTimeKeepsEachSlotOnItsOwnGrid) {
  // The fake clock stands still, so the stored ends and the results are measured from the same
  // moment.
  const LocalDate now = LocalDate::Now();
  const std::string key = MissionsManager::EndTimeKey(1);
  struct Case {
    const char* why;
    // No value means that the key is deleted before the call, which is a different case from a
    // stored empty text.
    std::optional<std::string> stored;
    double hoursFromNow;
  };
  const auto stored = [&](double hours) { return std::to_string(*HoursFromNow(hours).ToFileTime()); };
  // The result is the stored end plus whole cycles of 23 hours, at least one, until it is later
  // than now. From -50 the steps give -27, -4 and 19; from -23 the first gives 0, which is not
  // later than now, so a second gives 23; from 1 a single step gives 24. Unusable text counts as
  // an end 12 hours ahead and so gives 35.
  const Case cases[] = {
      {"absent: 12 h from now, plus a cycle", std::nullopt, 12 + 23},
      {"garbage", std::string("12ab"), 12 + 23},
      {"empty", std::string(""), 12 + 23},
      {"out of the calendar", std::string("9223372036854775807"), 12 + 23},
      {"negative", std::string("-1"), 12 + 23},
      {"50 h late: the third step", stored(-50), 19},
      {"an end equal to now moves a whole cycle", stored(-23), 23},
      {"an hour ahead", stored(1), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.stored)
      PlayerPrefs::SetString(key, *c.stored);
    else
      PlayerPrefs::DeleteKey(key);
    const LocalDate end = MissionsManager::NextEndTime(1);
    EXPECT_NEAR(now.SecondsUntil(end) / kHour, c.hoursFromNow, 1e-6);
    // The new end is written back, so the next call steps on from it.
    EXPECT_EQ(PlayerPrefs::GetString(key), std::to_string(*end.ToFileTime()));
  }
  // 300 years are 2,628,000 hours, over 114,000 cycles, so the stepping must not give up after a
  // limited number of rounds.
  PlayerPrefs::SetString(key, std::to_string(*HoursFromNow(-24.0 * 365 * 300).ToFileTime()));
  EXPECT_GT(now.SecondsUntil(MissionsManager::NextEndTime(1)), 0) << "centuries late still lands in the future";
}

TEST_F(MissionsStoreTest, AnExpiredSlotIsRedrawnWhateverItsState) {
  MissionsManager* missions = Launch();
  auto* m = missions->GetActiveMission(0);
  // Completes the slot's mission, whose goal amount is 1, so the redraw below replaces a finished
  // but unclaimed mission.
  m->goalProgress = 1;
  AdvanceHours(6);
  EXPECT_FALSE(m->TimeIsUp()) << "the end itself is not past";
  // 0.001 hours are 3.6 seconds, enough to be past the end.
  AdvanceHours(0.001);
  EXPECT_TRUE(m->TimeIsUp());
  const auto fresh = missions->ReplaceMission(0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->started);
  EXPECT_EQ(fresh->goalProgress, 0);
  // The new end counts from the old end and not from now: that was 0.001 hours ago, so 23 hours on
  // from it leaves 22.999.
  EXPECT_NEAR(HoursUntil(fresh->_endDate), 23 - 0.001, 1e-6);
  EXPECT_EQ(PlayerPrefs::GetString("activeMission0"), fresh->Marshal());
  EXPECT_EQ(missions->ReplaceMission(3), nullptr);
}

TEST_F(MissionsStoreTest, OnlyTheFirstClaimPaysAndItIsStored) {
  MissionsManager* missions = Launch();
  auto* m = missions->GetActiveMission(1);
  missions->ProgressMissions(G::OPEN_LOOT, 1);
  EXPECT_TRUE(m->Claim());
  EXPECT_FALSE(m->Claim());
  // Nothing saves between the claim and the restart, so Claim has to store its result itself;
  // otherwise a relaunch would let the reward be paid again.
  Kill();
  missions = Launch();
  EXPECT_TRUE(missions->GetActiveMission(1)->claimed);
  EXPECT_FALSE(missions->GetActiveMission(1)->Claim());
}

TEST_F(MissionsStoreTest, RemindersAnnounceTheNextEndOnceAccepted) {
  MissionsManager* missions = Launch();
  EXPECT_TRUE(services->notifications->scheduled().empty()) << "not accepted yet";
  missions->AcceptNotifications();
  EXPECT_EQ(PlayerPrefs::GetInt("notificationsAccepted"), 1);
  // Refers to the service's own list, so the checks after the redraw see the new reminders without
  // fetching it again.
  const auto& s = services->notifications->scheduled();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].notification.text, "Come join the fight!");
  // Delays are in seconds, written here from minutes: 10080 minutes are 7 days and 43200 are 30
  // days.
  EXPECT_EQ(s[0].notification.delaySeconds, 10080 * 60.0);
  EXPECT_EQ(s[1].notification.text, "The battle waits for you! Come join the fight!");
  EXPECT_EQ(s[1].notification.delaySeconds, 43200 * 60.0);
  EXPECT_EQ(s[2].notification.title, "You have a new mission available!");
  EXPECT_EQ(s[2].notification.text, "You have a new mission available!");
  // Slot 0 ends first, 6 hours after the launch, and the clock has not moved since.
  EXPECT_EQ(s[2].notification.delaySeconds, 6 * 60 * 60.0);
  EXPECT_EQ(s[2].notification.smallIcon, "bell");

  // Slot 0 ended half an hour ago and is redrawn to end at 6 + 23 = 29 hours. Slot 1 is now the
  // nearest: 12 - 6.5 = 5.5 hours.
  AdvanceHours(6.5);
  missions->ReplaceMission(0);
  ASSERT_EQ(s.size(), 3u) << "rescheduled, not added to";
  EXPECT_EQ(s[2].notification.delaySeconds, 330 * 60.0) << "slot 1 ends next, in 5 h 30 m";
}

}  // namespace
}  // namespace game
