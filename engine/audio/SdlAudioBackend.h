// The SDL backend (see AudioBackend.h): an SDL audio device fed by our Mixer from SDL's audio
// thread. Falls back to SDL's "dummy" driver when no real device opens (headless, CI), so the
// rest of the game never needs to know. Commands of a frame reach the mixer together at EndFrame.
// The named clips are synthesised on a background thread at open, so the first play of a long
// clip (the music) doesn't stall a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // nullptr with the reason when even the dummy driver can't open.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;

  const char* name() const override { return "sdl"; }
  void Start(const VoiceStart& v) override;
  void Update(int voice, const VoiceParams& params) override;
  void Stop(int voice) override;
  void EndFrame() override;

  const std::string& driver() const { return driver_; }
  int outputRate() const;
  // Voices the mixer holds now (taken under the device lock).
  int mixerVoiceCount() const;

 private:
  SdlAudioBackend() = default;
  static void Callback(void* self, unsigned char* stream, int len);

  struct Command {
    enum class Kind { Start, Update, Stop } kind;
    int voice;
    AudioClipRef clip;
    VoiceParams params;
    double offset;
  };
  std::uint32_t device_ = 0;
  std::string driver_;
  std::unique_ptr<Mixer> mixer_;
  std::vector<Command> pending_;
  std::thread warmUp_;
};

}  // namespace engine
