// notify-send through an argv array; titles and texts are plain arguments after "--".
#include "engine/services/DesktopNotifications.h"

#include "engine/core/Debug.h"
#include "engine/services/ChildProcess.h"

namespace engine {

void DesktopNotifications::Show(const LocalNotification& notification) {
  if (notifier_ < 0) {
    notifier_ = child_process::IsOnPath("notify-send") ? 1 : 0;
    if (notifier_ == 0) Debug::Log("Notifications: notify-send not found; notifications are only logged");
  }
  Debug::Log(Str("Notification ", notification.id, " due"));
  if (notifier_ == 0) return;
  // "--" ends the options, so a title starting with '-' stays a title.
  if (!child_process::Launch({"notify-send", "--app-name=Marrowfell", "--",
                              notification.title.empty() ? " " : notification.title, notification.text})) {
    Debug::LogWarning("Notifications: notify-send did not start");
  }
}

}  // namespace engine
