// TrophiesManager: the trophy tiers: the score threshold of each tier, and the highest tier the
// cumulative match score ("highScore") has reached, stored under "trophyUnlocked".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class TrophiesManager : public engine::Behaviour {
 public:
  static constexpr const char* kStoredKey = "trophyUnlocked";
  static constexpr const char* kScoreKey = "highScore";
  // The highest tier reached; -1 for none.
  static inline std::int32_t trophyUnlocked = -1;
  // The score threshold of each tier, index = tier; ascending (the data check says so otherwise).
  std::vector<std::int32_t> trophyScoreReq;

  static inline engine::Ref<TrophiesManager> instance;
  static TrophiesManager* Instance() { return instance.get(); }

  static void LoadStored();
  // Raises the tier as far as the stored total score allows; true when a tier was reached. The
  // argument is not read: the stored total already holds it.
  bool SubmitXP(int xp);
  // The threshold of that tier; -1 outside the list.
  int GetTargetXP(int forTrophyLevel) const;
  // The next tier's threshold; -1 once every tier is reached.
  int GetCurrentTargetXP() const { return GetTargetXP(trophyUnlocked + 1); }
  static void Save();

  // The first tier whose threshold is below the one before it, or -1 when they ascend.
  static int FirstDescendingTier(const std::vector<std::int32_t>& thresholds);

  void Awake() override {
    instance = this;
    LoadStored();
  }
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { Save(); }
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
