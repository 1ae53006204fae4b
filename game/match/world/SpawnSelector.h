// SpawnSelector: the tap-to-choose spawn map of the matchmaking screen. A tap picks the
// outdoor walkable point under it as the local player's spawn; the marker lands on the tap and
// slides to the point found.
#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class SpawnSelector : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr float markerSpeed = 10;

  // The image points of normalised (0, 0), (0, 1) and (1, 0), and the marker.
  engine::Ref<engine::Transform> origin, top, right, marker;
  engine::Vector3 markerTarget;

  void SetSpawn(const engine::Vector2& normalizedPosition);
  // A screen point in pixels to a normalised map point; not clamped.
  engine::Vector2 NormalizedPosition(const engine::Vector2& screenPoint) const;

  void Start() override;
  void Update() override;
  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  engine::Vector3 MarkerPoint(const engine::Vector2& n) const;
};

}  // namespace game
