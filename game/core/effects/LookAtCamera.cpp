/*
 * Start settles which camera to use and aims once; Update repeats the aim each frame unless
 * lookOnlyOnAwake is set.
 */
#include "game/core/effects/LookAtCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(LookAtCamera);

void LookAtCamera::Describe(TypeBuilder& t) {
  t.Field("lookAtCamera", &LookAtCamera::lookAtCamera)
      .Field("lookOnlyOnAwake", &LookAtCamera::lookOnlyOnAwake)
      .Method("LookAtCameraa", &LookAtCamera::LookAtCameraa)
      .Method("Main", &LookAtCamera::Main);
}

void LookAtCamera::Start() {
  // The main camera is looked up only here, so if none exists at this moment the field stays unset
  // and later frames do nothing until it is assigned.
  if (!lookAtCamera) lookAtCamera = Camera::main();
  LookAtCameraa();
}

void LookAtCamera::Update() {
  if (!lookOnlyOnAwake) LookAtCameraa();
}

void LookAtCamera::LookAtCameraa() {
  // Transform::LookAt keeps the rotation when the target is on the object's own position.
  if (Camera* cam = lookAtCamera.get()) transform().LookAt(cam->transform().position());
}

}  // namespace game
