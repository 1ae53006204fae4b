// The camera choice by the table-top mode.
#include "game/combat/avatar/GameCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/profile/GameController.h"
#include "game/ui/ar/ArCameraManager.h"

namespace game {

using namespace engine;

// Leaves one kind of camera running, chosen by comparing each camera's isArCamera flag with the
// table-top mode. Awake publishes the match; Start switches off the others or hands the table-top
// camera to its manager.
MF_COMPONENT(GameCamera);

void GameCamera::Describe(TypeBuilder& t) { t.Field("isArCamera", &GameCamera::isArCamera); }

void GameCamera::Awake() {
  if (GameController::arMode == isArCamera) gameCamera = GetComponent<Camera>();
}

void GameCamera::Start() {
  if (GameController::arMode != isArCamera) {
    gameObject().tag = "Untagged";
    gameObject().SetActive(false);
  } else if (isArCamera) {
    if (ArCameraManager* cameras = ArCameraManager::Instance()) cameras->SetCamera(gameCamera.get());
  }
}

// Only the table-top camera was handed over in Start, so only it is withdrawn.
void GameCamera::TearDown() {
  if (!isArCamera) return;
  if (ArCameraManager* cameras = ArCameraManager::Instance()) cameras->SetCamera(nullptr);
}

}  // namespace game
