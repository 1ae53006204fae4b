// PlaySoundOnEnable: plays its clip once at its object's position each time the object is enabled.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class PlaySoundOnEnable : public engine::Behaviour {
 public:
  engine::AudioClipRef sound;

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;
};

}  // namespace game
