// The arena's grenade effects; the pooled splash and blast visuals are still to come, the
// sounds play now.
#include "game/core/sound/SoundManager.h"
#include "game/match/world/Arena.h"

namespace game {

void Arena::DoGrenadeSplash(engine::Vector3 position) {
  SoundManager::PlaySoundAt(GameSound::Gameplay_Grenade_Splash, position, 1);
}

void Arena::DoGrenadeEffect(engine::Vector3 position) {
  SoundManager::PlaySoundAt(GameSound::Gameplay_Grenade_Explode, position, 1);
}

}  // namespace game
