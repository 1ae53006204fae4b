// Oscillators, envelopes and noise.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Renders a SoundRecipe into mono samples. Synthesise makes a buffer of SampleCount samples and
// has Render add each layer, or each note of a layer, into it; Render shapes an oscillator or
// noise with the sweep, filter, tremolo and envelope. One noise generator runs through the whole
// sound, so the order of layers and notes affects the noise they get. Gain and peak limiting come
// last, on the sum.
constexpr double kTwoPi = 6.283185307179586;

// Attack, decay to sustain, hold, release to 0 at the end; squeezed when the parts don't fit.
float Envelope(const SoundLayer& l, double t, double duration) {
  double a = l.attack, d = l.decay, r = l.release;
  double total = a + d + r;
  // Parts that don't fit shrink in proportion: attack 0.1, decay 0.1 and release 0.2 in a 0.2 s
  // note become 0.05, 0.05 and 0.1.
  if (total > duration && total > 0) {
    double k = duration / total;
    a *= k;
    d *= k;
    r *= k;
  }
  if (t < 0 || t >= duration) return 0;
  double level;
  // A part of zero length fails its test, so neither division is by zero.
  if (t < a) level = t / a;
  else if (t < a + d) level = 1 - (1 - l.sustain) * ((t - a) / d);
  else level = l.sustain;
  double untilEnd = duration - t;
  if (r > 0 && untilEnd < r) level *= untilEnd / r;
  return static_cast<float>(level);
}

// Xorshift generator: the same seed gives the same sequence. The state must not be 0, which would
// stay 0 forever, so Synthesise replaces a zero seed with 1.
struct Noise {
  std::uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// The exponential form moves by equal ratios: halfway from 220 to 880 Hz it gives 440, the linear
// one 550. A ratio needs both ends above 0, so otherwise the sweep is linear.
double SweepFreq(double from, double to, bool exponential, double u) {
  if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

// Renders one occurrence of a layer (the whole layer or one note) into `out` from `start`.
void Render(const SoundLayer& l, double from, double to, double start, double duration, Noise& noise, int rate,
            std::vector<float>& out) {
  if (duration <= 0) return;
  const std::size_t first = static_cast<std::size_t>(std::max(0.0, std::floor(start * rate)));
  // A layer or note that runs past the end of the sound is cut off there.
  const std::size_t last = std::min(out.size(), static_cast<std::size_t>(std::ceil((start + duration) * rate)));
  double phase = 0;
  float filtered = 0;
  for (std::size_t i = first; i < last; ++i) {
    double t = static_cast<double>(i) / rate - start;
    float env = Envelope(l, t, duration);
    if (env <= 0 && t > 0) continue;
    double u = std::clamp(t / duration, 0.0, 1.0);
    double f = SweepFreq(from, to, l.exponentialSweep, u);
    // Depth is in semitones: 12 swings between half and twice the frequency.
    if (l.vibratoDepth > 0) f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(kTwoPi * l.vibratoRate * t));
    float v;
    if (l.wave == Wave::Noise) {
      float x = noise.Next();
      if (f > 0) {
        // One-pole low-pass: the higher f is against the rate, the closer a gets to 1 and the less
        // is filtered.
        float a = static_cast<float>(1 - std::exp(-kTwoPi * f / rate));
        filtered += a * (x - filtered);
        v = filtered * 1.5f;  // low-passed noise is quieter: bring it back towards full scale
      } else {
        v = x;
      }
    } else {
      // Phase is accumulated in cycles, so a changing frequency bends the pitch without a jump in
      // the wave.
      phase += f / rate;
      phase -= std::floor(phase);
      switch (l.wave) {
        case Wave::Sine: v = static_cast<float>(std::sin(kTwoPi * phase)); break;
        case Wave::Square: v = phase < l.duty ? 1.0f : -1.0f; break;
        case Wave::Triangle: v = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase); break;
        default: v = static_cast<float>(2 * phase - 1); break;
      }
    }
    if (l.lowpass > 0 && l.wave != Wave::Noise) {
      float a = static_cast<float>(1 - std::exp(-kTwoPi * l.lowpass / rate));
      filtered += a * (v - filtered);
      v = filtered;
    }
    // The factor runs from 1 - depth to 1, so depth 0.4 varies the level between 0.6 and 1.
    if (l.tremoloDepth > 0)
      v *= static_cast<float>(1 - l.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremoloRate * t)));
    out[i] += v * env * l.volume;
  }
}

}  // namespace

// Whatever length reaches here, the count stays within kMaxSeconds of samples.
int SampleCount(float seconds, int rate) {
  if (rate <= 0) rate = kSynthSampleRate;
  const double bounded = std::isfinite(seconds)
                             ? std::clamp(static_cast<double>(seconds), 0.0, double{SoundRecipe::kMaxSeconds})
                             : double{SoundRecipe::kMaxSeconds};
  // 0.2f is slightly above 0.2, so times 44100 it lands just over 8820; taking off 1e-3 keeps the
  // count at 8820.
  return static_cast<int>(std::max(1.0, std::ceil(bounded * rate - 1e-3)));
}

std::vector<float> Synthesise(const SoundRecipe& spec, int rate) {
  if (rate <= 0) rate = kSynthSampleRate;
  std::vector<float> out(static_cast<std::size_t>(SampleCount(spec.length, rate)), 0.0f);
  Noise noise{spec.seed ? spec.seed : 1u};
  for (const SoundLayer& l : spec.layers) {
    if (!l.notes.empty()) {
      for (const SoundNote& n : l.notes) Render(l, n.freq, n.freq, l.delay + n.at, n.length, noise, rate, out);
    } else {
      // Negative when the delay is past the end; Render then adds nothing.
      double duration = l.length > 0 ? l.length : spec.length - l.delay;
      Render(l, l.freqFrom, l.freqTo, l.delay, duration, noise, rate, out);
    }
  }
  float peak = 0;
  for (float& s : out) {
    s *= spec.gain;
    peak = std::max(peak, std::fabs(s));
  }
  // One factor for the whole buffer keeps the layers' balance: a peak of 1.96 halves every sample.
  // Quieter sounds are not raised.
  if (peak > 0.98f)
    for (float& s : out) s *= 0.98f / peak;
  return out;
}

}  // namespace engine
