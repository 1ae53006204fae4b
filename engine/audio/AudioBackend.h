// Where the engine's voices go. The engine side (AudioSystem) owns the truth: which voices play,
// how far into their clip they are, their gain and pan after distance and the listener. A backend
// only renders or records them. Two backends implement this interface:
//  - SdlAudioBackend: opens an SDL audio device (SDL's "dummy" driver where there is none) and
//    mixes the voices itself (Mixer); playback follows the engine's commands a frame late at most.
//  - RecordingAudioBackend: keeps what played, where and how loud, for tests and headless runs;
//    it never synthesises a sample.
// Calls arrive on the main thread, at most once per voice per frame, then EndFrame.
// A backend that can't do something (a device lost) logs once and carries on silently.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Vector3.h"

namespace engine {

struct VoiceParams {
  float gain = 1;   // final linear gain: volume, distance and the listener applied
  float pan = 0;    // -1 left .. 1 right
  float pitch = 1;  // playback speed
  bool loop = false;
  bool paused = false;
};

struct VoiceStart {
  int voice = 0;
  AudioClipRef clip;
  VoiceParams params;
  double offset = 0;  // seconds into the clip
  // What the recording keeps: who asked and how.
  std::string source;  // the source object's name
  Vector3 position;    // the source's world position at the start
  float volume = 1;    // the requested volume (the source's volume times the one-shot's scale)
  float spatialBlend = 0;
  bool oneShot = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual void Start(const VoiceStart& v) = 0;
  virtual void Update(int voice, const VoiceParams& params) = 0;
  // The voice ended: stopped by the engine or came to its clip's end.
  virtual void Stop(int voice) = 0;
  virtual void EndFrame() {}
};

}  // namespace engine
