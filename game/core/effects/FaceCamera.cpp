/*
 * Rebuilds the rotation each frame from the horizontal offset to the camera, so any tilt the
 * object had is overwritten.
 */
#include "game/core/effects/FaceCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(FaceCamera);

void FaceCamera::Update() {
  Camera* cam = Camera::main();
  if (!cam) return;
  const Vector3 c = cam->transform().position();
  const Vector3 p = transform().position();
  const Vector3 dir(c.x - p.x, 0, c.z - p.z);
  // A near-zero vector gives LookRotation no usable heading.
  if (dir.sqrMagnitude() < 1e-12f) return;
  transform().SetRotation(Quaternion::LookRotation(dir));
}

}  // namespace game
