// A TrustedClock for tests: a set date that moves only when the test moves it.
#pragma once
#include "engine/services/TrustedClock.h"

namespace engine {

class RecordingClock final : public TrustedClock {
 public:
  // Starts at 2024-01-01T00:00:00Z, UTC offset 0.
  RecordingClock();
  explicit RecordingClock(UtcTime now, int localOffsetSeconds = 0);

  UtcTime UtcNow() const override { return now_; }
  int LocalOffsetSeconds(UtcTime) const override { return offset_; }

  void Set(UtcTime now) { now_ = now; }
  void Set(const CivilTime& utc) { now_ = UtcFromCivil(utc); }
  void Advance(std::chrono::microseconds d) { now_ += d; }
  void AdvanceSeconds(double seconds);
  void SetLocalOffsetSeconds(int seconds) { offset_ = seconds; }

 private:
  UtcTime now_;
  int offset_ = 0;
};

}  // namespace engine
