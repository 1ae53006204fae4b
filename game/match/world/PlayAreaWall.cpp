// The play zone's damage at a point.
#include "game/match/world/PlayAreaWall.h"

#include <array>

#include "engine/core/Mathf.h"
#include "game/core/settings/ServerSideSettings.h"

namespace game {

using namespace engine;

float PlayAreaWall::ZoneDamage(int stage) {
  static constexpr std::array<float, 7> builtIn{0.01f, 0.018f, 0.025f, 0.04f, 0.08f, 0.12f, 0.2f};
  auto settings = ServerSideSettings::CurrentSettings();
  const float* table = builtIn.data();
  int n = static_cast<int>(builtIn.size());
  if (settings && !settings->zoneDamages.empty()) {
    table = settings->zoneDamages.data();
    n = static_cast<int>(settings->zoneDamages.size());
  }
  return table[stage < 0 || stage >= n ? n - 1 : stage];
}

void PlayAreaWall::DamageAndVolume(const Vector3& position, float& damage, float& volume) {
  damage = 0;
  volume = 0;
  if (!playZoneActive) return;
  float d = Vector3::Distance(position, playZoneCenter);
  if (d > playZoneRadius) {
    damage = ZoneDamage(stage_static);
    volume = 1;
    return;
  }
  float t = Mathf::InverseLerp(playZoneRadius - 15, playZoneRadius, d);
  volume = t * t;
}

}  // namespace game
