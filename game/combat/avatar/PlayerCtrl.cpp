// The keyboard mover's step.
#include "game/combat/avatar/PlayerCtrl.h"

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

// Registers the mover, which reads the input axes once per Update and moves the transform that
// Start stored.
MF_COMPONENT(PlayerCtrl);

void PlayerCtrl::Describe(TypeBuilder& t) { t.Field("damping", &PlayerCtrl::damping); }

void PlayerCtrl::Start() { _tranform = &transform(); }

void PlayerCtrl::Update() {
  if (!_tranform) return;
  // Both axes are negated: an input of (1, 0) moves the object by (-0.1, 0, 0) along its own axes.
  _tranform->Translate(Vector3(-Input::GetAxis("Horizontal"), 0, -Input::GetAxis("Vertical")) * 0.1f, Space::Self);
}

}  // namespace game
