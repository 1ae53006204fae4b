// The small synthesiser behind every clip: oscillators and filtered noise with envelopes,
// sweeps, vibrato and tremolo, summed per layer. Deterministic for a given spec and rate.
#pragma once
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

inline constexpr int kSynthSampleRate = 44100;

// Samples of `seconds` at `rate` (at least one, at most SoundRecipe::kMaxSeconds' worth); a hair
// of rounding never adds a sample.
int SampleCount(float seconds, int rate);

// Mono samples in -1..1 (a mix louder than full scale is scaled down to fit).
std::vector<float> Synthesise(const SoundRecipe& spec, int sampleRate = kSynthSampleRate);

}  // namespace engine
