// LaserPointer: the laser sight flag on a gun model: hidden on pickups and previews, shown once
// the gun is rigged on a body. The sight's line draws as the model's template has it.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class TypeBuilder;
}  // namespace engine

namespace game {

class LaserPointer : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::LayerMask castMask;
  float lengthMeasure = 0;
  bool isHidden = false;
  float hideAngle = 0;
  engine::Ref<engine::GameObject> laserHit;

  void Hide() { isHidden = true; }
  void Show() { isHidden = false; }

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
