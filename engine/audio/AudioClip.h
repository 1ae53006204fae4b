// AudioClip: a mono sound, synthesised from its parameters the first time its samples are
// needed (headless runs never need them). AudioClips: the library of named clips read from
// data/sounds.json (format in SoundRecipe.h), one per GameSound and a few more.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  const std::string& name() const { return name_; }
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int sampleCount() const;
  // Authored as a loop (music, wind): a hint for whoever plays it.
  bool loopHint() const { return loopHint_; }
  // Mono samples at frequency(); synthesised on first use (safe from any thread).
  const std::vector<float>& samples() const;

  static AudioClipRef FromRecipe(std::string name, const SoundRecipe& recipe);
  static AudioClipRef FromSamples(std::string name, std::vector<float> samples, int frequency);
  static AudioClipRef Silent(std::string name, float seconds);

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0;
  int frequency_ = 44100;
  bool loopHint_ = false;
  SoundRecipe recipe_;
  mutable std::once_flag once_;
  mutable std::vector<float> samples_;
};

class AudioClips {
 public:
  // The named clip; nullptr when there is none. Loads data/sounds.json at first use.
  static AudioClipRef Get(std::string_view name);
  static std::vector<std::string> Names();
  // Replaces the library with the sounds of `file`; false (library unchanged) when the file
  // can't be read. Bad entries are skipped and listed in problems().
  static bool LoadFile(const std::string& file, std::string& error);
  static bool LoadText(std::string_view json, std::string& error);
  static const std::vector<std::string>& problems();
  // Adds or replaces one clip (code-built sounds, tests).
  static void Register(AudioClipRef clip);
  // Forgets the library; the next Get loads data/sounds.json again.
  static void Clear();
};

}  // namespace engine
