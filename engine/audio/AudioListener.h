// AudioListener: where the game hears from (its object's position and facing). The latest
// enabled listener is the one in use; with none, sounds are heard from the world origin.
// `volume` scales everything heard; `pause` holds every source that doesn't ignore it.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  static inline float volume = 1;
  static inline bool pause = false;

  // The listener in use, or nullptr.
  static AudioListener* current();
  static Vector3 HearingPosition();
  static Quaternion HearingRotation();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
