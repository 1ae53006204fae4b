// Voices, their per-frame update and the backend in use.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// One playing sound. An id of 0 marks a voice as ended until the list is swept; real ids start at
// 1. `time` is in clip seconds, and `sent` is what the backend was last told.
struct Voice {
  int id = 0;
  Ref<AudioSource> source;
  AudioClipRef clip;
  bool oneShot = false;
  float scale = 1;
  double time = 0;
  bool fresh = true;  // started this frame: doesn't advance until the next
  VoiceParams sent;
};

struct State {
  // There is a backend from the start, so the code here never checks for null.
  std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudioBackend>();
  std::vector<Voice> voices;
  int nextId = 1;
};

State& S() {
  static State s;
  return s;
}

bool SameParams(const VoiceParams& a, const VoiceParams& b) {
  return a.gain == b.gain && a.pan == b.pan && a.pitch == b.pitch && a.loop == b.loop && a.paused == b.paused;
}

// PostRender comes after LateUpdate and drawing, so gain and pan use the frame's final positions.
[[maybe_unused]] const bool registered = FrameHooks::Add(FramePhase::PostRender, [] { AudioSystem::Update(); }) &&
                                         FrameHooks::OnReset("audio", [] { AudioSystem::Reset(); });

}  // namespace

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  State& s = S();
  // The outgoing backend gets its Stops and a closing EndFrame before it is replaced. Voices
  // aren't carried over: a playing loop has to be started again.
  for (auto& v : s.voices) s.backend->Stop(v.id);
  s.backend->EndFrame();
  s.voices.clear();
  s.backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

AudioBackend& AudioSystem::backend() { return *S().backend; }

RecordingAudioBackend* AudioSystem::recording() { return dynamic_cast<RecordingAudioBackend*>(S().backend.get()); }

RecordingAudioBackend& AudioSystem::UseRecording(std::size_t capacity) {
  auto r = std::make_unique<RecordingAudioBackend>(capacity);
  // Taken before the move; the object itself stays put on the heap, so the reference holds until
  // the next SetBackend.
  RecordingAudioBackend& ref = *r;
  SetBackend(std::move(r));
  return ref;
}

bool AudioSystem::UseSdl(std::string& error) {
  auto b = SdlAudioBackend::Open(error);
  // On failure the current backend and its voices carry on untouched.
  if (!b) return false;
  SetBackend(std::move(b));
  return true;
}

void AudioSystem::Reset() {
  UseRecording();
  S().nextId = 1;
  // These are statics that no scene change resets, so it's done here.
  AudioListener::volume = 1;
  AudioListener::pause = false;
}

int AudioSystem::voiceCount() { return static_cast<int>(S().voices.size()); }

// Works out a voice's parameters from the current state of source and listener. StartVoice and
// Update both use it, so a new voice starts with the values it would be updated to.
VoiceParams AudioSystem::Params(const AudioSource& src, float scale) {
  VoiceParams p;
  // A negative pitch counts as 0, which holds the voice in place: it never reaches its end.
  p.pitch = std::max(0.0f, src.pitch);
  p.loop = src.loop;
  p.paused = src.paused_ || (AudioListener::pause && !src.ignoreListenerPause);
  // A muted voice keeps running at gain 0, so unmuting picks it up where it would have been.
  float gain = src.mute ? 0.0f : std::max(0.0f, src.volume) * std::max(0.0f, scale);
  if (!src.ignoreListenerVolume) gain *= Mathf::Clamp01(AudioListener::volume);
  float blend = Mathf::Clamp01(src.spatialBlend);
  float pan = Mathf::Clamp(src.panStereo, -1.0f, 1.0f);
  if (blend > 0) {
    Vector3 offset = src.transform().position() - AudioListener::HearingPosition();
    float d = offset.magnitude();
    // The blend mixes flat and distance gain: an attenuation of 0.25 at blend 0.5 gives 0.625.
    gain *= Mathf::Lerp(1.0f, src.Attenuation(d), blend);
    // The unit direction to the source dotted with the listener's right: 1 is fully right, -1
    // fully left, 0 straight ahead or behind. A source on top of the listener has no direction and
    // stays centred.
    float side = d > 1e-4f ? Vector3::Dot(offset / d, AudioListener::HearingRotation() * Vector3::right) : 0.0f;
    pan = Mathf::Lerp(pan, side, blend);
  }
  p.gain = gain;
  p.pan = pan;
  return p;
}

void AudioSystem::StartVoice(AudioSource& source, const AudioClipRef& clip, bool oneShot, float scale) {
  if (!clip) return;
  State& s = S();
  Voice v;
  v.id = s.nextId++;
  v.source = &source;
  v.clip = clip;
  v.oneShot = oneShot;
  v.scale = scale;
  v.sent = Params(source, scale);
  VoiceStart start;
  start.voice = v.id;
  start.clip = clip;
  start.params = v.sent;
  start.source = source.gameObject().name;
  start.position = source.transform().position();
  start.volume = std::max(0.0f, source.volume) * std::max(0.0f, scale);
  start.spatialBlend = Mathf::Clamp01(source.spatialBlend);
  start.oneShot = oneShot;
  s.voices.push_back(v);
  s.backend->Start(start);
}

void AudioSystem::StopVoices(const AudioSource& source, bool mainOnly) {
  State& s = S();
  for (auto& v : s.voices)
    if (v.source.get() == &source && (!mainOnly || !v.oneShot)) {
      s.backend->Stop(v.id);
      // Only marked here, since erasing inside the loop would invalidate its iterators; the sweep
      // follows.
      v.id = 0;
    }
  std::erase_if(s.voices, [](const Voice& v) { return v.id == 0; });
}

bool AudioSystem::HasVoices(const AudioSource& source) {
  for (auto& v : S().voices)
    if (v.source.get() == &source) return true;
  return false;
}

float AudioSystem::MainVoiceTime(const AudioSource& source) {
  // Play stops the old main voice before starting another, so the first match is the one.
  for (auto& v : S().voices)
    if (v.source.get() == &source && !v.oneShot) return static_cast<float>(v.time);
  return 0;
}

void AudioSystem::Update() {
  State& s = S();
  // Unscaled, so slow motion or a stopped game clock doesn't hold sounds back.
  const double dt = Time::unscaledDeltaTime;
  for (auto& v : s.voices) {
    AudioSource* src = v.source.get();
    // A voice can outlive its source, so it is ended here.
    if (!src || src->destroyPending()) {
      s.backend->Stop(v.id);
      v.id = 0;
      continue;
    }
    VoiceParams p = Params(*src, v.scale);
    // A voice started during this frame would otherwise skip ahead by a frame's time before being
    // heard.
    if (!v.fresh && !p.paused) {
      v.time += dt * p.pitch;
      const double length = v.clip->length();
      if (v.time >= length) {
        // `loop` is read from the source every frame, so clearing it ends the voice at the end of
        // the current turn. The length check keeps fmod from dividing by zero.
        if (p.loop && length > 0) {
          // Keeps the overshoot: in a 2 s clip, 1.9 plus 0.3 goes on from 0.2. It also copes with
          // a frame longer than the clip.
          v.time = std::fmod(v.time, length);
        } else {
          s.backend->Stop(v.id);
          v.id = 0;
          continue;
        }
      }
    }
    v.fresh = false;
    // The backend hears only of changes, at most once per voice in this pass.
    if (!SameParams(p, v.sent)) {
      v.sent = p;
      s.backend->Update(v.id, p);
    }
  }
  std::erase_if(s.voices, [](const Voice& v) { return v.id == 0; });
  s.backend->EndFrame();
}

}  // namespace engine
