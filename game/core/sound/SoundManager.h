// SoundManager: the game's sound service. Each request names a GameSound, looked up in the
// authored table (the first entry of an id wins) and played on one shared 2D source; positional
// requests are attenuated by their horizontal distance to the camera target. The menu music and
// the wind loop share a second source, with a fade-out.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/sound/GameSound.h"

namespace engine {
class AudioSource;
class TypeBuilder;
}  // namespace engine

namespace game {

class SoundManager : public engine::Behaviour {
 public:
  struct GameSoundEntry {
    GameSound gameSound = GameSound::Gameplay_HealthRegen;
    engine::AudioClipRef soundClip;
  };

  std::vector<GameSoundEntry> soundDict;
  engine::Ref<engine::AudioSource> audioSource2D;
  engine::Ref<engine::AudioSource> menuMusic;
  engine::AudioClipRef music;
  engine::AudioClipRef wind;
  float attenuationFalloffStart = 0;
  float attenuationFalloffEnd = 0;
  engine::AnimationCurve attenuationFalloffCurve;
  bool fading = false;

  static engine::Ref<SoundManager> soundManager;

  // Every request does nothing before the service exists, and with a volume of 0 or less
  // (PlayLoop2D has no volume test).
  static void PlaySound2D(GameSound sound, float vol);
  static void PlaySoundAt(GameSound sound, const engine::Vector3& pos, float vol);
  static void PlayLoop2D(GameSound sound, float vol);
  static void StopSound2D();
  static void PlayMenuSoundStatic(bool forward);
  static void PlayMenuMusic();
  static void PlayWindLoop();
  static void StopMenuMusic();

  void PlayMenuSound(bool forward);
  // 1 nearer than the falloff start, 0 beyond its end, the curve in between; heights ignored.
  float Attenuate(const engine::Vector3& listener, const engine::Vector3& sound) const;
  // The clip of the first table entry of `sound`, or null.
  engine::AudioClipRef Lookup(GameSound sound) const;

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Update() override;

 private:
  // The static music operations, for animation events and buttons that call by name.
  void PlayMenuMusicOnInstance() { PlayMenuMusic(); }
  void PlayWindLoopOnInstance() { PlayWindLoop(); }
  void StopMenuMusicOnInstance() { StopMenuMusic(); }
};

}  // namespace game
