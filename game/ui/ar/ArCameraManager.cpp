// The table-top camera manager: background hand-over and the tracked-to-arena transform.
#include "game/ui/ar/ArCameraManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/core/profile/GameController.h"
#include "game/ui/ar/ArVideoBackground.h"

namespace game {

// Hands the video background from camera to camera: the old camera's background is removed, its
// clear material kept, and a new background with that material added to the next camera. While
// transformed mode is on, Update also maps the current camera's local position into arena space.
MF_COMPONENT(ArVideoBackground);
MF_COMPONENT(ArCameraManager);

void ArCameraManager::Describe(engine::TypeBuilder& t) {
  t.Field("m_camera", &ArCameraManager::m_camera).Field("transformedMode", &ArCameraManager::transformedMode);
}

void ArCameraManager::Awake() {
  _instance = this;
  engine::Object::DontDestroyOnLoad(&gameObject());
}

void ArCameraManager::OnEnable() {
  // Where the mode is not offered the manager stays off, whoever enables it.
  if (GameController::disableAr) {
    SetEnabled(false);
    return;
  }
  engine::Services::Device().SetTargetFrameRate(60);
  if (!m_camera) m_camera = engine::Camera::main();
}

void ArCameraManager::TakeBackground(engine::Camera* from) {
  auto* background = from ? from->GetComponent<ArVideoBackground>() : nullptr;
  if (!background) return;
  savedClearMaterial = background->clearMaterial;
  engine::Object::DestroyImmediate(background);
}

void ArCameraManager::SetCamera(engine::Camera* newCamera) {
  TakeBackground(m_camera.get());
  SetupNewCamera(newCamera);
}

// A background the new camera already has is replaced too, and its material then wins over the one
// saved from the old camera.
void ArCameraManager::SetupNewCamera(engine::Camera* newCamera) {
  m_camera = newCamera;
  if (!newCamera) return;
  TakeBackground(newCamera);
  newCamera->gameObject().AddComponent<ArVideoBackground>()->clearMaterial = savedClearMaterial;
}

void ArCameraManager::Update() {
  engine::Camera* camera = m_camera.get();
  if (!camera || !transformedMode) return;
  engine::Transform& t = camera->transform();
  // Tracked (0.1, 0.05, 0) with the frame at (0.05, 0, 0), so an offset of (1.5, 0, 0), gives
  // (1.5, 1.5, 0). The result overwrites its own input, so without a fresh tracked pose the
  // scaling would compound.
  t.SetLocalPosition(t.localPosition() * kArenaScale - transformOffset);
}

}  // namespace game
