// Clips and the library of named clips.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <limits>
#include <map>

#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/json/DataFile.h"

namespace engine {

int AudioClip::sampleCount() const { return SampleCount(length_, frequency_); }

const std::vector<float>& AudioClip::samples() const {
  std::call_once(once_, [this] {
    if (samples_.empty()) samples_ = Synthesise(recipe_, frequency_);
  });
  return samples_;
}

AudioClipRef AudioClip::FromRecipe(std::string name, const SoundRecipe& recipe) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->recipe_ = recipe;
  c->length_ = recipe.length;
  c->frequency_ = kSynthSampleRate;
  c->loopHint_ = recipe.loop;
  return c;
}

AudioClipRef AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->frequency_ = frequency > 0 ? frequency : kSynthSampleRate;
  if (samples.empty()) samples.push_back(0.0f);
  c->length_ = static_cast<float>(samples.size()) / static_cast<float>(c->frequency_);
  c->samples_ = std::move(samples);
  return c;
}

AudioClipRef AudioClip::Silent(std::string name, float seconds) {
  SoundRecipe s;
  s.length = seconds > 0.001f ? seconds : 0.001f;
  return FromRecipe(std::move(name), s);
}

namespace {

struct Library {
  bool loaded = false;
  std::map<std::string, AudioClipRef, std::less<>> clips;
  std::vector<std::string> problems;
};

Library& L() {
  static Library l;
  return l;
}

// Resolves "base" chains; `depth` stops a cycle.
std::optional<SoundRecipe> Resolve(const Json& sounds, const std::string& name, int depth, std::string& error) {
  if (depth > 8) return error = "\"base\" chain too long or circular", std::nullopt;
  if (!sounds.Contains(name)) return error = "no sound " + name, std::nullopt;
  const Json& j = sounds[name];
  if (!j.IsObject()) return error = "a sound must be an object", std::nullopt;
  if (!j.Contains("base")) return ParseSoundRecipe(j, error);
  if (!j["base"].IsString()) return error = "\"base\" must be a sound name", std::nullopt;
  auto base = Resolve(sounds, j["base"].AsString(), depth + 1, error);
  if (!base) return std::nullopt;
  SoundRecipe s = *base;
  // Bounds are doubles so that the documented lowest pitch, 0.05, is accepted as written.
  auto number = [&](const char* key, double lo, double hi, float& out) {
    if (!j.Contains(key)) return true;
    if (!j[key].IsNumber() || !std::isfinite(j[key].AsDouble()) || j[key].AsDouble() < lo || j[key].AsDouble() > hi) {
      error = std::string("\"") + key + "\" out of range";
      return false;
    }
    out = j[key].AsFloat();
    return true;
  };
  float pitch = 1, gain = 1;
  if (!number("pitch", 0.05, 20, pitch) || !number("gain", 0, 4, gain)) return std::nullopt;
  s = s.Transposed(pitch);
  s.gain *= gain;
  if (j.Contains("seed")) {
    std::int64_t seed = 0;
    if (!j["seed"].ToInt(seed, 0, std::numeric_limits<std::uint32_t>::max()))
      return error = "\"seed\" must be a whole number from 0 to 4294967295", std::nullopt;
    s.seed = static_cast<std::uint32_t>(seed);
  }
  if (j.Contains("loop") && j["loop"].IsBool()) s.loop = j["loop"].AsBool();
  return s;
}

void EnsureLoaded() {
  Library& l = L();
  if (l.loaded) return;
  l.loaded = true;
  std::string error;
  std::string file = (Paths::AssetDir() / "sounds.json").string();
  if (!AudioClips::LoadFile(file, error)) Debug::LogWarning("audio: " + error + "; every sound is silent");
}

}  // namespace

bool AudioClips::LoadText(std::string_view text, std::string& error) {
  std::string why;
  const std::optional<Json> doc = Json::Parse(text, &why);
  if (!doc) return error = "sounds: not valid JSON: " + why, false;
  if (!(*doc)["sounds"].IsObject()) return error = "sounds: expected {\"sounds\": {...}}", false;
  Library& l = L();
  l.loaded = true;
  l.clips.clear();
  l.problems.clear();
  const Json& sounds = (*doc)["sounds"];
  for (const auto& it : sounds.Fields()) {
    std::string err;
    auto recipe = Resolve(sounds, it.first, 0, err);
    if (!recipe) {
      l.problems.push_back("sound " + it.first + ": " + err);
      continue;
    }
    l.clips[it.first] = AudioClip::FromRecipe(it.first, *recipe);
  }
  for (auto& p : l.problems) Debug::LogWarning("audio: " + p);
  return true;
}

bool AudioClips::LoadFile(const std::string& file, std::string& error) {
  const std::optional<std::string> text = ReadWholeFile(file, kMaxDataFileBytes, error);
  if (!text) return false;
  if (!LoadText(*text, error)) return error = file + ": " + error, false;
  return true;
}

AudioClipRef AudioClips::Get(std::string_view name) {
  EnsureLoaded();
  auto it = L().clips.find(name);
  return it == L().clips.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
  EnsureLoaded();
  std::vector<std::string> out;
  for (auto& [n, c] : L().clips) out.push_back(n);
  return out;
}

const std::vector<std::string>& AudioClips::problems() {
  EnsureLoaded();
  return L().problems;
}

void AudioClips::Register(AudioClipRef clip) {
  if (!clip) return;
  EnsureLoaded();
  L().clips[clip->name()] = std::move(clip);
}

void AudioClips::Clear() { L() = Library{}; }

}  // namespace engine
