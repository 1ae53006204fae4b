// Clips and the library of named clips.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine {

int AudioClip::sampleCount() const { return SampleCount(length_, frequency_); }

const std::vector<float>& AudioClip::samples() const {
  // Threads that ask together wait for one synthesis. Clips made by FromSamples already hold
  // samples, so they skip it.
  std::call_once(once_, [this] {
    if (samples_.empty()) samples_ = Synthesise(spec_, frequency_);
  });
  return samples_;
}

AudioClipRef AudioClip::FromSpec(std::string name, const SoundRecipe& spec) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->spec_ = spec;
  // Length and rate are copied now, so length() and sampleCount() answer without synthesising
  // anything.
  c->length_ = spec.length;
  c->frequency_ = kSynthSampleRate;
  c->loopHint_ = spec.loop;
  return c;
}

AudioClipRef AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->frequency_ = frequency > 0 ? frequency : kSynthSampleRate;
  // samples() takes an empty vector to mean "not synthesised yet", so an empty input gets one zero
  // sample; this also keeps the length above zero. 22050 samples at 44100 Hz give 0.5 s.
  if (samples.empty()) samples.push_back(0.0f);
  c->length_ = static_cast<float>(samples.size()) / static_cast<float>(c->frequency_);
  c->samples_ = std::move(samples);
  return c;
}

AudioClipRef AudioClip::Silent(std::string name, float seconds) {
  SoundRecipe s;
  // NaN fails the comparison too and ends up at the 0.001 s minimum.
  s.length = seconds > 0.001f ? seconds : 0.001f;
  return FromSpec(std::move(name), s);
}

namespace {

using Json = nlohmann::ordered_json;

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
  // The first sound has depth 0, so a chain may follow up to eight "base" links; the ninth fails.
  // The comma form sets `error` and returns nullopt in one statement.
  if (depth > 8) return error = "\"base\" chain too long or circular", std::nullopt;
  if (!sounds.contains(name)) return error = "no sound " + name, std::nullopt;
  const Json& j = sounds[name];
  if (!j.is_object()) return error = "a sound must be an object", std::nullopt;
  // Only a sound without "base" gets the full parse. One with a base reads just pitch, gain, seed
  // and loop, and takes everything else from the base.
  if (!j.contains("base")) return ParseSoundRecipe(j, error);
  if (!j["base"].is_string()) return error = "\"base\" must be a sound name", std::nullopt;
  auto base = Resolve(sounds, j["base"].get<std::string>(), depth + 1, error);
  if (!base) return std::nullopt;
  SoundRecipe s = *base;
  // Bounds are doubles so that the documented lowest pitch, 0.05, is accepted as written.
  auto number = [&](const char* key, double lo, double hi, float& out) {
    // A missing key succeeds and leaves `out` at its default of 1, which changes nothing in the
    // base.
    if (!j.contains(key)) return true;
    if (!j[key].is_number() || !std::isfinite(j[key].get<double>()) || j[key].get<double>() < lo || j[key].get<double>() > hi) {
      error = std::string("\"") + key + "\" out of range";
      return false;
    }
    out = j[key].get<float>();
    return true;
  };
  float pitch = 1, gain = 1;
  if (!number("pitch", 0.05, 20, pitch) || !number("gain", 0, 4, gain)) return std::nullopt;
  // Pitch and gain are relative to the base and so build up along the chain: a gain of 0.5 on a
  // base whose gain is 0.5 gives 0.25. Seed and loop replace the base's value instead.
  s = s.Transposed(pitch);
  s.gain *= gain;
  if (j.contains("seed")) {
    if (!j["seed"].is_number_unsigned()) return error = "\"seed\" must be a whole number >= 0", std::nullopt;
    // Only the low 32 bits are kept: 4294967297 becomes 1.
    s.seed = static_cast<std::uint32_t>(j["seed"].get<std::uint64_t>());
  }
  if (j.contains("loop") && j["loop"].is_boolean()) s.loop = j["loop"].get<bool>();
  return s;
}

void EnsureLoaded() {
  Library& l = L();
  if (l.loaded) return;
  // Set before the attempt, so a missing or broken file is tried and warned about once, not at
  // every Get.
  l.loaded = true;
  std::string error;
  std::string file = (Paths::AssetDir() / "sounds.json").string();
  if (!AudioClips::LoadFile(file, error)) Debug::LogWarning("audio: " + error + "; every sound is silent");
}

}  // namespace

bool AudioClips::LoadText(std::string_view text, std::string& error) {
  // The arguments mean no callback, no exceptions (a syntax error comes back as a discarded value)
  // and comments allowed in the JSON.
  Json doc = Json::parse(text, nullptr, false, true);
  if (doc.is_discarded()) return error = "sounds: not valid JSON", false;
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object())
    return error = "sounds: expected {\"sounds\": {...}}", false;
  // Everything that can refuse the whole document is checked above, so a failed load leaves the
  // old library intact. Clips from that library live on while someone holds a reference.
  Library& l = L();
  l.loaded = true;
  l.clips.clear();
  l.problems.clear();
  const Json& sounds = doc["sounds"];
  for (auto it = sounds.begin(); it != sounds.end(); ++it) {
    std::string err;
    auto spec = Resolve(sounds, it.key(), 0, err);
    if (!spec) {
      // A bad sound costs only itself; the rest still load and the call returns true.
      l.problems.push_back("sound " + it.key() + ": " + err);
      continue;
    }
    l.clips[it.key()] = AudioClip::FromSpec(it.key(), *spec);
  }
  for (auto& p : l.problems) Debug::LogWarning("audio: " + p);
  return true;
}

bool AudioClips::LoadFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return error = "cannot open " + file, false;
  std::stringstream ss;
  ss << in.rdbuf();
  if (!LoadText(ss.str(), error)) return error = file + ": " + error, false;
  return true;
}

AudioClipRef AudioClips::Get(std::string_view name) {
  EnsureLoaded();
  // The map's std::less<> lets it search by string_view without building a string.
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
  // Load first: a lazy load after the insertion would clear the map and lose this clip.
  EnsureLoaded();
  // std::move is only a cast here; the name is read before the assignment empties `clip`.
  L().clips[clip->name()] = std::move(clip);
}

void AudioClips::Clear() { L() = Library{}; }

}  // namespace engine
