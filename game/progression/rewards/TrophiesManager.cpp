/*
 * Turns the stored total score into a trophy tier and keeps that tier in the preferences. The tier
 * is static while the thresholds belong to the component; Awake loads the stored tier before
 * SubmitXP can build on it.
 */
#include "game/progression/rewards/TrophiesManager.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void TrophiesManager::LoadStored() { trophyUnlocked = engine::PlayerPrefs::GetInt(kStoredKey, -1); }

int TrophiesManager::GetTargetXP(int forTrophyLevel) const {
  if (forTrophyLevel < 0 || forTrophyLevel >= static_cast<int>(trophyScoreReq.size())) return -1;
  return trophyScoreReq[static_cast<std::size_t>(forTrophyLevel)];
}

bool TrophiesManager::SubmitXP(int /*xp*/) {
  const int tiers = static_cast<int>(trophyScoreReq.size());
  // With an empty list tiers - 1 is -1, so even a tier of none returns here.
  if (trophyUnlocked >= tiers - 1) return false;
  const std::int32_t score = engine::PlayerPrefs::GetInt(kScoreKey, 0);
  bool reached = false;
  // A stored tier below -1 (a damaged value) starts from none.
  for (int tier = std::max(trophyUnlocked, -1) + 1; tier < tiers; ++tier) {
    // With thresholds 10, 50 and 100, no tier yet and a score of 60, the first two pass and
    // trophyUnlocked ends at 1.
    if (score < trophyScoreReq[static_cast<std::size_t>(tier)]) continue;
    trophyUnlocked = std::max(trophyUnlocked, -1) + 1;
    Save();
    reached = true;
  }
  return reached;
}

void TrophiesManager::Save() {
  engine::PlayerPrefs::SetInt(kStoredKey, trophyUnlocked);
  engine::PlayerPrefs::Save();
}

void TrophiesManager::OnApplicationPause(bool paused) {
  if (paused) Save();
}

int TrophiesManager::FirstDescendingTier(const std::vector<std::int32_t>& thresholds) {
  // Equal neighbours pass; 10, 50, 40 gives 2.
  for (std::size_t i = 1; i < thresholds.size(); ++i)
    if (thresholds[i] < thresholds[i - 1]) return static_cast<int>(i);
  return -1;
}

void TrophiesManager::Describe(engine::TypeBuilder& t) { t.Field("trophyScoreReq", &TrophiesManager::trophyScoreReq); }

MF_COMPONENT(TrophiesManager);

}  // namespace game
