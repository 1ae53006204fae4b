/*
 * Turns reminder texts and delays in minutes into scheduled local notifications, and can cancel
 * them all.
 */
#include "game/progression/missions/Notifications.h"

#include "engine/services/Services.h"

namespace game {

void Notifications::SetLocalNotification(const std::string& text, int minutes, bool) {
  engine::LocalNotification n;
  n.title = text;
  n.text = text;
  n.delaySeconds = static_cast<double>(minutes) * 60.0;
  n.accentColor = engine::Color::white;
  n.smallIcon = "bell";
  engine::Services::Notifications().Schedule(std::move(n));
}

void Notifications::CancelAllNotifications() { engine::Services::Notifications().CancelAll(); }

void Notifications::SetUpReturnNotifications() {
  // Delays are in minutes: 7 * 24 * 60 = 10080 for the week and 30 * 24 * 60 = 43200 for thirty
  // days.
  SetLocalNotification("Come join the fight!", 10080, true);
  SetLocalNotification("The battle waits for you! Come join the fight!", 43200, true);
}

}  // namespace game
