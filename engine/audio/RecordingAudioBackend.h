// The recording backend (see AudioBackend.h): what played, where and how loud. Keeps the last
// `capacity` starts so a long headless run stays bounded.
#pragma once
#include <deque>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
  int voice = 0;
  int frame = 0;
  float time = 0;  // Time::time at the start
  std::string clip;
  std::string source;
  Vector3 position;
  float volume = 1;  // requested
  float gain = 1;    // after distance and listener
  float pan = 0;
  float pitch = 1;
  float spatialBlend = 0;
  bool loop = false;
  bool oneShot = false;
};

class RecordingAudioBackend : public AudioBackend {
 public:
  explicit RecordingAudioBackend(std::size_t capacity = 4096) : capacity_(capacity) {}
  const char* name() const override { return "recording"; }
  void Start(const VoiceStart& v) override;
  void Update(int voice, const VoiceParams& params) override;
  void Stop(int voice) override;

  const std::deque<PlayRecord>& plays() const { return plays_; }
  // Plays of that clip (all when empty).
  std::vector<PlayRecord> PlaysOf(std::string_view clip) const;
  int Count(std::string_view clip) const;
  // The latest start, or nullptr.
  const PlayRecord* Last() const { return plays_.empty() ? nullptr : &plays_.back(); }
  // Voices started and not stopped yet, with their latest parameters.
  struct Live {
    int voice;
    std::string clip;
    VoiceParams params;
  };
  const std::vector<Live>& live() const { return live_; }
  const Live* FindLive(int voice) const;
  int stopCount() const { return stops_; }
  void Clear();

 private:
  std::size_t capacity_;
  std::deque<PlayRecord> plays_;
  std::vector<Live> live_;
  int stops_ = 0;
};

}  // namespace engine
