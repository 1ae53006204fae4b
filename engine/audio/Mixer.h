// Our own mixer: sums the live voices into interleaved stereo floats at the output rate, with
// linear resampling for pitch and clip rate, balance panning and gain ramps that avoid clicks.
// Not thread-safe: the SDL backend calls it under the device lock.
#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Mixer {
 public:
  explicit Mixer(int outputRate = 48000) : rate_(outputRate > 0 ? outputRate : 48000) {}
  int outputRate() const { return rate_; }

  // The clip's samples must already exist (AudioClip::samples() on the main thread).
  void Start(int voice, AudioClipRef clip, const VoiceParams& params, double offsetSeconds);
  void Update(int voice, const VoiceParams& params);
  void Stop(int voice);
  void StopAll() { voices_.clear(); }
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Overwrites `frames` stereo frames of `out` (2 * frames floats), clamped to -1..1.
  // Voices that reach the end of a non-looping clip are dropped.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    int id = 0;
    AudioClipRef clip;
    const std::vector<float>* samples = nullptr;
    double position = 0;  // in clip samples
    VoiceParams params;
    float gainL = 0, gainR = 0;  // where the last buffer ended, for the ramp
    bool fresh = true;
  };
  static void Gains(const VoiceParams& p, float& l, float& r);
  int rate_;
  std::vector<Voice> voices_;
};

}  // namespace engine
