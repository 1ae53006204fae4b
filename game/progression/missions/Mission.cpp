// One mission: its progress, reward rule, end time, claim and stored form.
#include <algorithm>

#include "engine/core/StringUtil.h"
#include "engine/core/Random.h"
#include "engine/services/Services.h"
#include "game/core/util/Util.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/text/Localizer.h"

namespace game {

using Mission = MissionsManager::Mission;

// The accept bonus is drawn once here. The weights add up to 6.75, so 5 comes up in about 59% of
// draws and 9 in about 4%.
Mission::Mission(int slot_, MissionGoal goal_, MissionScope scope_, int goalAmount_, int goalProgress_)
    : slot(slot_), goal(goal_), scope(scope_), goalAmount(goalAmount_), goalProgress(goalProgress_) {
  acceptValue = Util::WeightedChoice<int>({2.0f, 4.0f, 0.5f, 0.25f}, {3, 5, 7, 9});
}

void Mission::SetTimer() {
  _endDate = MissionsManager::NextEndTime(slot);
  if (MissionsManager* m = MissionsManager::Instance()) m->SaveMissions();
}

// A completed match mission keeps its progress so that it can still be claimed; global missions
// carry theirs from match to match.
void Mission::Reset() {
  if (scope == MissionScope::MATCH && !IsCompleted()) goalProgress = 0;
}

// Starts from 30 coins, which match missions always keep. A global mission for a listed goal at
// its table row's maximum pays 3 gems; the others, including listed goals below the maximum, may
// be drawn to pay 1 gem instead. scope, goal and goalAmount must be final before the call.
void Mission::SetReward(const std::vector<MissionConstraint>& constraints) {
  isRewardGems = false;
  rewardValue = 30;
  if (scope == MissionScope::MATCH) return;
  switch (goal) {
    case MissionGoal::KILLS:
    case MissionGoal::PISTOL_KILLS:
    case MissionGoal::SMG_KILLS:
    case MissionGoal::SHOTGUN_KILLS:
    case MissionGoal::RIFLE_KILLS:
    case MissionGoal::GRENADE_KILLS:
    case MissionGoal::WIN_ONLINE:
    case MissionGoal::WIN_HARD:
    case MissionGoal::WIN_PRO: {
      const auto row = std::find_if(constraints.begin(), constraints.end(),
                                    [&](const MissionConstraint& c) { return c.goal == goal; });
      if (row != constraints.end() && goalAmount == row->maxGlobalGoal) {
        isRewardGems = true;
        rewardValue = 3;
        return;
      }
      break;
    }
    default: break;
  }
  if (engine::Random::Range(0, 5) == 0) {
    isRewardGems = true;
    rewardValue = 1;
  }
}

void Mission::Progress(int amount) {
  // Widened so a huge report cannot overflow past the goal.
  const std::int64_t sum = std::int64_t(goalProgress) + amount;
  // Progress of 8 out of 10 with a report of 5 ends at 10, not 13.
  goalProgress = static_cast<std::int32_t>(std::min<std::int64_t>(sum, goalAmount));
}

// The comparison is strict: a mission is still valid at the exact moment of its end date.
bool Mission::TimeIsUp() const { return LocalDate::Now() > _endDate; }

// True only for the first call, and the claim is marked and saved before the caller pays, so a
// repeated press finds it taken.
bool Mission::Claim() {
  const bool first = !claimed;
  claimed = true;
  if (MissionsManager* m = MissionsManager::Instance()) m->SaveMissions();
  return first;
}

std::string Mission::Marshal() {
  // _endDate is the working value and endDate its stored form, so they are brought together just
  // before writing. If the conversion fails, endDate keeps its earlier value.
  if (const auto fileTime = _endDate.ToFileTime()) endDate = *fileTime;
  return engine::json::Write(*this);
}

std::shared_ptr<Mission> Mission::UnMarshal(const std::string& json) {
  auto read = engine::json::Read<Mission>(json);
  if (!read) return nullptr;
  // A record the game could not have written counts as no record at all.
  const auto goal = static_cast<std::int32_t>(read->goal);
  if (goal < 0 || goal > static_cast<std::int32_t>(MissionGoal::COUNT)) return nullptr;
  if (read->scope != MissionScope::GLOBAL && read->scope != MissionScope::MATCH) return nullptr;
  // This also protects the clamp below: std::clamp is undefined when its upper bound is less than
  // its lower one.
  if (read->goalAmount < 1) return nullptr;
  const auto end = LocalDate::FromFileTime(read->endDate);
  if (!end) return nullptr;
  read->_endDate = *end;
  read->goalProgress = std::clamp(read->goalProgress, 0, read->goalAmount);
  return std::make_shared<Mission>(*read);
}

std::string Mission::Stringify(int) const {
  std::string id = MissionsManager::GoalTextId(goal);
  if (id.empty()) return "";
  // Only English has separate plural texts, found under the same id with a "p" added, and only for
  // amounts above 1.
  if (engine::Services::Device().systemLanguage() == engine::SystemLanguage::English &&
      MissionsManager::GoalHasPlural(goal) && goalAmount > 1)
    id += "p";
  const std::string text = Localizer::String(id, false, {std::to_string(goalAmount)});
  if (scope != MissionScope::MATCH) return text;
  // The wrapper is fetched with a marker as its argument, and the finished goal text then replaces
  // the marker. An empty wrapper leaves the plain goal text.
  const std::string wrapper = Localizer::String("mf_255", false, {"_nest_"});
  if (wrapper.empty()) return text;
  return engine::StringUtil::Replace(wrapper, "_nest_", text);
}

}  // namespace game
