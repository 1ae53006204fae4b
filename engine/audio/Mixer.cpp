// Mixing voices into a stereo buffer.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Mixer::Gains(const VoiceParams& p, float& l, float& r) {
  float pan = std::clamp(p.pan, -1.0f, 1.0f);
  float g = p.paused ? 0.0f : std::max(0.0f, p.gain);
  l = g * std::min(1.0f, 1.0f - pan);
  r = g * std::min(1.0f, 1.0f + pan);
}

void Mixer::Start(int voice, AudioClipRef clip, const VoiceParams& params, double offsetSeconds) {
  if (!clip) return;
  Stop(voice);
  Voice v;
  v.id = voice;
  // The clip is read here and on the next line, before the move below gives it up.
  v.samples = &clip->samples();
  v.position = std::max(0.0, offsetSeconds) * clip->frequency();
  v.clip = std::move(clip);
  v.params = params;
  voices_.push_back(std::move(v));
}

void Mixer::Update(int voice, const VoiceParams& params) {
  for (auto& v : voices_)
    if (v.id == voice) v.params = params;
}

void Mixer::Stop(int voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<std::size_t>(std::max(0, frames)), 0.0f);
  if (frames <= 0) return;
  for (auto& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double n = static_cast<double>(s.size());
    if (n < 1) {
      v.position = -1;
      continue;
    }
    float targetL, targetR;
    Gains(v.params, targetL, targetR);
    // A new voice starts at its target gain, so the ramp doesn't soften the start of a sound.
    if (v.fresh) {
      v.gainL = targetL;
      v.gainR = targetR;
      v.fresh = false;
    }
    // Clip samples per output frame: a 44100 Hz clip at pitch 1 and a 48000 Hz output advances by
    // 0.91875.
    const double step = std::max(0.0f, v.params.pitch) * v.clip->frequency() / rate_;
    const float dl = (targetL - v.gainL) / static_cast<float>(frames);
    const float dr = (targetR - v.gainR) / static_cast<float>(frames);
    float gl = v.gainL, gr = v.gainR;
    bool paused = v.params.paused;
    for (int i = 0; i < frames; ++i) {
      gl += dl;
      gr += dr;
      if (v.position >= n) {
        if (!v.params.loop) break;
        v.position = std::fmod(v.position, n);
      }
      auto i0 = static_cast<std::size_t>(v.position);
      // At the last sample, a loop blends into sample 0 and a one-shot repeats the last one.
      std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.params.loop ? 0 : i0);
      float frac = static_cast<float>(v.position - static_cast<double>(i0));
      float x = s[i0] + (s[i1] - s[i0]) * frac;
      out[2 * i] += x * gl;
      out[2 * i + 1] += x * gr;
      if (!paused) v.position += step;
    }
    v.gainL = targetL;
    v.gainR = targetR;
    // Only marked here; erasing inside the loop over voices_ would invalidate its iterators.
    if (!v.params.loop && v.position >= n) v.position = -1;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position < 0; });
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
