// Services: the engine-wide current implementation of each host-side service, desktop ones by
// default, swappable for tests. Everything here runs on the main thread.
//
//   Services::Clock().UtcNow();  Services::Urls().Open("https://...");
//   auto recording = Services::UseRecording();   // every service recorded, for one test
//
// Services::Pump() runs once a frame (registered with the frame loop): deferred answers of the
// games service and the share sheet, due notifications, and reaping of helper processes.
#pragma once
#include <memory>

#include "engine/services/AnalyticsLog.h"
#include "engine/services/ArTracking.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/GamesService.h"
#include "engine/services/HostBridge.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/ShareSheet.h"
#include "engine/services/TrustedClock.h"
#include "engine/services/UrlOpener.h"

namespace engine {

class RecordingClock;
class RecordingDeviceInfo;
class RecordingHostBridge;
class RecordingGamesService;
class RecordingShareSheet;
class RecordingNotifications;
class RecordingUrlOpener;
class RecordingAnalyticsLog;
class RecordingArTracking;

struct RecordingServices {
  std::shared_ptr<RecordingClock> clock;
  std::shared_ptr<RecordingDeviceInfo> device;
  std::shared_ptr<RecordingHostBridge> host;
  std::shared_ptr<RecordingGamesService> games;
  std::shared_ptr<RecordingShareSheet> share;
  std::shared_ptr<RecordingNotifications> notifications;
  std::shared_ptr<RecordingUrlOpener> urls;
  std::shared_ptr<RecordingAnalyticsLog> analytics;
  std::shared_ptr<RecordingArTracking> ar;
};

class Services {
 public:
  static TrustedClock& Clock();
  static DeviceInfo& Device();
  static HostBridge& Host();
  static GamesService& Games();
  static ShareSheet& Share();
  static LocalNotifications& Notifications();
  static UrlOpener& Urls();
  static AnalyticsLog& Analytics();
  static ArTracking& Ar();

  // nullptr puts the desktop implementation back (created afresh on next use).
  static void UseClock(std::shared_ptr<TrustedClock> impl);
  static void UseDevice(std::shared_ptr<DeviceInfo> impl);
  static void UseHost(std::shared_ptr<HostBridge> impl);
  static void UseGames(std::shared_ptr<GamesService> impl);
  static void UseShare(std::shared_ptr<ShareSheet> impl);
  static void UseNotifications(std::shared_ptr<LocalNotifications> impl);
  static void UseUrls(std::shared_ptr<UrlOpener> impl);
  static void UseAnalytics(std::shared_ptr<AnalyticsLog> impl);
  static void UseAr(std::shared_ptr<ArTracking> impl);

  // Installs a fresh recording implementation of every service and returns them.
  static RecordingServices UseRecording();
  // Back to desktop implementations everywhere.
  static void UseDesktop();

  static void Pump();
};

// UseRecording for one scope; UseDesktop when it ends.
class ScopedRecordingServices {
 public:
  ScopedRecordingServices() : services(Services::UseRecording()) {}
  ~ScopedRecordingServices() { Services::UseDesktop(); }
  ScopedRecordingServices(const ScopedRecordingServices&) = delete;
  ScopedRecordingServices& operator=(const ScopedRecordingServices&) = delete;
  const RecordingServices* operator->() const { return &services; }

  RecordingServices services;
};

}  // namespace engine
