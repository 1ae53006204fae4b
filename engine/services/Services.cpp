// The service locator: lazily created desktop defaults, test replacements, the frame pump.
#include "engine/services/Services.h"

#include "engine/services/ChildProcess.h"
#include "engine/services/DesktopAnalyticsLog.h"
#include "engine/services/DesktopArTracking.h"
#include "engine/services/DesktopClock.h"
#include "engine/services/DesktopDeviceInfo.h"
#include "engine/services/DesktopGamesService.h"
#include "engine/services/DesktopHostBridge.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/DesktopUrlOpener.h"
#include "engine/services/RecordingAnalyticsLog.h"
#include "engine/services/RecordingArTracking.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingDeviceInfo.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/RecordingHostBridge.h"
#include "engine/services/RecordingNotifications.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/RecordingUrlOpener.h"

namespace engine {

namespace {

// Keeps one current implementation of each service for the whole program and hands it out by
// reference. Every getter goes through a slot in a single registry, which builds the desktop
// implementation the first time it is asked for. The Use functions overwrite a slot's pointer, and
// a null pointer makes the next getter build a desktop one again. Pump drives the games, share and
// notification services that already exist, then reaps finished helper processes. No lock guards
// the slots.
template <class Interface, class Desktop>
struct Slot {
  std::shared_ptr<Interface> impl;
  // The reference is valid only while the slot or another owner holds the object, so fetch it
  // again after a swap instead of keeping it.
  Interface& Get() {
    if (!impl) impl = std::make_shared<Desktop>();
    return *impl;
  }
};

struct Registry {
  Slot<TrustedClock, DesktopClock> clock;
  Slot<DeviceInfo, DesktopDeviceInfo> device;
  Slot<HostBridge, DesktopHostBridge> host;
  Slot<GamesService, DesktopGamesService> games;
  Slot<ShareSheet, DesktopShareSheet> share;
  Slot<LocalNotifications, DesktopNotifications> notifications;
  Slot<UrlOpener, DesktopUrlOpener> urls;
  Slot<AnalyticsLog, DesktopAnalyticsLog> analytics;
  Slot<ArTracking, DesktopArTracking> ar;
};

// The function-local static is built on the first call, so initialisers in other files can use
// services whatever order they run in.
Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

TrustedClock& Services::Clock() { return R().clock.Get(); }
DeviceInfo& Services::Device() { return R().device.Get(); }
HostBridge& Services::Host() { return R().host.Get(); }
GamesService& Services::Games() { return R().games.Get(); }
ShareSheet& Services::Share() { return R().share.Get(); }
LocalNotifications& Services::Notifications() { return R().notifications.Get(); }
UrlOpener& Services::Urls() { return R().urls.Get(); }
AnalyticsLog& Services::Analytics() { return R().analytics.Get(); }
ArTracking& Services::Ar() { return R().ar.Get(); }

void Services::UseClock(std::shared_ptr<TrustedClock> impl) { R().clock.impl = std::move(impl); }
void Services::UseDevice(std::shared_ptr<DeviceInfo> impl) { R().device.impl = std::move(impl); }
void Services::UseHost(std::shared_ptr<HostBridge> impl) { R().host.impl = std::move(impl); }
void Services::UseGames(std::shared_ptr<GamesService> impl) { R().games.impl = std::move(impl); }
void Services::UseShare(std::shared_ptr<ShareSheet> impl) { R().share.impl = std::move(impl); }
void Services::UseNotifications(std::shared_ptr<LocalNotifications> impl) { R().notifications.impl = std::move(impl); }
void Services::UseUrls(std::shared_ptr<UrlOpener> impl) { R().urls.impl = std::move(impl); }
void Services::UseAnalytics(std::shared_ptr<AnalyticsLog> impl) { R().analytics.impl = std::move(impl); }
void Services::UseAr(std::shared_ptr<ArTracking> impl) { R().ar.impl = std::move(impl); }

// The returned struct shares ownership with the slots, so a test scripts and inspects the same
// objects the getters hand out, through their recording types.
RecordingServices Services::UseRecording() {
  RecordingServices s;
  s.clock = std::make_shared<RecordingClock>();
  s.device = std::make_shared<RecordingDeviceInfo>();
  s.host = std::make_shared<RecordingHostBridge>();
  s.games = std::make_shared<RecordingGamesService>();
  s.share = std::make_shared<RecordingShareSheet>();
  s.notifications = std::make_shared<RecordingNotifications>();
  s.urls = std::make_shared<RecordingUrlOpener>();
  s.analytics = std::make_shared<RecordingAnalyticsLog>();
  s.ar = std::make_shared<RecordingArTracking>();
  UseClock(s.clock);
  UseDevice(s.device);
  UseHost(s.host);
  UseGames(s.games);
  UseShare(s.share);
  UseNotifications(s.notifications);
  UseUrls(s.urls);
  UseAnalytics(s.analytics);
  UseAr(s.ar);
  return s;
}

// Drops the slots' ownership of every implementation, including those set by a Use function;
// recording objects live on while a RecordingServices copy holds them.
void Services::UseDesktop() { R() = Registry{}; }

void Services::Pump() {
  Registry& r = R();
  // Only services in use are pumped: a frame never creates one.
  if (auto games = r.games.impl) games->Pump();
  // The local shared_ptr keeps the sheet alive through its own Pump, even if an onClosed callback
  // replaces the slot.
  if (auto share = r.share.impl) share->Pump();
  if (auto notifications = r.notifications.impl) notifications->Pump();
  // Runs every time, since it depends on no slot.
  child_process::ReapFinished();
}

}  // namespace engine
