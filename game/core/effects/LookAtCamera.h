// LookAtCamera: points its object's forward axis at a camera (the main camera unless one is
// set), once at start or every frame.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class TypeBuilder;
}  // namespace engine

namespace game {

class LookAtCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> lookAtCamera;
  bool lookOnlyOnAwake = false;

  void Start() override;
  void Update() override;
  // Nothing happens while the camera is missing or sits on the object's position.
  virtual void LookAtCameraa();
  virtual void Main() {}

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
