// MissionsManager: the missions service, the one place every subsystem reports mission events.
// Only the progress report exists so far; drawing, storing and claiming missions come with the
// missions panel.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/net/NetPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/missions/MissionGoal.h"

namespace game {

class MissionsManager : public engine::Behaviour {
 public:
  struct Mission {
    std::int32_t slot = 0;
    MissionGoal goal = MissionGoal::KILLS;
    MissionScope scope = MissionScope::GLOBAL;
    std::int32_t goalAmount = 1;
    std::int32_t goalProgress = 0;
    bool started = false;
    bool claimed = false;
    std::int64_t endDate = 0;
    bool isRewardGems = false;
    std::int32_t rewardValue = 0;
    std::int32_t acceptValue = 0;

    bool IsComplete() const { return goalProgress >= goalAmount; }
  };

  // Null until the service's first frame.
  static MissionsManager* Instance() { return instance_.get(); }

  // Advances every started, unfinished mission of that goal by `amount` (never past its goal);
  // nothing for an amount of 0 or less.
  void ProgressMissions(MissionGoal goalType, int amount);
  // A shot of the local player met an avatar; the kill missions that follow it are still to come.
  void HitPlayer(const engine::NetPlayer&, int, MissionGoal) {}
  // The local player killed an avatar it hit, and a match begins; their missions are still to come.
  void KilledPlayer(const engine::NetPlayer&, int) {}
  void SetupRun() {}
  // An item the local player took or equipped; its missions are still to come.
  void EquippedItem(MissionGoal, Rarity, int) {}

  std::vector<Mission> activeMissions;

  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Ref<MissionsManager> instance_;
};

}  // namespace game
