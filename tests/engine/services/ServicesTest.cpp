// The service locator: desktop defaults, recording replacements, and the per-frame pump.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/services/DesktopHostBridge.h"
#include "engine/services/RecordingAnalyticsLog.h"
#include "engine/services/RecordingArTracking.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/RecordingHostBridge.h"
#include "engine/services/RecordingNotifications.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// Checks which services the locator hands out and when their deferred answers arrive. UseDesktop
// installs the desktop set, and ScopedRecordingServices puts a recording set in its place until
// the scope ends. The tests call through Services and read the outcome through `recording`, which
// shows that both reach the same objects. Deferred answers are delivered by the PostRender frame
// hook, with no direct Pump call.
TEST(ServicesTest, DesktopByDefaultRecordingOnRequest) {
  testing::CapturedLog log;
  Services::UseDesktop();
  EXPECT_NE(dynamic_cast<DesktopHostBridge*>(&Services::Host()), nullptr);
  EXPECT_EQ(Services::Device().platform(), "Linux");
  EXPECT_FALSE(Services::Ar().isSupported());
  EXPECT_FALSE(Services::Ar().StartSession());
  EXPECT_FALSE(Services::Ar().HitTest({10, 10}).has_value());

  {
    ScopedRecordingServices recording;
    Services::Host().Call("QuitGame");
    EXPECT_TRUE(recording->host->quitRequested());
    Services::Urls().Open("https://example.test");
    EXPECT_EQ(recording->urls->opened().size(), 1u);
    Services::Analytics().CustomEvent("didNotSpawn");
    EXPECT_EQ(recording->analytics->events().at(0).name, "didNotSpawn");
    recording->ar->scriptedHit = ArHit{};
    // A hit is already scripted, so the empty answer comes from the missing session alone.
    EXPECT_FALSE(Services::Ar().HitTest({}).has_value());  // no session yet
    EXPECT_TRUE(Services::Ar().StartSession());
    EXPECT_TRUE(Services::Ar().HitTest({}).has_value());
  }
  EXPECT_NE(dynamic_cast<DesktopHostBridge*>(&Services::Host()), nullptr);
  // The quit request was raised on the recording host and did not carry over to the desktop one.
  EXPECT_FALSE(Services::Host().quitRequested());
}

TEST(ServicesTest, TheFrameHookPumpsDeferredAnswersAndNotifications) {
  ScopedRecordingServices recording;
  int signIns = 0;
  bool shared = false;
  Services::Games().Authenticate([&](bool) { ++signIns; });
  Services::Share().Share({"t", {}}, [&](const ShareResult& r) { shared = r.completed; });
  // The clock stands at 0 and the delay below is 0, so the notification is due at the first pump.
  // Keeping the typed pointer gives the test access to shown().
  auto notes = std::make_shared<RecordingNotifications>([] { return 0.0; });
  Services::UseNotifications(notes);
  Services::Notifications().Schedule({0, "now", "", 0});
  EXPECT_EQ(signIns, 0);

  // One run of the phase has to pump all three services: games, share and notifications.
  FrameHooks::Run(FramePhase::PostRender);
  EXPECT_EQ(signIns, 1);
  EXPECT_TRUE(shared);
  EXPECT_EQ(notes->shown().size(), 1u);
}

}  // namespace
}  // namespace engine
