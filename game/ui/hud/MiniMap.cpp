// The minimap's zone circles and timer.
#include "game/ui/hud/MiniMap.h"

#include <cstdio>

#include "engine/core/Vector4.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(MiniMap);

void MiniMap::Describe(TypeBuilder& t) { t.Field("material", &MiniMap::material); }

void MiniMap::Awake() {
  _instance = this;
  // The circles are this map's own, not every user's of the shared material.
  material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>("Unlit");
}

void MiniMap::OnDestroy() {
  if (_instance.get() == this) _instance.Reset();
}

Vector2 MiniMap::MapPoint(const Vector3& world) {
  Arena* a = Arena::Current();
  if (!a || !a->origin || !a->right || !a->forward) return Vector2(world.x, world.z);
  Vector3 o = a->origin->position();
  Vector3 ax = a->right->position() - o, az = a->forward->position() - o;
  Vector3 d = world - o;
  float lx = ax.sqrMagnitude(), lz = az.sqrMagnitude();
  return Vector2(lx > 0 ? Vector3::Dot(d, ax) / lx : 0, lz > 0 ? Vector3::Dot(d, az) / lz : 0);
}

void MiniMap::UpdateSafeZone(const Vector3& center, float radius) {
  Vector2 uv = MapPoint(center);
  material->SetVector("_SafeZone", Vector4(uv.x, uv.y, radius, 0));
  ++redraws;
}

void MiniMap::UpdatePlayWall(const Vector3& center, float radius) {
  Vector2 uv = MapPoint(center);
  material->SetInt("_ShowPlayZone", 1);
  material->SetVector("_PlayZone", Vector4(uv.x, uv.y, radius, 0));
  ++redraws;
}

void MiniMap::ShowSafeZone() {
  material->SetInt("_ShowSafeZone", 1);
  ++redraws;
}

void MiniMap::HideSafeZone() {
  material->SetInt("_ShowSafeZone", 0);
  ++redraws;
}

void MiniMap::UpdateTime(int minutes, int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
  timeText = buf;
}

}  // namespace game
