// ArCameraManager: moves the table-top video background between cameras and, in transformed
// mode, scales the tracked camera position by 30 and subtracts the frame's offset, so that the
// arena is drawn at the frame's place and scale.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class TypeBuilder;
}  // namespace engine

namespace game {

class ArCameraManager : public engine::Behaviour {
 public:
  // Tracked space to arena space.
  static constexpr float kArenaScale = 30;

  engine::Ref<engine::Camera> m_camera;
  engine::MaterialPtr savedClearMaterial;
  static inline engine::Ref<ArCameraManager> _instance;
  bool transformedMode = true;
  engine::Vector3 transformOffset;

  static ArCameraManager* Instance() { return _instance.get(); }

  // None detaches the background and leaves the manager without a camera.
  void SetCamera(engine::Camera* newCamera);
  void EnableTransformedMode() { transformedMode = true; }
  void DisableTransformedMode() { transformedMode = false; }
  void SetOffset(const engine::Vector3& untransformedOffset) { transformOffset = untransformedOffset * kArenaScale; }

  void Awake() override;
  void OnEnable() override;
  // The tracking places the camera's local pose earlier in the frame; this maps it.
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void SetupNewCamera(engine::Camera* newCamera);
  void TakeBackground(engine::Camera* from);
};

}  // namespace game
