// The camera choice by the table-top mode.
#include "game/combat/avatar/GameCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/profile/GameController.h"

namespace game {

using namespace engine;

MF_COMPONENT(GameCamera);

void GameCamera::Describe(TypeBuilder& t) { t.Field("isArCamera", &GameCamera::isArCamera); }

void GameCamera::Awake() {
  if (GameController::arMode == isArCamera) gameCamera = GetComponent<Camera>();
}

void GameCamera::Start() {
  if (GameController::arMode != isArCamera) {
    gameObject().tag = "Untagged";
    gameObject().SetActive(false);
  }
}

}  // namespace game
