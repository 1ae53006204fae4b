/*
 * Turns ground into sound in two steps: a navigation mask becomes a surface, and a surface with a
 * flag becomes one of two step sounds. Both lookups are static and keep no state, so the caller
 * has to flip the flag between steps to alternate. Neither lookup reads the component's own
 * surface or the shared default.
 */
#include "game/match/world/FootstepZone.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(FootstepZone);

void FootstepZone::Describe(engine::TypeBuilder& t) { t.Field("surfaceType", &FootstepZone::surfaceType); }

SurfaceType FootstepZone::NavMaskToSurfaceType(std::int32_t mask) {
  // Each case is a single bit; 48, which is 16 + 32, falls to the default. Sand and stone have two
  // bits each, one in Arena's indoorMask (32, 16384) and one in its outdoorMask (2048, 256).
  switch (mask) {
    case 16: return SurfaceType::Grass;
    case 32: return SurfaceType::Sand;
    case 64: return SurfaceType::Metal;
    case 128: return SurfaceType::Snow;
    case 256: return SurfaceType::Stone;
    case 512: return SurfaceType::Tile;
    case 1024: return SurfaceType::Wood;
    case 2048: return SurfaceType::Sand;
    case 4096: return SurfaceType::Marsh;
    case 8192: return SurfaceType::Dock;
    case 16384: return SurfaceType::Stone;
    default: return SurfaceType::Grass;
  }
}

GameSound FootstepZone::SurfaceToGameSound(SurfaceType surface, bool tickTock) {
  auto pick = [tickTock](GameSound a, GameSound b) { return tickTock ? a : b; };
  switch (surface) {
    case SurfaceType::Grass: return pick(GameSound::Gameplay_Step_Grass1, GameSound::Gameplay_Step_Grass2);
    case SurfaceType::Sand: return pick(GameSound::Gameplay_Step_Sand1, GameSound::Gameplay_Step_Sand2);
    case SurfaceType::Snow: return pick(GameSound::Gameplay_Step_Snow1, GameSound::Gameplay_Step_Snow2);
    case SurfaceType::Tile: return pick(GameSound::Gameplay_Step_Tile1, GameSound::Gameplay_Step_Tile2);
    case SurfaceType::Wood: return pick(GameSound::Gameplay_Step_Wood1, GameSound::Gameplay_Step_Wood2);
    case SurfaceType::Stone: return pick(GameSound::Gameplay_Step_Stone1, GameSound::Gameplay_Step_Stone2);
    case SurfaceType::Marsh: return pick(GameSound::Gameplay_Step_Marsh1, GameSound::Gameplay_Step_Marsh2);
    case SurfaceType::Dock: return pick(GameSound::Gameplay_Step_Dock1, GameSound::Gameplay_Step_Dock2);
    // Metal has no case of its own and is served here.
    default: return pick(GameSound::Gameplay_Step_Metal1, GameSound::Gameplay_Step_Metal2);
  }
}

}  // namespace game
