// LocalNotifications: reminders scheduled after a delay.
//
// Contract:
// - Schedule(n) queues n to show once n.delaySeconds have passed on the app's real-time clock
//   (Time::realtimeSinceStartup, fake in headless runs); a notification with the id of a queued
//   one replaces it; id 0 gets a fresh id. Returns the id.
// - Pump() (once a frame) shows every notification that is due, in due order; nothing is shown
//   while the game is not running (a desktop has no notification service to hand them to).
// - The desktop shows them through notify-send when it is on PATH (argv, no shell), and logs
//   otherwise; the recording implementation lists them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  double delaySeconds = 0;
  Color accentColor = Color::white;
  std::string smallIcon;  // a named icon ("bell"); the desktop notifier may ignore it
};

class LocalNotifications {
 public:
  struct Scheduled {
    LocalNotification notification;
    double dueAt = 0;
  };

  // `now` reads the clock that delays count on; empty means Time::realtimeSinceStartup.
  explicit LocalNotifications(std::function<double()> now = {});
  virtual ~LocalNotifications() = default;

  int Schedule(LocalNotification notification);
  bool Cancel(int id);
  void CancelAll();
  void Pump();

  // Still waiting, in order of scheduling.
  const std::vector<Scheduled>& scheduled() const { return scheduled_; }

 protected:
  virtual void Show(const LocalNotification& notification) = 0;

 private:
  double Now() const;

  std::function<double()> now_;
  std::vector<Scheduled> scheduled_;
  int nextId_ = 1;
};

}  // namespace engine
