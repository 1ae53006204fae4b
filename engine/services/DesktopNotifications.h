// The desktop LocalNotifications: due notifications go to notify-send when it is installed.
#pragma once
#include "engine/services/LocalNotifications.h"

namespace engine {

class DesktopNotifications final : public LocalNotifications {
 public:
  using LocalNotifications::LocalNotifications;

 protected:
  void Show(const LocalNotification& notification) override;

 private:
  int notifier_ = -1;  // -1 not looked for yet, 0 absent, 1 present
};

}  // namespace engine
