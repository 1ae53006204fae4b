// TrophiesManager: the trophy tier the player has reached and the score threshold of each tier
// (the least the profile, the cloud backup and the records panel need of it).
#pragma once
#include <cstdint>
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
  // The highest tier reached; -1 for none.
  static inline std::int32_t trophyUnlocked = -1;
  // The score threshold of each tier, index = tier.
  std::vector<std::int32_t> trophyScoreReq;

  static inline engine::Ref<TrophiesManager> instance;
  static TrophiesManager* Instance() { return instance.get(); }

  static void LoadStored();
  // The threshold of that tier; -1 outside the list.
  int GetTargetXP(int forTrophyLevel) const;
  // The next tier's threshold; -1 once every tier is reached.
  int GetCurrentTargetXP() const { return GetTargetXP(trophyUnlocked + 1); }

  void Awake() override {
    instance = this;
    LoadStored();
  }
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
