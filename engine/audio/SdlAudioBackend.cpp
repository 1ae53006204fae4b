// SDL audio device and its callback.
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Plays voices through an SDL device whose callback pulls mixed audio on SDL's audio thread. Open
// sets up the device, the mixer and a warm-up thread; Start, Update and Stop only queue commands,
// and EndFrame applies them to the mixer under the device lock, which keeps the callback out
// meanwhile. Only the frequency may differ from what is requested here, so the callback can count
// on stereo floats.
bool OpenDevice(SDL_AudioSpec& have, SDL_AudioDeviceID& id, void* self, void (*cb)(void*, Uint8*, int)) {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = cb;
  want.userdata = self;
  id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  return id != 0;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id = 0;
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice(have, id, b.get(), &SdlAudioBackend::Callback);
  if (!ok) {
    // Saved now, because the attempt with the dummy driver can overwrite SDL's last error.
    std::string first = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice(have, id, b.get(), &SdlAudioBackend::Callback);
    if (!ok) {
      error = "no audio device (" + first + "), and the dummy driver failed: " + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    Debug::Log("audio: no device (" + first + "); playing to SDL's dummy driver");
  }
  b->device_ = id;
  const char* drv = SDL_GetCurrentAudioDriver();
  b->driver_ = drv ? drv : "";
  // Uses the rate the device granted, which may not be the 48000 requested.
  b->mixer_ = std::make_unique<Mixer>(have.freq);
  // SDL opens a device paused, so the callback can't run before this call; mixer_ must exist by
  // now.
  SDL_PauseAudioDevice(id, 0);
  // The clips are looked up on the calling thread, so the warm-up thread works only on its own
  // list.
  std::vector<AudioClipRef> clips;
  for (const auto& n : AudioClips::Names()) clips.push_back(AudioClips::Get(n));
  b->warmUp_ = std::thread([clips = std::move(clips)] {
    for (const auto& c : clips) c->samples();
  });
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Destroying a std::thread that is still joinable would terminate the program.
  if (warmUp_.joinable()) warmUp_.join();
  // device_ is still 0 when Open failed, and Open has then already quit the subsystem.
  if (device_) {
    // Closing ends the callbacks before mixer_ is destroyed with the other members.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int len) {
  auto* b = static_cast<SdlAudioBackend*>(self);
  // len is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames.
  b->mixer_->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioBackend::Start(const VoiceStart& v) {
  if (!v.clip) return;
  v.clip->samples();  // synthesised here, never on the audio thread
  pending_.push_back({Command::Kind::Start, v.voice, v.clip, v.params, v.offset});
}

void SdlAudioBackend::Update(int voice, const VoiceParams& params) {
  pending_.push_back({Command::Kind::Update, voice, nullptr, params, 0});
}

void SdlAudioBackend::Stop(int voice) { pending_.push_back({Command::Kind::Stop, voice, nullptr, {}, 0}); }

void SdlAudioBackend::EndFrame() {
  if (pending_.empty()) return;
  // One lock covers the whole batch, so a buffer is mixed with all of these commands or none.
  SDL_LockAudioDevice(device_);
  // Queue order matters: a Stop followed by a Start of the same id leaves the new voice playing.
  for (auto& c : pending_) {
    switch (c.kind) {
      case Command::Kind::Start: mixer_->Start(c.voice, c.clip, c.params, c.offset); break;
      case Command::Kind::Update: mixer_->Update(c.voice, c.params); break;
      case Command::Kind::Stop: mixer_->Stop(c.voice); break;
    }
  }
  SDL_UnlockAudioDevice(device_);
  pending_.clear();
}

int SdlAudioBackend::outputRate() const { return mixer_->outputRate(); }

int SdlAudioBackend::mixerVoiceCount() const {
  SDL_LockAudioDevice(device_);
  int n = mixer_->voiceCount();
  SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace engine
