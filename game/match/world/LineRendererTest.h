// LineRendererTest: draws a closed unit circle in the object's vertical plane at start.
// MeshCombineChildren: a placeholder of the level data that does nothing.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class LineRenderer;
class TypeBuilder;
}  // namespace engine

namespace game {

class LineRendererTest : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

class MeshCombineChildren : public engine::Behaviour {};

}  // namespace game
