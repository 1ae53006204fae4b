#include "game/progression/rewards/TrophiesManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void TrophiesManager::LoadStored() { trophyUnlocked = engine::PlayerPrefs::GetInt(kStoredKey, -1); }

int TrophiesManager::GetTargetXP(int forTrophyLevel) const {
  if (forTrophyLevel < 0 || forTrophyLevel >= static_cast<int>(trophyScoreReq.size())) return -1;
  return trophyScoreReq[static_cast<std::size_t>(forTrophyLevel)];
}

void TrophiesManager::Describe(engine::TypeBuilder& t) { t.Field("trophyScoreReq", &TrophiesManager::trophyScoreReq); }

MF_COMPONENT(TrophiesManager);

}  // namespace game
