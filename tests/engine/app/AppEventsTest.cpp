// The app's lifecycle events, as the window raises them, reach the behaviours as pause and
// focus messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// Turns each message into a word, so one list shows which messages came, with which value and in
// what order.
class LifecycleProbe : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
  std::vector<std::string> heard;
};

TEST(AppEventsTest, FocusLossMinimiseAndRestoreReachActiveBehaviours) {
  testing::TestWorld world;
  auto* probe = GameObject::Create("Probe")->AddComponent<LifecycleProbe>();
  auto* off = GameObject::Create("Off")->AddComponent<LifecycleProbe>();
  // Inactive before the first step and throughout the events, so anything it hears was sent
  // without regard to the active state.
  off->gameObject().SetActive(false);
  world.Step();
  for (AppEvent e :
       {AppEvent::FocusLost, AppEvent::Pause, AppEvent::Resume, AppEvent::FocusGained, AppEvent::WindowOpened})
    FrameHooks::Raise(e);
  // No frame runs after Raise, so the messages must be delivered within the call. Five events give
  // four words: WindowOpened reaches neither handler.
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(off->heard.empty());
}

}  // namespace
}  // namespace engine
