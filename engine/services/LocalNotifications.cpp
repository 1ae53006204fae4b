// Scheduling shared by every notifications implementation.
#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

// Keeps a list of waiting notifications, each with an absolute due time fixed when it is
// scheduled. Pump compares those times with the same clock, takes the due ones out and hands them
// to the subclass to show. Delays therefore follow the injected clock, and nothing fires between
// pumps.
LocalNotifications::LocalNotifications(std::function<double()> now) : now_(std::move(now)) {}

double LocalNotifications::Now() const { return now_ ? now_() : Time::realtimeSinceStartup; }

int LocalNotifications::Schedule(LocalNotification notification) {
  if (notification.id == 0) {
    notification.id = nextId_++;
  } else {
    // Removing the old entry first keeps ids unique; the replacement joins the end of the list.
    Cancel(notification.id);
    // Keeps fresh ids above the caller's own: after id 7 is used, the next automatic id is at
    // least 8.
    nextId_ = std::max(nextId_, notification.id + 1);
  }
  // NaN, infinite and negative delays become 0, so the notification is due at the next Pump.
  const double delay = std::isfinite(notification.delaySeconds) ? std::max(notification.delaySeconds, 0.0) : 0.0;
  const int id = notification.id;
  scheduled_.push_back({std::move(notification), Now() + delay});
  return id;
}

bool LocalNotifications::Cancel(int id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [&](const Scheduled& s) { return s.notification.id == id; });
  if (it == scheduled_.end()) return false;
  scheduled_.erase(it);
  return true;
}

void LocalNotifications::CancelAll() { scheduled_.clear(); }

void LocalNotifications::Pump() {
  const double now = Now();
  std::vector<Scheduled> due;
  // The stable split keeps the waiting ones in scheduling order. At time 10, due times 12, 9, 10,
  // 8 leave 12 waiting and take 9, 10, 8, which the sort turns into 8, 9, 10.
  auto split = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                     [&](const Scheduled& s) { return s.dueAt > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(scheduled_.end()));
  // Due entries leave the list before any is shown, so Show may schedule or cancel without
  // disturbing the loop below.
  scheduled_.erase(split, scheduled_.end());
  std::stable_sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) { return a.dueAt < b.dueAt; });
  for (const auto& s : due) Show(s.notification);
}

}  // namespace engine
