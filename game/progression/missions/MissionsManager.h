// MissionsManager: the player's three missions (one per slot, each on its own 23-hour cycle of
// end times), the draw table and rewards, the stored records, and the one place every subsystem
// reports mission events.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/net/NetPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/core/util/LocalDate.h"
#include "game/progression/missions/MissionConstraint.h"
#include "game/progression/missions/MissionGoal.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class MissionsManager : public engine::Behaviour {
 public:
  static constexpr int kSlots = 3;
  static constexpr double kCycleHours = 23;

  struct Mission {
    std::int32_t slot = 0;
    MissionGoal goal = MissionGoal::KILLS;
    MissionScope scope = MissionScope::GLOBAL;
    std::int32_t goalAmount = 1;
    std::int32_t goalProgress = 0;
    bool started = false;
    bool claimed = false;
    // File time of _endDate, written just before the record is serialised.
    std::int64_t endDate = 0;
    LocalDate _endDate;
    bool isRewardGems = false;
    std::int32_t rewardValue = 0;
    std::int32_t acceptValue = 0;

    Mission() = default;
    // Not started, not claimed; draws the accept bonus.
    Mission(int slot, MissionGoal goal, MissionScope scope, int goalAmount, int goalProgress);

    // The slot's next end time, then every mission saved.
    void SetTimer();
    void Start() { started = true; }
    // An unfinished one-match mission starts again from 0.
    void Reset();
    bool IsCompleted() const { return goalProgress >= goalAmount; }
    void SetReward(const std::vector<MissionConstraint>& constraints);
    void Progress(int amount);
    bool TimeIsUp() const;
    // Marks it claimed and saves; true only for the first claim.
    bool Claim();
    std::string Marshal();
    // None for text that holds no valid record (an end date out of range included).
    static std::shared_ptr<Mission> UnMarshal(const std::string& json);
    // The goal text in the player's language; the argument is not used.
    std::string Stringify(int current) const;
  };
  using MissionPtr = std::shared_ptr<Mission>;

  MissionsManager();

  // Null until the service's first frame.
  static MissionsManager* Instance() { return instance_.get(); }

  std::vector<MissionConstraint> missionConstraints;
  std::array<MissionPtr, kSlots> activeMissions;
  std::int32_t numCompletedMissions = 0;
  std::vector<std::int32_t> equippedIds;
  std::map<std::string, MissionGoal> hitPlayers;

  // Advances every started, unfinished mission of that goal by `amount` (never past its goal);
  // nothing for an amount of 0 or less, nor for any goal but the tutorial's inside the tutorial.
  void ProgressMissions(MissionGoal goalType, int amount);
  // A match begins: unfinished one-match missions restart, per-match tracking is forgotten.
  void SetupRun();
  // Remembers the weapon of the local player's latest hit on that victim.
  void HitPlayer(const engine::NetPlayer& victim, int aiNetViewId, MissionGoal type);
  // Counts a kill for the weapon of the last hit on that victim, and as a kill.
  void KilledPlayer(const engine::NetPlayer& victim, int aiNetViewId);
  // Counts an item picked up in a match once per item id.
  void EquippedItem(MissionGoal type, Rarity rarity, int id);

  // Null outside 0..2.
  Mission* GetActiveMission(int num) const;
  MissionPtr GetActiveMissionPtr(int num) const;
  // A freshly drawn mission for the slot, not started, with its end time, saved.
  MissionPtr ReplaceMission(int slot);
  void SaveMissions();
  void DoNotifications();
  void AcceptNotifications();
  void PromptNotifications() {}

  static LocalDate NextEndTime(int slot);
  MissionPtr RandomMission(int slot, int recursion);

  // The string-table id of a goal's text ("" for none) and whether English uses a plural row.
  static std::string GoalTextId(MissionGoal goal);
  static bool GoalHasPlural(MissionGoal goal);
  static std::string EndTimeKey(int slot);
  static std::string MissionKey(int slot);

  static void Describe(engine::TypeBuilder& t);
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  static engine::Ref<MissionsManager> instance_;
};

MF_JSON_RECORD(MissionsManager::Mission, slot, goal, scope, goalAmount, goalProgress, started, claimed, endDate,
               isRewardGems, rewardValue, acceptValue);

}  // namespace game
