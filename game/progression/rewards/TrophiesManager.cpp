#include "game/progression/rewards/TrophiesManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void TrophiesManager::LoadStored() { trophyUnlocked = engine::PlayerPrefs::GetInt(kStoredKey, -1); }

MF_COMPONENT(TrophiesManager);

}  // namespace game
