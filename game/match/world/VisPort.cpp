/*
 * Makes a shape turn, slide and grow towards an observer, by default the local player's object.
 * Start captures the shape's rest pose, and Update derives its targets from that pose. Each update
 * first decides from horizontal distance and direction whether the shape is hidden, then either
 * shrinks it or eases it towards its targets.
 */
#include "game/match/world/VisPort.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(VisPort);

void VisPort::Describe(TypeBuilder& t) {
  t.Field("observer", &VisPort::observer).Field("visShape", &VisPort::visShape).Field("large", &VisPort::large);
}

void VisPort::Start() {
  GameObject* shape = visShape.get();
  if (!shape) return;
  Transform& s = shape->transform();
  fullSize = s.localScale();
  noSize = Vector3(0.3f * fullSize.x, fullSize.y, 0.4f * fullSize.z);
  straightRot = s.localRotation();
  straight = s.forward();
  sizeParam = 0;
  const float a = large ? largeShift : smallShift;
  leftPosition = s.position() - s.right() * a;
  rightPosition = s.position() + s.right() * a;
  // A random interval per shape keeps many shapes from making their distance checks in the same
  // frame.
  screenCheckCadence = Random::Range(0.5f, 0.6f);
}

void VisPort::Update() {
  // The avatar may not exist yet when the shape starts, so the lookup repeats until it succeeds.
  if (!observer)
    if (NetworkedPlayer* me = NetworkedPlayer::myPlayer.get()) observer = &me->gameObject();
  GameObject* obs = observer.get();
  GameObject* shape = visShape.get();
  if (!obs || !shape) return;
  Transform& s = shape->transform();
  const float dt = Time::deltaTime;

  // Only shapes hidden by distance wait between checks. One hidden because of the observer's side
  // is tested again each frame, so it can reappear at once.
  if (hidden && offScreen) {
    if (Time::time < nextScreenCheck) {
      if (s.localScale() != Vector3()) s.SetLocalScale(Vector3());
      return;
    }
    nextScreenCheck = Time::time + screenCheckCadence;
  }

  prevHidden = hidden;
  hidden = false;
  Vector3 offset = s.position() - obs->transform().position();
  offset.y = 0;
  // dist holds the squared distance: the limit of 144 means 12 units.
  dist = offset.sqrMagnitude();
  if (dist > maxSqrDist) {
    hidden = true;
    offScreen = true;
    nextScreenCheck = Time::time + screenCheckCadence;
  } else {
    offScreen = false;
    // Standing on the shape itself gives no direction: the shape faces nobody.
    const float d = dist > 0 ? Vector3::Dot(offset / std::sqrt(dist), straight) : -1.0f;
    // offset runs from observer to shape, so a negative d means the observer is on the side the
    // shape's forward points to.
    if (d < 0) {
      hidden = true;
      sizeParam = 0;
    } else {
      // Straight behind the shape (d = 1) at 5 units this gives 0.5, halfway between noSize and
      // fullSize.
      sizeParam = d * (1 - std::sqrt(dist) / 10);
    }
  }

  if (hidden) {
    if (s.localScale() != Vector3()) s.SetLocalScale(Vector3::Lerp(s.localScale(), Vector3(), dt * 10));
    return;
  }
  const float f = Util::AngleSigned(offset, straight, Vector3::up);
  tmpAngle = -f;
  angleTarget = Quaternion::AngleAxis(-f, Vector3::up) * straightRot;
  scaleTarget = Vector3::Lerp(noSize, fullSize, sizeParam);
  s.SetLocalScale(Vector3::Lerp(s.localScale(), scaleTarget, dt * 5));
  // On the first visible frame the rotation is set outright, so the shape does not swing round
  // from the angle it had when it vanished.
  s.SetLocalRotation(prevHidden ? angleTarget : Quaternion::Slerp(s.localRotation(), angleTarget, dt * 5));
  // An angle of 90 gives the left position, 0 the middle and -90 the right one.
  const Vector3 side = Vector3::Lerp(leftPosition, rightPosition, Mathf::InverseLerp(90, -90, tmpAngle));
  s.SetPosition(Vector3::Lerp(s.position(), side, dt * 5));
}

}  // namespace game
