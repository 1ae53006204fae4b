// PlayAreaWall: the play zone of a match scene. This holds what the avatars read of it: the
// current circle and stage as static state, the damage and wall closeness at a point, and the
// table-top cull test; the shrinking itself is still to come.
#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"

namespace game {

class PlayAreaWall {
 public:
  static inline engine::Vector3 playZoneCenter;
  static inline float playZoneRadius = 0;
  static inline bool playZoneActive = false;
  static inline std::int32_t stage_static = 0;

  // The zone damage per second at `position` (0 inside) and the closeness to the wall (0..1).
  static void DamageAndVolume(const engine::Vector3& position, float& damage, float& volume);
  // The zone damage of a stage (the settings' table, or the built-in one when that is empty).
  static float ZoneDamage(int stage);
  // Whether a point is drawn; outside the table-top mode every point is.
  static bool ArCullTest(const engine::Vector3&) { return true; }
};

}  // namespace game
