// The engine side of audio: the live voices of every AudioSource, advanced each frame in
// FramePhase::PostRender by unscaled time, their gain and pan worked out from the source and
// the listener, and handed to the backend in use (see AudioBackend.h). Game code talks to
// AudioSource and AudioListener; the app picks the backend (UseSdl in a window, the recording
// backend otherwise: it is the default, so headless runs and tests record from the start).
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

class AudioSource;

class AudioSystem {
 public:
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& backend();
  // The backend in use when it is the recording one, else nullptr.
  static RecordingAudioBackend* recording();
  // Installs a fresh recording backend and returns it.
  static RecordingAudioBackend& UseRecording(std::size_t capacity = 4096);
  // Opens the SDL backend; false (backend unchanged) with the reason when it can't.
  static bool UseSdl(std::string& error);
  // Stops every voice, installs a fresh recording backend and resets the listener's volume
  // and pause (each test world does this through FrameHooks::ResetModules).
  static void Reset();

  static int voiceCount();
  // The frame's update (the PostRender phase calls it).
  static void Update();

  // What AudioSource uses.
  static void StartVoice(AudioSource& source, const AudioClipRef& clip, bool oneShot, float scale);
  static void StopVoices(const AudioSource& source, bool mainOnly = false);
  static bool HasVoices(const AudioSource& source);
  static float MainVoiceTime(const AudioSource& source);
  // Gain and pan of a voice of `source` with a one-shot `scale`, as heard now.
  static VoiceParams Params(const AudioSource& source, float scale);
};

}  // namespace engine
