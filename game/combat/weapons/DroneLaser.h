// DroneLaser: a pooled beam between two points that thins out and goes back to its pool.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class TypeBuilder;
}  // namespace engine

namespace game {

class DroneLaser : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::LineRenderer>> lineRenderers;
  float timeToLive = 1;
  engine::Ref<engine::GameObject> muzzleFlash;
  std::vector<float> defaultWidths;

  void Show(const engine::Vector3& startPoint, const engine::Vector3& endPoint);

  void Awake() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
