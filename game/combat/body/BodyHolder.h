// BodyHolder: what a body asks of the avatar that carries it (found by searching upward), so
// the rig needs no avatar type. The avatar's component implements it.
#pragma once

namespace engine {
class ParticleSystem;
}

namespace game {

class BodyHolder {
 public:
  virtual ~BodyHolder() = default;
  // The holder is this computer's own player: its gun is not drawn.
  virtual bool IsLocalPlayer() const = 0;
  // The muzzle flash of the gun now in the hands, for the firing effects (may be null).
  virtual void SetMuzzleFlash(engine::ParticleSystem* flash) = 0;
  // Fires the current animation state's trigger again.
  virtual void ResumeAnimations() = 0;
};

}  // namespace game
