// TrophiesManager: the trophy tier the player has reached (the least the profile and the cloud
// backup need of it: the tier and its stored key).
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

class TrophiesManager : public engine::Behaviour {
 public:
  static constexpr const char* kStoredKey = "trophyUnlocked";
  // The highest tier reached; -1 for none.
  static inline std::int32_t trophyUnlocked = -1;
  static void LoadStored();
  void Awake() override { LoadStored(); }
};

}  // namespace game
