#include "game/progression/missions/MissionsManager.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(MissionsManager);

engine::Ref<MissionsManager> MissionsManager::instance_;

void MissionsManager::Start() { instance_ = this; }

void MissionsManager::OnDestroy() {
  if (instance_.get() == this) instance_.Reset();
}

void MissionsManager::ProgressMissions(MissionGoal goalType, int amount) {
  if (amount <= 0) return;
  for (Mission& m : activeMissions) {
    if (m.goal != goalType || !m.started || m.IsComplete()) continue;
    // Widened so a huge report cannot overflow past the goal.
    const std::int64_t sum = std::int64_t(m.goalProgress) + amount;
    m.goalProgress = static_cast<std::int32_t>(std::min<std::int64_t>(sum, m.goalAmount));
  }
}

}  // namespace game
