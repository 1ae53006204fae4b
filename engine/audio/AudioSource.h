// AudioSource: plays clips from its object. One main voice (Play restarts it) and any number of
// one-shots that overlap; Stop ends them all. A one-shot loops while the source's `loop` is set
// (so a looping one-shot stops looping when `loop` is cleared, at the end of its current turn).
// Spatial blend 0 is flat 2D; 1 is fully positional: the gain falls off with the distance to
// the listener between minDistance and maxDistance, and the pan follows the direction.
// Disabling or deactivating the source stops it; with playOnAwake it plays on every enable.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float panStereo = 0;
  bool ignoreListenerVolume = false;
  bool ignoreListenerPause = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
  // True while any voice of this source plays (one-shots too); false while paused.
  bool isPlaying() const;
  // Seconds into the main voice's clip; 0 when it isn't playing.
  float time() const;

  // A temporary positional source at `position`, removed once the clip is over.
  static void PlayClipAtPoint(const AudioClipRef& clip, const Vector3& position, float volume = 1);

  // The distance factor of this source's rolloff at `distance` (1 inside minDistance).
  float Attenuation(float distance) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder& t);

 private:
  friend class AudioSystem;
  bool paused_ = false;
};

}  // namespace engine
