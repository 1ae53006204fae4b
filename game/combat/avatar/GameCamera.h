// GameCamera: picks the match's camera: the normal one, or the table-top one in that mode.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class TypeBuilder;
}  // namespace engine

namespace game {

class GameCamera : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool isArCamera = false;
  static inline engine::Ref<engine::Camera> gameCamera;

  static engine::Camera* Instance() { return gameCamera.get(); }
  // Takes the table-top camera back from the camera manager.
  void TearDown();

  void Awake() override;
  void Start() override;
};

}  // namespace game
