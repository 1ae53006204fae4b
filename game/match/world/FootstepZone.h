// FootstepZone: the footstep tables: the navigation area bit under a walker to its surface,
// and a surface to its two alternating step sounds.
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/combat/body/SurfaceType.h"
#include "game/core/sound/GameSound.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class FootstepZone : public engine::Behaviour {
 public:
  // The arena's own default surface once it exists.
  static inline SurfaceType defaultSurface = SurfaceType::Grass;
  SurfaceType surfaceType = SurfaceType::Grass;

  // The mask is compared as a whole: several bits set, or an unknown bit, read as grass.
  static SurfaceType NavMaskToSurfaceType(std::int32_t mask);
  // Metal for a value outside the enumeration.
  static GameSound SurfaceToGameSound(SurfaceType surface, bool tickTock);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
