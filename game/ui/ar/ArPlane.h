// ArPlane: the object the table-top tracking makes for a detected surface; it counts as found
// for the setup menu while it is enabled.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class LineRenderer;
class TypeBuilder;
}  // namespace engine

namespace game {

class ArPlane : public engine::Behaviour {
 public:
  static inline engine::Ref<engine::Camera> arCamera;
  engine::Ref<engine::LineRenderer> lr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
