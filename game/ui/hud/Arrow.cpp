// The zone arrow's mode, its aim and its place on the screen.
#include "game/ui/hud/Arrow.h"

#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(Arrow);

void Arrow::Describe(TypeBuilder& t) {
  t.Field("arrowMessageText", &Arrow::arrowMessageText)
      .Field("visual", &Arrow::visual)
      .Field("pointerMat", &Arrow::pointerMat);
}

namespace {

// Horizontal distance, since the zones are columns.
bool Outside(const Vector3& at, const Vector3& centre, float radius, Vector3& target) {
  // Giving the target the avatar's own height leaves a flat distance, and the target is written
  // even when the answer is false. With the centre at x 0, z 0 and the avatar at x 30, z 40 the
  // distance is 50: a radius of 40 gives true, a radius of exactly 50 false.
  target = Vector3(centre.x, at.y, centre.z);
  return (target - at).magnitude() > radius;
}

}  // namespace

// On OFF, target and radius hold the zone tested last, or their former values when no zone is
// active, so they mean something only together with another mode.
Arrow::Mode Arrow::ModeFor(const Vector3& at, Vector3& target, float& radius) {
  if (PlayAreaWall::playZoneActive && PlayAreaWall::playZoneRadius > 0) {
    radius = PlayAreaWall::playZoneRadius;
    if (Outside(at, PlayAreaWall::playZoneCenter, radius, target)) return Mode::PLAY;
  }
  if (PlayAreaWall::safeZoneActive) {
    radius = PlayAreaWall::safeZoneRadius;
    if (Outside(at, PlayAreaWall::safeZoneCenter, radius, target)) return Mode::SAFE;
  }
  return Mode::OFF;
}

void Arrow::Awake() {
  _instance = this;
  if (Camera* cam = Camera::main()) {
    // FixScreenPositioning turns this screen point back into a world position. The distance is
    // stored at 0.67 of the real one, so 3 units become 2.01.
    desiredScreenPoint = cam->WorldToScreenPoint(transform().position());
    desiredScreenDist = 0.67f * Vector3::Distance(cam->transform().position(), transform().position());
  }
}

void Arrow::OnDestroy() {
  // Another arrow may have taken over the instance since, and it must stay registered.
  if (_instance.get() == this) _instance.Reset();
}

void Arrow::SetFlash(int on) {
  if (pointerMat) pointerMat->SetInt("_Flash", on);
}

void Arrow::Start() {
  if (visual) visual->SetActive(false);
  if (arrowMessageText) arrowMessageText->text.clear();
  SetFlash(0);
}

void Arrow::FixScreenPositioning() {
  // In AR mode LateUpdate places the arrow beside the avatar, so the screen position must not
  // compete with it.
  if (GameController::arMode) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  const Ray ray = cam->ScreenPointToRay(desiredScreenPoint);
  transform().SetPosition(ray.origin + ray.direction * desiredScreenDist);
}

void Arrow::LateUpdate() {
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  mode = Mode::OFF;
  if (me) {
    const Vector3 at = me->transform().position();
    mode = ModeFor(at, targetPoint, targetRadius);
    targetVector = targetPoint - at;
    targetVector.y = 0;
  }
  if (mode == Mode::OFF) {
    if (visual && visual->activeSelf()) visual->SetActive(false);
    if (mode != lastMode) {
      if (arrowMessageText) arrowMessageText->text.clear();
      SetFlash(1);
    }
    lastMode = Mode::OFF;
    return;
  }
  if (visual && !visual->activeSelf()) visual->SetActive(true);
  if (mode != lastMode) {
    if (arrowMessageText) arrowMessageText->text.clear();
    SetFlash(mode == Mode::PLAY ? 1 : 0);
  }
  // me cannot be null here, because the mode leaves OFF only when there is a local avatar.
  if (GameController::arMode) transform().SetPosition(me->transform().position() + Vector3::up * 2 + targetVector.normalized() * 3);
  // A zero vector gives no direction to look along, so the former turn stays.
  if (targetVector.sqrMagnitude() > 0) transform().SetRotation(Quaternion::LookRotation(targetVector, Vector3::up));
  lastMode = mode;
}

}  // namespace game
