// AudioSource: playing, stopping and the positional one-shot.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(AudioSource);

void AudioSource::Describe(TypeBuilder& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("panStereo", &AudioSource::panStereo)
      .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

// With a null clip this still ends the main voice, and StartVoice then starts nothing.
void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  paused_ = false;
  AudioSystem::StopVoices(*this, true);  // the one-shots go on
  AudioSystem::StartVoice(*this, clip, false, 1);
}

void AudioSource::Stop() {
  // Clears the pause as well, or the next one-shot would start paused.
  paused_ = false;
  AudioSystem::StopVoices(*this);
}

// Only sets a flag. The next AudioSystem::Update passes it to the backend; the voices, one-shots
// included, stay listed and keep their place in the clip.
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

// Leaves paused_ alone, so a one-shot on a paused source waits for UnPause.
void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  AudioSystem::StartVoice(*this, c, true, volumeScale);
}

bool AudioSource::isPlaying() const { return !paused_ && AudioSystem::HasVoices(*this); }

float AudioSource::time() const { return AudioSystem::MainVoiceTime(*this); }

float AudioSource::Attenuation(float d) const {
  // The floor keeps the division at the end away from zero, and `hi` is never below `lo`, even if
  // the fields are swapped.
  float lo = std::max(minDistance, 1e-4f);
  float hi = std::max(maxDistance, lo);
  if (!(d > lo)) return 1;
  if (rolloffMode == AudioRolloffMode::Linear) {
    // With no range to fade over, the sound cuts off at once; the line below would divide by zero.
    if (hi <= lo) return 0;
    // With distances 10 and 20, a source 15 away gets 1 - 5/10 = 0.5, and 0 from 20 on.
    return std::clamp(1 - (d - lo) / (hi - lo), 0.0f, 1.0f);
  }
  // With distances 1 and 500, a source 4 away gets 0.25. The fall stops at maxDistance, so farther
  // sounds stay at 0.002 and never reach zero.
  return lo / std::min(d, hi);
}

void AudioSource::PlayClipAtPoint(const AudioClipRef& c, const Vector3& position, float volume) {
  if (!c) return;
  GameObject* g = GameObject::Create("One shot audio");
  g->transform().SetPosition(position);
  auto* s = g->AddComponent<AudioSource>();
  s->clip = c;
  s->spatialBlend = 1;
  s->volume = volume;
  // Called explicitly, as the clip was still null when the component was added and playOnAwake had
  // nothing to play.
  s->Play();
  // Voices run on unscaled time, so the clip's length is multiplied by timeScale: 2 s at half
  // speed gives a delay of 1. The 0.01 floor keeps the delay above zero while time is stopped.
  Object::Destroy(g, c->length() * std::max(Time::timeScale, 0.01f));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
