/*
 * Keeps the three mission slots filled and carries them through draw, progress, expiry and
 * storage. Start restores saved records or draws new ones through RandomMission; after that
 * HitPlayer, KilledPlayer and EquippedItem turn match events into goals for ProgressMissions.
 * Progress stays in activeMissions until SaveMissions writes it to PlayerPrefs. A slot's end time
 * has its own preference, apart from the mission record, so a replacement continues the same
 * schedule. SetupRun belongs before a match's first hit, because it clears the hit and item
 * tracking.
 */
#include "game/progression/missions/MissionsManager.h"

#include <charconv>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/Notifications.h"

namespace game {

using namespace engine;

MF_COMPONENT(MissionsManager);

engine::Ref<MissionsManager> MissionsManager::instance_;

namespace {

constexpr double kHour = 3600;

// Rows are matched to goals by position alone, so a goal inserted or moved in MissionGoal needs
// the same change here. Positions 1 and 15 share one text.
struct GoalText {
  const char* id;
  bool plural;
};

// Index = goal number.
constexpr GoalText kGoalTexts[] = {
    {"mf_227", true},  {"mf_228", true},  {"mf_231", true},  {"mf_229", true},  {"mf_230", true},
    {"mf_232", true},  {"mf_233", true},  {"mf_234", true},  {"mf_235", true},  {"mf_236", true},
    {"mf_237", true},  {"mf_238", true},  {"mf_239", false}, {"mf_240", false}, {"mf_241", true},
    {"mf_228", true},  {"mf_242", true},  {"mf_243", true},  {"mf_244", true},  {"mf_245", true},
    {"mf_246", false}, {"mf_247", false}, {"mf_248", false}, {"mf_249", false}, {"mf_250", false},
    {"mf_251", true},  {"mf_252", true},  {"mf_253", true},  {"mf_254", true},  {"mf_260", false},
};

// The whole text has to be one number: "12x" stops at the x and fails, and so does a value beyond
// 64 bits, so a damaged preference reads as absent.
std::optional<std::int64_t> ParseInt64(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
  return value;
}

void StoreFileTime(const std::string& key, const LocalDate& date) {
  if (const auto fileTime = date.ToFileTime()) PlayerPrefs::SetString(key, std::to_string(*fileTime));
}

}  // namespace

MissionsManager::MissionsManager() {
  using G = MissionGoal;
  auto row = [](G goal, bool globalOnly, int minG, int maxG, int minR, int maxR) {
    return MissionConstraint{goal, globalOnly, minG, maxG, minR, maxR, 1};
  };
  // The two number pairs are the amount ranges for global and for one-match scope, ends included;
  // the second is read only where the flag is false. Weight 1 throughout gives the 28 rows equal
  // odds.
  missionConstraints = {
      row(G::KILLS, false, 5, 15, 2, 4),          row(G::PISTOL_KILLS, false, 2, 5, 1, 1),
      row(G::SMG_KILLS, false, 3, 10, 1, 3),      row(G::SHOTGUN_KILLS, false, 3, 10, 1, 3),
      row(G::RIFLE_KILLS, false, 3, 10, 1, 3),    row(G::GRENADE_KILLS, true, 1, 3, 0, 0),
      row(G::HEALS, false, 2, 6, 1, 2),           row(G::WIN_ONLINE, true, 1, 3, 0, 0),
      row(G::WIN_EASY, true, 1, 5, 0, 0),         row(G::WIN_MEDIUM, true, 1, 4, 0, 0),
      row(G::WIN_HARD, true, 1, 4, 0, 0),         row(G::WIN_PRO, true, 1, 3, 0, 0),
      row(G::GEAR_SCORE, true, 50, 65, 0, 0),     row(G::XP, true, 200, 400, 0, 0),
      row(G::EQUIP_RARE, false, 5, 15, 1, 2),     row(G::EQUIP_SMG, false, 3, 9, 1, 2),
      row(G::EQUIP_SHOTGUN, false, 3, 9, 1, 2),   row(G::EQUIP_RIFLE, false, 3, 9, 1, 2),
      row(G::COINS, true, 100, 500, 4, 10),       row(G::EQUIP_HEAD, true, 3, 6, 0, 0),
      row(G::EQUIP_FACE, true, 3, 6, 0, 0),       row(G::EQUIP_CHEST, true, 3, 6, 0, 0),
      row(G::EQUIP_LEGS, true, 3, 6, 0, 0),       row(G::EQUIP_FEET, true, 3, 6, 0, 0),
      row(G::EQUIP_BACKPACK, true, 3, 6, 0, 0),   row(G::EQUIP_HEALTH, false, 3, 6, 1, 2),
      row(G::EQUIP_GRENADE, false, 3, 6, 1, 2),   row(G::OPEN_LOOT, true, 2, 4, 0, 0),
  };
}

void MissionsManager::Describe(TypeBuilder& t) {
  t.Method("AcceptNotifications", &MissionsManager::AcceptNotifications)
      .Method("PromptNotifications", &MissionsManager::PromptNotifications);
}

std::string MissionsManager::GoalTextId(MissionGoal goal) {
  const auto i = static_cast<std::int32_t>(goal);
  if (i < 0 || i >= static_cast<std::int32_t>(std::size(kGoalTexts))) return "";
  return kGoalTexts[i].id;
}

bool MissionsManager::GoalHasPlural(MissionGoal goal) {
  const auto i = static_cast<std::int32_t>(goal);
  return i >= 0 && i < static_cast<std::int32_t>(std::size(kGoalTexts)) && kGoalTexts[i].plural;
}

std::string MissionsManager::EndTimeKey(int slot) { return Str("lastMissionEndTime", slot); }
std::string MissionsManager::MissionKey(int slot) { return Str("activeMission", slot); }

void MissionsManager::Start() {
  const LocalDate now = LocalDate::Now();
  // Stores now minus 17, 11 and 5 hours for slots 0, 1 and 2, a cycle short of the wanted ends,
  // because NextEndTime adds the cycle. Existing times are kept, so later launches do not restart
  // the schedule.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (PlayerPrefs::HasKey(EndTimeKey(slot))) continue;
    // With the 23-hour cycle the first end times fall 6, 12 and 18 hours after the first launch.
    if (const auto base = now.AddSeconds(-(17.0 - 6.0 * slot) * kHour)) StoreFileTime(EndTimeKey(slot), *base);
  }
  Object::DontDestroyOnLoad(&gameObject());
  instance_ = this;
  numCompletedMissions = PlayerPrefs::GetInt("numCompletedMissions", 0);
  for (int slot = 0; slot < kSlots; ++slot) {
    MissionPtr stored;
    if (PlayerPrefs::HasKey(MissionKey(slot))) stored = Mission::UnMarshal(PlayerPrefs::GetString(MissionKey(slot)));
    if (stored) {
      stored->slot = slot;
      activeMissions[slot] = stored;
      continue;
    }
    // Reached when there is no record or the record did not load. The first case yields the slot's
    // fixed opening mission, the second a draw from the table.
    MissionPtr fresh = RandomMission(slot, 0);
    activeMissions[slot] = fresh;
    fresh->SetTimer();
    // Missions made at start-up are already accepted and pay no accept bonus.
    fresh->Start();
  }
  SaveMissions();
  for (const MissionPtr& m : activeMissions)
    if (m) Debug::Log(Str("Mission ", m->slot, ": ", m->Stringify(1)));
  if (PlayerPrefs::GetInt("notificationsAccepted", 0) == 1) DoNotifications();
}

void MissionsManager::OnDestroy() {
  // Another manager being destroyed must not clear the pointer to the registered one.
  if (instance_.get() == this) instance_.Reset();
}

void MissionsManager::OnApplicationPause(bool paused) {
  // ProgressMissions changes memory only, and a mobile app can be ended while paused without a
  // quit call.
  if (paused) SaveMissions();
}

void MissionsManager::OnApplicationQuit() { SaveMissions(); }

void MissionsManager::ProgressMissions(MissionGoal goalType, int amount) {
  if (amount <= 0) return;
  if (MatchManager::Instance() && MatchManager::isInTutorial && goalType != MissionGoal::PLAY_TUTORIAL) return;
  for (const MissionPtr& m : activeMissions) {
    // Skipping completed missions also keeps the counter right: the call that reaches the goal
    // adds one, and later calls stop here.
    if (!m || m->goal != goalType || !m->started || m->IsCompleted()) continue;
    m->Progress(amount);
    if (m->IsCompleted()) ++numCompletedMissions;
  }
}

void MissionsManager::SetupRun() {
  for (const MissionPtr& m : activeMissions)
    if (m) m->Reset();
  equippedIds.clear();
  hitPlayers.clear();
}

void MissionsManager::HitPlayer(const NetPlayer& victim, int aiNetViewId, MissionGoal type) {
  if (!victim) return;
  // The colon keeps ids 1 and 23 apart from 12 and 3. A later hit overwrites the entry, so the
  // last weapon gets the kill.
  hitPlayers[Str(victim.id(), ":", aiNetViewId)] = type;
}

void MissionsManager::KilledPlayer(const NetPlayer& victim, int aiNetViewId) {
  if (!victim) return;
  const std::string key = Str(victim.id(), ":", aiNetViewId);
  const auto hit = hitPlayers.find(key);
  if (hit == hitPlayers.end()) return;
  const MissionGoal goal = hit->second;
  Debug::Log(Str("Killed player ", key, " with ", static_cast<int>(goal)));
  ProgressMissions(goal, 1);
  ProgressMissions(MissionGoal::KILLS, 1);
}

void MissionsManager::EquippedItem(MissionGoal type, Rarity rarity, int id) {
  if (std::find(equippedIds.begin(), equippedIds.end(), id) != equippedIds.end()) return;
  equippedIds.push_back(id);
  if (rarity == Rarity::RARE) ProgressMissions(MissionGoal::EQUIP_RARE, 1);
  ProgressMissions(type, 1);
}

MissionsManager::MissionPtr MissionsManager::GetActiveMissionPtr(int num) const {
  if (num < 0 || num >= kSlots) return nullptr;
  return activeMissions[num];
}

MissionsManager::Mission* MissionsManager::GetActiveMission(int num) const { return GetActiveMissionPtr(num).get(); }

MissionsManager::MissionPtr MissionsManager::ReplaceMission(int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  // Drawn while the old mission still fills the slot, so its goal counts as taken and is avoided
  // as long as redraws last.
  MissionPtr fresh = RandomMission(slot, 0);
  activeMissions[slot] = fresh;
  fresh->_endDate = NextEndTime(slot);
  if (PlayerPrefs::HasKey("notificationsAccepted")) DoNotifications();
  SaveMissions();
  return fresh;
}

void MissionsManager::SaveMissions() {
  PlayerPrefs::SetInt("numCompletedMissions", numCompletedMissions);
  for (int slot = 0; slot < kSlots; ++slot) {
    // An empty slot must not gain a key: if a save happens while Start is still filling slots, the
    // later ones can still be recognised as new by RandomMission.
    if (!activeMissions[slot]) continue;
    const std::string json = activeMissions[slot]->Marshal();
    if (!json.empty()) PlayerPrefs::SetString(MissionKey(slot), json);
  }
  PlayerPrefs::Save();
}

void MissionsManager::DoNotifications() {
  Notifications::RegisterForNotifications();
  // Cancelling first lets repeated calls rebuild the schedule instead of piling up reminders. It
  // drops the return reminders too, so they are added again afterwards.
  Notifications::CancelAllNotifications();
  Notifications::SetUpReturnNotifications();
  const LocalDate now = LocalDate::Now();
  LocalDate best = now;
  for (const MissionPtr& m : activeMissions) {
    if (!m || !(m->_endDate > now)) continue;
    // While best equals now, no future end has been found; from then on the earliest one wins.
    if (best == now || m->_endDate < best) best = m->_endDate;
  }
  if (best == now) return;
  const double minutes = std::trunc(now.SecondsUntil(best) / 60.0);
  Notifications::SetLocalNotification("You have a new mission available!", static_cast<int>(minutes), true);
}

void MissionsManager::AcceptNotifications() {
  PlayerPrefs::SetInt("notificationsAccepted", 1);
  DoNotifications();
}

// Moves the slot's stored end on by one or more cycles, writes it back and returns it. A second
// call advances it again, so call it once per new mission. Counting from the stored time rather
// than from now preserves the slot's rhythm however late the mission is replaced.
LocalDate MissionsManager::NextEndTime(int slot) {
  const LocalDate now = LocalDate::Now();
  LocalDate base = now.AddSeconds((slot + 1) * 6 * kHour).value_or(now);
  std::optional<LocalDate> end;
  if (PlayerPrefs::HasKey(EndTimeKey(slot)))
    if (const auto stored = ParseInt64(PlayerPrefs::GetString(EndTimeKey(slot))))
      // A stored date the calendar cannot hold reads as unparsable.
      if (const auto date = LocalDate::FromFileTime(*stored))
        if ((end = date->AddSeconds(kCycleHours * kHour))) base = *date;
  // Without a usable stored time, slots 0, 1 and 2 end 29, 35 and 41 hours from now.
  if (!end) end = base.AddSeconds(kCycleHours * kHour);
  if (!end) end = now;
  if (!(*end > now)) {
    // Whole cycles at once: a date stored long ago needs no loop of a step per cycle.
    const double cycle = kCycleHours * kHour;
    // An end 50 hours past gives floor(50 / 23) + 1 = 3 cycles, or 69 hours, which lands 19 hours
    // ahead. An exact multiple still moves beyond now: 46 hours past also gives 3 cycles, 23 hours
    // ahead.
    auto next = end->AddSeconds((std::floor(end->SecondsUntil(now) / cycle) + 1) * cycle);
    if (next && !(*next > now)) next = next->AddSeconds(cycle);
    end = next && *next > now ? *next : now.AddSeconds(cycle).value_or(now);
  }
  StoreFileTime(EndTimeKey(slot), *end);
  return *end;
}

MissionsManager::MissionPtr MissionsManager::RandomMission(int slot, int recursion) {
  // A slot with no saved record gets a fixed first mission with its reward set directly, so
  // neither the table nor SetReward is involved.
  if (slot >= 0 && slot < kSlots && !PlayerPrefs::HasKey(MissionKey(slot))) {
    MissionPtr first;
    if (slot == 0)
      first = std::make_shared<Mission>(
          slot, GameController::HasDoneTutorial() ? MissionGoal::EQUIP_RARE : MissionGoal::PLAY_TUTORIAL,
          MissionScope::GLOBAL, 1, 0);
    else if (slot == 1)
      first = std::make_shared<Mission>(slot, MissionGoal::OPEN_LOOT, MissionScope::GLOBAL, 1, 0);
    else
      first = std::make_shared<Mission>(slot, MissionGoal::KILLS, MissionScope::GLOBAL, 3, 0);
    first->isRewardGems = slot == 2;
    first->rewardValue = slot == 2 ? 1 : 30;
    return first;
  }

  int total = 0;
  for (const MissionConstraint& c : missionConstraints) total += c.weight;
  // The upper bound is exclusive. With 28 rows of weight 1, r = 0 stops at KILLS, where running
  // reaches 1, and r = 27 stops at OPEN_LOOT, where it reaches 28.
  const int r = Random::Range(0, total);
  const MissionConstraint* chosen = missionConstraints.empty() ? nullptr : &missionConstraints.back();
  int running = 0;
  for (const MissionConstraint& c : missionConstraints) {
    running += c.weight;
    if (running > r) {
      chosen = &c;
      break;
    }
  }
  const MissionConstraint row = chosen ? *chosen : MissionConstraint{};

  MissionScope scope = MissionScope::GLOBAL;
  int minAmount = row.minGlobalGoal, maxAmount = row.maxGlobalGoal;
  if (!row.globalScopeOnly && Random::Range(0, 2) == 1) {
    scope = MissionScope::MATCH;
    minAmount = row.minRunGoal;
    maxAmount = row.maxRunGoal;
  }
  // An amount below 1 could never be shown as a goal; the table never holds one.
  const int amount = std::max(1, Random::Range(minAmount, maxAmount + 1));
  auto m = std::make_shared<Mission>(slot, row.goal, scope, amount, 0);
  // A goal of 1 has no partial progress for a new match to wipe, so the one-match limit would
  // change nothing. PISTOL_KILLS, with a match range of 1 to 1, therefore ends up GLOBAL either
  // way.
  if (amount == 1) m->scope = MissionScope::GLOBAL;

  // Draws at recursion 0 to 9 are rejected if a slot already holds the goal. The eleventh is kept
  // whatever it is, which bounds the recursion.
  if (recursion <= 9) {
    for (const MissionPtr& other : activeMissions)
      if (other && other->goal == m->goal) return RandomMission(slot, recursion + 1);
  }
  m->SetReward(missionConstraints);
  return m;
}

}  // namespace game
