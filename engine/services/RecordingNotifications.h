// A LocalNotifications for tests: what became due is listed instead of shown.
#pragma once
#include "engine/services/LocalNotifications.h"

namespace engine {

class RecordingNotifications final : public LocalNotifications {
 public:
  using LocalNotifications::LocalNotifications;
  const std::vector<LocalNotification>& shown() const { return shown_; }

 protected:
  void Show(const LocalNotification& notification) override { shown_.push_back(notification); }

 private:
  std::vector<LocalNotification> shown_;
};

}  // namespace engine
