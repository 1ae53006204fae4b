// The listener that outlives scenes.
#include "game/combat/avatar/PersistentAudioListener.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

// Awake keeps the object across scene loads and records it in pal; until then Move does nothing,
// and a later instance takes over the place.
MF_COMPONENT(PersistentAudioListener);

void PersistentAudioListener::Awake() {
  Object::DontDestroyOnLoad(&gameObject());
  pal = this;
}

void PersistentAudioListener::Move(const Vector3& pos) {
  if (pal) pal->transform().SetPosition(pos);
}

}  // namespace game
