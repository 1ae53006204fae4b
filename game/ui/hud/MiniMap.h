// MiniMap: the match scene's minimap. This holds what the play zone tells it: the play and
// target circles on its material, and the zone timer; the map's drawing is still to come.
#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class MiniMap : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // The map image's material (its own copy is made at creation).
  engine::MaterialPtr material;

  static inline engine::Ref<MiniMap> _instance;
  static MiniMap* Instance() { return _instance.get(); }

  void UpdateSafeZone(const engine::Vector3& center, float radius);
  void UpdatePlayWall(const engine::Vector3& center, float radius);
  void ShowSafeZone();
  void HideSafeZone();
  void ShowTime() { timeShown = true; }
  void HideTime() { timeShown = false; }
  // "{0}:{1}": the minutes as they are, the seconds as two digits.
  void UpdateTime(int minutes, int seconds);

  bool timeShown = false;
  std::string timeText;
  // Bumped whenever the image needs drawing again.
  int redraws = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  // A world point as the map's texture coordinates (the arena's map points), or the point's own
  // x and z when there is no arena.
  static engine::Vector2 MapPoint(const engine::Vector3& world);
};

}  // namespace game
