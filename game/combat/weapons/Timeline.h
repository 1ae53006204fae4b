// Timeline<T>: a short history of values stamped with network times, read back at times
// relative to now by interpolation and extrapolation; times compare across the clock's wrap.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetClient.h"

namespace engine {
class LineRenderer;
}

namespace game {

// Entries hold absolute network times, while Set and Get take times relative to now, so -0.1 means
// a tenth of a second ago. Set places entries by stored time, and Get and ClearFutures rely on the
// newest being at the back.
template <class T>
class Timeline {
 public:
  struct TimelineEntry {
    double t = 0;  // absolute network time
    T v{};
  };

  static constexpr double maxTime = 4294967.295;
  // Half of maxTime: two times further apart than this are taken to lie on opposite sides of the
  // wrap.
  static constexpr double maxTimeDiff = 2147483.6475;
  static constexpr int maxTimelineSize = 50;
  static constexpr double eps = 0.05;

  std::vector<TimelineEntry> timeline;
  double lockedTime = 0;
  bool isTimeLocked = false;

  // The network clock; tests hand in their own.
  using Clock = std::function<double()>;
  explicit Timeline(Clock clock = {}) : clock_(std::move(clock)) {}

  bool IsEmpty() const { return timeline.empty(); }
  void Clear() { timeline.clear(); }
  void Draw(engine::LineRenderer* /*lr*/) const {}

  // Until UnlockTime, relative times are measured from one frozen moment, so several reads agree
  // with each other. Calling it again while locked takes a fresh moment from the clock.
  void LockTime() {
    isTimeLocked = true;
    lockedTime = NetworkTime();
  }
  void UnlockTime() { isTimeLocked = false; }

  // Takes the shorter way round the wrap. With now at 10 and t at 4294960 the plain difference
  // exceeds maxTimeDiff, so t counts as before the wrap and the result is -17.295, not 4294950.
  double RelativeTime(double t) const {
    const double now = Now();
    if (std::fabs(static_cast<float>(t - now)) > maxTimeDiff) {
      if (t > now) return t - maxTime - now;
      return t - (now - maxTime);
    }
    return t - now;
  }

  double AbsoluteTime(double t) const {
    double sum = Now() + t;
    // Now at 4294960 plus 10 passes the wrap and is stored as 2.705.
    if (sum >= maxTime) sum -= maxTime;
    return sum;
  }

  static bool EqualsTime(double t0, double t1) {
    const double d = t0 - t1;
    return -eps < d && d < eps;
  }

  void Set(double t, const T& v) {
    const double t0 = AbsoluteTime(t);
    const int count = static_cast<int>(timeline.size());
    if (count == 0) {
      timeline.push_back({t0, v});
    } else {
      bool placed = false;
      // Searches from the newest pair back. A time within eps of an entry replaces it, time
      // included: 10.03 set into 10.0 and 11.0 leaves 10.03 and 11.0.
      for (int i = count - 1; i >= 1 && !placed; --i) {
        if (EqualsTime(t0, timeline[i].t)) {
          timeline[i] = {t0, v};
          placed = true;
        } else if (EqualsTime(t0, timeline[i - 1].t)) {
          timeline[i - 1] = {t0, v};
          placed = true;
        } else if (timeline[i - 1].t < t0 && t0 < timeline[i].t) {
          timeline.insert(timeline.begin() + i, TimelineEntry{t0, v});
          placed = true;
        }
      }
      if (!placed) {
        if (t0 < timeline.front().t) timeline.insert(timeline.begin(), TimelineEntry{t0, v});
        else if (t0 > timeline.back().t) timeline.push_back({t0, v});
      }
    }
    Cull();
  }

  void Cull() {
    // Dropping 40 from the front at once leaves the last ten of 50, so the cost of shifting the
    // vector isn't paid on every Set.
    if (static_cast<int>(timeline.size()) >= maxTimelineSize) timeline.erase(timeline.begin(), timeline.begin() + 40);
  }

  void ClearFutures() {
    while (!timeline.empty() && RelativeTime(timeline.back().t) > 0) timeline.pop_back();
  }

  // An empty timeline gives T{}, and a single entry is returned for whatever time is asked. Times
  // outside the stored span are extrapolated from the two entries at that end.
  T Get(double t) const {
    const int count = static_cast<int>(timeline.size());
    if (count == 0) return T{};
    if (count == 1) return timeline[0].v;
    for (int i = count - 2; i >= 0; --i) {
      const double r0 = RelativeTime(timeline[i].t);
      const double r1 = RelativeTime(timeline[i + 1].t);
      // With entries at -0.3 and -0.1, asking for -0.15 gives a fraction of 0.75.
      if (r0 < t && t < r1) return Interp(timeline[i].v, timeline[i + 1].v, (t - r0) / (r1 - r0));
      if (t == r0) return timeline[i].v;
      if (t == r1) return timeline[i + 1].v;
    }
    if (t > RelativeTime(timeline[count - 1].t)) return Extrap(timeline[count - 2], timeline[count - 1], t);
    return Extrap(timeline[0], timeline[1], t);
  }

  static T Interp(const T& v0, const T& v1, double f) {
    if constexpr (std::is_same_v<T, engine::Vector3>) {
      return engine::Vector3::Lerp(v0, v1, static_cast<float>(f));
    } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
      return engine::Quaternion::Slerp(v0, v1, static_cast<float>(f));
    } else {
      engine::Debug::LogError("Interpolation not implemented for type " + TypeName());
      return T{};
    }
  }

  T Extrap(const TimelineEntry& e0, const TimelineEntry& e1, double t) const {
    if constexpr (std::is_same_v<T, engine::Vector3>) {
      const double r0 = RelativeTime(e0.t);
      const double r1 = RelativeTime(e1.t);
      // Two samples at one time give no line: hold the newer value.
      if (r1 == r0) return e1.v;
      // The fraction passes 1 beyond e1 and is negative before e0: samples at -0.2 and -0.1 read
      // at 0 give 2, one more step of the same length.
      const float f = static_cast<float>((t - r0) / (r1 - r0));
      return e0.v + (e1.v - e0.v) * f;
    } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
      return e1.v;
    } else {
      engine::Debug::LogError("Extrapolation not implemented for type " + TypeName());
      return T{};
    }
  }

  void PrintLast(int num) const {
    const int n = std::min(num, static_cast<int>(timeline.size()));
    engine::Debug::Log("///// Last " + std::to_string(std::max(n, 0)) + " known values for timeline:");
    // A negative num makes the start lie past the end, so no entry is printed.
    for (int i = static_cast<int>(timeline.size()) - n; i < static_cast<int>(timeline.size()); ++i) {
      std::ostringstream line;
      line << "\t(" << RelativeTime(timeline[i].t) << ", " << ValueText(timeline[i].v);
      engine::Debug::Log(line.str());
    }
    engine::Debug::Log("\\\\\\\\\\");
  }

 private:
  double NetworkTime() const { return clock_ ? clock_() : engine::net::Client().time(); }
  double Now() const { return isTimeLocked ? lockedTime : NetworkTime(); }
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, engine::Vector3>) return "Vector3";
    else if constexpr (std::is_same_v<T, engine::Quaternion>) return "Quaternion";
    else return typeid(T).name();
  }
  static std::string ValueText(const T& v) {
    std::ostringstream s;
    if constexpr (requires { s << v; }) s << v;
    return s.str();
  }

  Clock clock_;
};

}  // namespace game
