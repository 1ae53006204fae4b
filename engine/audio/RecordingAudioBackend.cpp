// What played, where and how loud.
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

// Records audio commands instead of playing them. Start adds an entry to a bounded history of
// plays and to the list of live voices; Update and Stop change only the live list, so the history
// keeps the values each play began with. A live entry stays until Stop or Clear, even if its clip
// would have ended.
void RecordingAudioBackend::Start(const VoiceStart& v) {
  PlayRecord r;
  r.voice = v.voice;
  r.frame = Time::frameCount;
  r.time = Time::time;
  r.clip = v.clip ? v.clip->name() : "";
  r.source = v.source;
  r.position = v.position;
  r.volume = v.volume;
  r.gain = v.params.gain;
  r.pan = v.params.pan;
  r.pitch = v.params.pitch;
  r.spatialBlend = v.spatialBlend;
  r.loop = v.params.loop;
  r.oneShot = v.oneShot;
  plays_.push_back(std::move(r));
  while (plays_.size() > capacity_) plays_.pop_front();
  live_.push_back({v.voice, v.clip ? v.clip->name() : "", v.params});
}

void RecordingAudioBackend::Update(int voice, const VoiceParams& params) {
  for (auto& l : live_)
    if (l.voice == voice) l.params = params;
}

void RecordingAudioBackend::Stop(int voice) {
  // Counts each call, even when no live voice has that id.
  ++stops_;
  std::erase_if(live_, [&](const Live& l) { return l.voice == voice; });
}

std::vector<PlayRecord> RecordingAudioBackend::PlaysOf(std::string_view clip) const {
  std::vector<PlayRecord> out;
  for (auto& p : plays_)
    if (clip.empty() || p.clip == clip) out.push_back(p);
  return out;
}

// Unlike in PlaysOf, an empty name is no wildcard here.
int RecordingAudioBackend::Count(std::string_view clip) const {
  return static_cast<int>(
      std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& p) { return p.clip == clip; }));
}

// The pointer goes stale once Start, Stop or Clear changes live_.
const RecordingAudioBackend::Live* RecordingAudioBackend::FindLive(int voice) const {
  for (auto& l : live_)
    if (l.voice == voice) return &l;
  return nullptr;
}

void RecordingAudioBackend::Clear() {
  plays_.clear();
  live_.clear();
  stops_ = 0;
}

}  // namespace engine
