// Notifications: the game's local reminders over the host's notification service.
#pragma once
#include <string>

namespace game {

class Notifications {
 public:
  static void RegisterForNotifications() {}
  // One reminder after `minutes` minutes, titled and worded `text`, white with the bell icon.
  static void SetLocalNotification(const std::string& text, int minutes, bool withBadge);
  static void CancelAllNotifications();
  static void ResetAppBadgeIcon() {}
  // The come-back reminders after a week and after thirty days.
  static void SetUpReturnNotifications();
};

}  // namespace game
