// The camera target's follow step and the listener placement.
#include "game/combat/avatar/FollowPlayer.h"

#include "engine/core/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/avatar/PersistentAudioListener.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/ListenerTarget.h"

namespace game {

using namespace engine;

// Keeps the match camera's target on the local avatar and places the audio listener near the
// ground the camera looks at. Awake publishes this object as the shared followPlayer and as the
// listener target source. SetPlayer then chooses the avatar, and LateUpdate re-reads its anchor
// child after the frame's updates.
MF_COMPONENT(FollowPlayer);

void FollowPlayer::Awake() {
  followPlayer = this;
  SetListenerTargetSource([] { return followPlayer ? &followPlayer->transform() : nullptr; });
  if (GameController::arMode) {
    transform().SetLocalPosition(Vector3());
    transform().SetLocalRotation(Quaternion::Euler(0, 45 - GameController::arTwistAngle, 0));
  }
}

// The shared reference is cleared only if it still names this object, so a successor that has
// already registered stays.
void FollowPlayer::OnDestroy() {
  if (followPlayer.get() == this) followPlayer.Reset();
}

void FollowPlayer::SetPlayer(NetworkedPlayer* po) {
  player = po;
  if (po) {
    // Only x and z are taken from the avatar; the target keeps its own height until LateUpdate
    // places it.
    Vector3 p = po->transform().position();
    transform().SetPosition(Vector3(p.x, transform().position().y, p.z));
  }
  playersOffset = offset = Vector3();
  SetUpAudioListener();
}

void FollowPlayer::SetUpAudioListener() {
  Camera* cam = Camera::main();
  if (!cam) return;
  Ray ray = cam->ScreenPointToRay(Vector3(Screen::width() * 0.5f, Screen::height() * 0.5f, 0));
  float d = 0;
  Plane(Vector3::up, Vector3::zero).Raycast(ray, d);
  Transform& ct = cam->transform();
  // The listener sits 2 units short of the ground along the view: a hit at 14 puts it 12 ahead.
  Vector3 listener = ct.position() + ct.forward() * (d - 2);
  PersistentAudioListener::Move(listener);
  listenerOffset = listener - transform().position();
}

void FollowPlayer::LateUpdate() {
  NetworkedPlayer* p = player.get();
  if (!p) return;
  Transform* c = p->transform().GetChild(anchorChildIndex);
  if (!c) return;
  transform().SetPosition(c->position());
  // A level forward plus down gives a 45 degree pitch. With the anchor facing +z, 2 back along
  // that view and 1 up end about 2.41 above and 1.41 behind it.
  transform().SetRotation(Quaternion::LookRotation(c->forward() + Vector3::down));
  transform().Translate(Vector3(0, 0, -2), Space::Self);
  transform().Translate(Vector3(0, 1, 0), Space::World);
}

}  // namespace game
