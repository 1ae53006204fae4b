// The synthesis parameters of one sound, as data/sounds.json authors them. File format:
//   {"sounds": {"<name>": <sound>, ...}}
//   <sound>: {"length": seconds, "loop": false, "gain": 1, "seed": 1, "layers": [<layer>...]}
//         or {"base": "<other name>", "pitch": 1.2, "gain": 0.8, "seed": 7}: a variant of another
//            sound (frequencies times pitch, times divided by it; gain multiplies; seed replaces)
//   <layer>: {"wave": "sine" | "square" | "triangle" | "saw" | "noise",
//             "freq": hz | [from, to], "sweep": "exp" | "linear",
//             "delay": s, "length": s (default: to the end of the sound), "volume": 0..1,
//             "attack": s, "decay": s, "sustain": 0..1, "release": s,
//             "duty": 0..1 (square), "vibrato": [rate hz, depth semitones],
//             "tremolo": [rate hz, depth 0..1], "lowpass": hz,
//             "notes": [[at s, length s, hz], ...]}
// For noise, "freq" is the cutoff of a low-pass filter swept the same way (0: white noise).
// With "notes", the layer sounds once per note (its envelope fitted to the note), at the note's
// pitch, with "freq" ignored. A sound with no layers is silence of its length.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SoundNote {
  float at = 0;
  float length = 0;
  float freq = 440;
};

struct SoundLayer {
  Wave wave = Wave::Sine;
  float freqFrom = 440, freqTo = 440;
  bool exponentialSweep = true;
  float delay = 0;
  float length = 0;  // 0: to the end of the sound
  float volume = 1;
  float attack = 0.005f, decay = 0.05f, sustain = 1, release = 0.05f;
  float duty = 0.5f;
  float vibratoRate = 0, vibratoDepth = 0;
  float tremoloRate = 0, tremoloDepth = 0;
  float lowpass = 0;
  std::vector<SoundNote> notes;
};

struct SoundRecipe {
  // Bounds every derivation keeps: a sound's and each part's duration, and any frequency.
  static constexpr float kMaxSeconds = 60;
  static constexpr float kMinSeconds = 0.001f;
  static constexpr float kMaxHz = 20000;

  float length = 0.2f;
  bool loop = false;
  float gain = 1;
  std::uint32_t seed = 1;
  std::vector<SoundLayer> layers;

  // A variant: pitch scales frequencies up and durations down, each kept within the bounds
  // (so a chain of low pitches stays at most kMaxSeconds long).
  SoundRecipe Transposed(float pitch) const;
};

// Reads one sound (without "base"); nullopt with the reason when malformed.
std::optional<SoundRecipe> ParseSoundRecipe(const nlohmann::ordered_json& j, std::string& error);

}  // namespace engine
