/*
 * Plays a clip through the engine whenever the component is enabled.
 */
#include "game/core/sound/PlaySoundOnEnable.h"

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(PlaySoundOnEnable);

void PlaySoundOnEnable::Describe(TypeBuilder& t) { t.Field("sound", &PlaySoundOnEnable::sound); }

void PlaySoundOnEnable::OnEnable() {
  // An unset clip is skipped; the position is read at the moment of enabling.
  if (sound) AudioSource::PlayClipAtPoint(sound, transform().position(), 1);
}

}  // namespace game
