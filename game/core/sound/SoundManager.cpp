/*
 * Loads a table of sounds from JSON and plays them through static calls that reach one registered
 * instance. A request finds the instance, looks up the clip and hands it to the 2D source; a
 * positional request first turns distance into volume and then takes the same path. Music and wind
 * share the other source, and stopping them only raises a flag that Update acts on frame by frame.
 * The static calls do nothing until Awake has registered the instance.
 */
#include "game/core/sound/SoundManager.h"

#include <cmath>

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/sound/ListenerTarget.h"

namespace engine {

// A table entry: {"gameSound": id or name, "soundClip": clip name}, or just a name, for the
// entry of that id with the clip of the same name.
template <>
struct FieldCodec<game::SoundManager::GameSoundEntry> {
  // Failures use the comma operator: the message is assigned to err, then false is returned. Keys
  // missing from an object leave the matching field of v as it was.
  static bool Read(const json::Value& j, game::SoundManager::GameSoundEntry& v, LoadContext& ctx, std::string& err) {
    if (j.IsString()) {
      const std::string name = j.AsString();
      const auto id = game::GameSoundFromName(name);
      if (!id) return err = "no GameSound " + name, false;
      v.gameSound = *id;
      // The same string is read a second time, now as the clip's name.
      return FieldCodec<AudioClipRef>::Read(j, v.soundClip, ctx, err);
    }
    if (!j.IsObject()) return err = "expected a sound entry", false;
    if (const json::Value* it = j.Find("gameSound")) {
      if (it->IsString()) {
        const auto id = game::GameSoundFromName(it->AsString());
        if (!id) return err = "no GameSound " + it->AsString(), false;
        v.gameSound = *id;
      } else if (!FieldCodec<game::GameSound>::Read(*it, v.gameSound, ctx, err)) {
        return false;
      }
    }
    if (const json::Value* it = j.Find("soundClip")) return FieldCodec<AudioClipRef>::Read(*it, v.soundClip, ctx, err);
    return true;
  }
  // Writes the object form with a numeric id, which Read accepts through its non-string branch.
  static json::Value Write(const game::SoundManager::GameSoundEntry& v, SaveContext& ctx) {
    return json::Value::Object({{"gameSound", static_cast<std::int32_t>(v.gameSound)},
                                {"soundClip", FieldCodec<AudioClipRef>::Write(v.soundClip, ctx)}});
  }
};

}  // namespace engine

namespace game {

using namespace engine;

MF_COMPONENT(SoundManager);

Ref<SoundManager> SoundManager::soundManager;

void SoundManager::Describe(TypeBuilder& t) {
  // The quoted names are what by-name callers use. The music entries bind instance wrappers
  // because the operations themselves are static.
  t.Field("soundDict", &SoundManager::soundDict)
      .Field("audioSource2D", &SoundManager::audioSource2D)
      .Field("menuMusic", &SoundManager::menuMusic)
      .Field("music", &SoundManager::music)
      .Field("wind", &SoundManager::wind)
      .Field("attenuationFalloffStart", &SoundManager::attenuationFalloffStart)
      .Field("attenuationFalloffEnd", &SoundManager::attenuationFalloffEnd)
      .Field("attenuationFalloffCurve", &SoundManager::attenuationFalloffCurve)
      .Method("PlayMenuSound", &SoundManager::PlayMenuSound)
      .Method("PlayMenuMusic", &SoundManager::PlayMenuMusicOnInstance)
      .Method("PlayWindLoop", &SoundManager::PlayWindLoopOnInstance)
      .Method("StopMenuMusic", &SoundManager::StopMenuMusicOnInstance);
}

void SoundManager::Awake() {
  // The object must outlive scene changes, since the static calls depend on this one instance.
  Object::DontDestroyOnLoad(&gameObject());
  soundManager = this;
}

// A matching entry ends the search even if its clip is null, so a later duplicate is not tried.
AudioClipRef SoundManager::Lookup(GameSound sound) const {
  for (const GameSoundEntry& e : soundDict)
    if (e.gameSound == sound) return e.soundClip;
  return nullptr;
}

void SoundManager::PlaySound2D(GameSound sound, float vol) {
  SoundManager* m = soundManager.get();
  // Written as !(vol > 0) so that NaN is refused too. A refused request returns before the loop
  // flag is cleared and leaves a running loop alone.
  if (!m || !(vol > 0)) return;
  AudioClipRef clip = m->Lookup(sound);
  AudioSource* source = m->audioSource2D.get();
  if (!source) return;
  // A loop ends at the next 2D request even when that request has nothing to play.
  source->loop = false;
  if (clip) source->PlayOneShot(clip, vol);
}

void SoundManager::PlayLoop2D(GameSound sound, float vol) {
  SoundManager* m = soundManager.get();
  if (!m) return;
  AudioClipRef clip = m->Lookup(sound);
  AudioSource* source = m->audioSource2D.get();
  // Unlike PlaySound2D, a missing clip leaves the source's loop flag untouched.
  if (!clip || !source) return;
  source->loop = true;
  source->PlayOneShot(clip, vol);
}

void SoundManager::StopSound2D() {
  SoundManager* m = soundManager.get();
  if (!m) return;
  if (AudioSource* source = m->audioSource2D.get(); source && source->isPlaying()) source->Stop();
}

void SoundManager::PlaySoundAt(GameSound sound, const Vector3& pos, float vol) {
  SoundManager* m = soundManager.get();
  if (!m || !(vol > 0)) return;
  // With a listener target the distance becomes plain volume: an attenuation of 0.25 and a vol of
  // 0.8 play at 0.2. Beyond the falloff end the product is 0, which PlaySound2D drops. Without a
  // target the clip is played at its world position with the full vol.
  if (Transform* target = ListenerTarget()) {
    PlaySound2D(sound, m->Attenuate(target->position(), pos) * vol);
    return;
  }
  if (AudioClipRef clip = m->Lookup(sound)) AudioSource::PlayClipAtPoint(clip, pos, vol);
}

float SoundManager::Attenuate(const Vector3& listener, const Vector3& sound) const {
  const float dx = listener.x - sound.x;
  const float dz = listener.z - sound.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  // A NaN distance would fail both comparisons below and reach the curve.
  if (!std::isfinite(d)) return 0;
  if (d < attenuationFalloffStart) return 1;
  if (d > attenuationFalloffEnd) return 0;
  const float span = attenuationFalloffEnd - attenuationFalloffStart;
  // Start and end at the same distance: the sound sits exactly on it, at the curve's start.
  const float t = span > 0 ? (d - attenuationFalloffStart) / span : 0.0f;
  return attenuationFalloffCurve.Evaluate(t);
}

void SoundManager::PlayMenuSound(bool forward) {
  // PlaySound2D uses the registered instance, which need not be this one.
  PlaySound2D(forward ? GameSound::Menu_Forward : GameSound::Menu_Back, 1);
}

void SoundManager::PlayMenuSoundStatic(bool forward) {
  if (SoundManager* m = soundManager.get()) m->PlayMenuSound(forward);
}

void SoundManager::PlayMenuMusic() {
  SoundManager* m = soundManager.get();
  AudioSource* source = m ? m->menuMusic.get() : nullptr;
  if (!source) return;
  source->clip = m->music;
  if (!source->isPlaying()) source->Play();
}

void SoundManager::PlayWindLoop() {
  SoundManager* m = soundManager.get();
  AudioSource* source = m ? m->menuMusic.get() : nullptr;
  if (!m) return;
  // Cancels a fade in progress, which would otherwise let Update stop the source after the wind
  // has started. This happens even when there is no source.
  m->fading = false;
  if (!source) return;
  source->clip = m->wind;
  if (!source->isPlaying()) source->Play();
}

void SoundManager::StopMenuMusic() {
  if (SoundManager* m = soundManager.get()) m->fading = true;
}

void SoundManager::Update() {
  if (!fading) return;
  AudioSource* source = menuMusic.get();
  if (!source) {
    fading = false;
    return;
  }
  // The volume drops by one unit per second of deltaTime, so a fade from 0.3 lasts about 0.3
  // seconds.
  source->volume -= Time::deltaTime;
  if (source->volume <= 0) {
    source->Stop();
    // Restores an audible level for the next Play, since the play functions do not set the volume.
    source->volume = 0.3f;
    fading = false;
  }
}

}  // namespace game
